#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <unordered_map>
#include <vector>

/** Every preset file of the bank with the text a search looks in, built by the bank poll
    thread. Once handed to the message thread it is never changed, so both threads may read it
    without a lock; a newer pass replaces it whole. */
struct BankIndex
{
    /** One preset file. */
    struct Entry
    {
        juce::String path;              // full path
        juce::int64 modifiedMs = 0;     // last-write time in ms since 1970; 0 when unreadable
        juce::String searchText;        // folded: name, folder, and when read, note and tags
        juce::String description;       // the note as read
        juce::StringArray tags;
        juce::StringArray foldedTags;   // each tag folded, same order
        bool readAttempted = false;     // read in this pass or in the pass it was reused from
        bool readOk = false;            // and that read gave a valid preset
    };

    struct PathHash
    {
        size_t operator() (const juce::String& path) const noexcept { return (size_t) path.hashCode64(); }
    };

    std::vector<Entry> entries;                                   // comparePresetPaths order
    std::unordered_map<juce::String, int, PathHash> byPath;       // exact path -> position
    int unreadCount = 0;                                          // left unread: the budget was spent
    juce::int64 fingerprint = 0;                                  // of every walked file and folder

    /** The entry with exactly this path, or null. */
    const Entry* find (const juce::String& path) const;

    void reset();
};

using BankIndexPtr = std::shared_ptr<const BankIndex>;

// The walk of the bank folder that both the poll thread (building an index) and the message
// thread (a fingerprint only) run. The poll thread calls nothing here that touches a processor,
// the settings file or the interface.
namespace q85p
{
    /** Preset files one pass reads at most; the rest are read by later passes. */
    inline constexpr int bankReadBudget = 2000;

    /** Walks one folder of the bank and its sub-folders; returns their fingerprint, the sum
        (wrapping) of hashCode64 (full path) + write time in ms over every entry walked. Leaves
        out names starting with ".", linked folders and folders already on the walk's path
        (a bind mount of a folder above). With an index: appends an entry per preset file that
        is not a temporary one, copied from previous when its path and time match there and it
        was read, else read while budget lasts. thread: the walk stops (returning 0) as soon as
        it is asked to exit; null on the message thread. */
    juce::int64 walkBankFolder (const juce::File& root, const juce::File& folder, const juce::Thread* thread,
                                BankIndex* index, const BankIndex* previous, int& budget);

    /** A whole pass into index: false when the root is not a folder or the thread was asked
        to exit. Entries end sorted by comparePresetPaths with byPath filled. */
    bool buildBankIndex (const juce::File& root, const juce::Thread* thread, BankIndex& index, const BankIndex* previous);

    /** Appends every sub-folder below folder, depth first (a folder, then its own), skipping
        what the walk skips. */
    void listBankFolders (const juce::File& folder, juce::StringArray& out);

    /** The presets directly in the folder, as "files" lists them: dot names and temporary
        files left out, comparePresetPaths order with the first "Default" after the first row
        moved to the top. */
    juce::StringArray listFolderPresets (const juce::File& folder);
}
