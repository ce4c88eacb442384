/*
 * Walks the preset folders on disk and builds a searchable index of them, along with a fingerprint
 * that shows whether anything changed. One recursive walk serves both: without an index it only
 * sums paths and times, and with one it also adds an entry per preset, copied from a previous
 * index when the file is unchanged or else read within a budget. Building then sorts the entries
 * and maps each path to its position. The same guard against folder loops serves the walk and the
 * plain folder listing.
 */
#include "ui/browser/BankIndex.h"

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"
#include "presets/BankKeys.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "shared/PresetKeys.h"

#include <algorithm>

// Works only once the build has filled byPath, after the sort. The pointer leads into entries and
// is good until that vector changes.
const BankIndex::Entry* BankIndex::find (const juce::String& path) const
{
    const auto found = byPath.find (path);
    return found != byPath.end() ? &entries[(size_t) found->second] : nullptr;
}

void BankIndex::reset()
{
    entries.clear();
    byPath.clear();
    unreadCount = 0;
    fingerprint = 0;
}

namespace q85p
{
namespace
{
    // The folders the walk is inside, root first: a folder showing up again among them (a
    // bind mount of an ancestor) would make the walk recurse until the stack runs out.
    using FolderChain = std::vector<platform::FileIdentity>;

    constexpr int folderIteration = juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles;

    // Without a thread there is nobody to ask for a stop, so the walk runs to its end.
    bool exitRequested (const juce::Thread* thread)
    {
        return thread != nullptr && thread->threadShouldExit();
    }

    bool isDotName (const juce::File& file)
    {
        return file.getFileName().startsWithChar ('.');
    }

    /** Whether the walk may enter this sub-folder; its identity is then in identity. */
    bool mayEnter (const juce::File& folder, const FolderChain& chain, platform::FileIdentity& identity)
    {
        // Symbolic links and folders whose identity can't be read are skipped. Only the folders
        // above are compared, so a folder reached through two separate branches is walked in both.
        if (folder.isSymbolicLink() || ! platform::getFileIdentity (folder, identity))
            return false;
        return std::find (chain.begin(), chain.end(), identity) == chain.end();
    }

    FolderChain chainFor (const juce::File& folder)
    {
        FolderChain chain;
        platform::FileIdentity identity;
        if (platform::getFileIdentity (folder, identity))
            chain.push_back (identity);
        return chain;
    }

    juce::uint64 pathAndTime (const juce::String& path, juce::int64 modifiedMs)
    {
        return (juce::uint64) path.hashCode64() + (juce::uint64) modifiedMs;
    }

    BankIndex::Entry makeEntry (const juce::File& root, const juce::File& file, juce::int64 modifiedMs,
                                const juce::Thread* thread, BankIndex& index, int& budget, bool& stopped)
    {
        BankIndex::Entry entry;
        entry.path = file.getFullPathName();
        entry.modifiedMs = modifiedMs;

        const auto stem = file.getFileNameWithoutExtension();
        const auto parent = file.getParentDirectory();
        // A preset directly in the root gets an empty folder text, so its search text holds no
        // folder words.
        const auto folderText = platform::pathsAreEqual (parent.getFullPathName(), root.getFullPathName())
                                    ? juce::String()
                                    : parent.getRelativePathFrom (root);

        // With the budget spent, the preset is still listed and can be found by name and folder.
        // Leaving readAttempted unset makes a later build read it instead of copying this entry.
        // With a budget of 2 and three new presets, the third ends up here and unreadCount becomes
        // 1.
        if (budget < 1)
        {
            ++index.unreadCount;
            entry.searchText = foldForSearch (stem + " " + folderText);
            return entry;
        }
        if (exitRequested (thread))
        {
            stopped = true;
            return entry;
        }

        --budget;
        PresetSnapshot snapshot;
        // Set whatever the outcome of the read: a preset that fails to load isn't tried again
        // until its modification time changes.
        entry.readAttempted = true;
        entry.readOk = loadPresetFile (file, snapshot);
        entry.description = snapshot.note;
        entry.tags = snapshot.tags;
        for (const auto& tag : snapshot.tags)
            entry.foldedTags.add (foldForSearch (tag));
        entry.searchText = foldForSearch (stem + " " + folderText + " " + snapshot.note + " "
                                          + snapshot.tags.joinIntoString (" "));
        return entry;
    }

    // Returns 0 when stopped, but an empty folder gives 0 too, so callers must ask the thread
    // whether the walk was complete.
    juce::uint64 walkFolder (const juce::File& root, const juce::File& folder, const juce::Thread* thread,
                             BankIndex* index, const BankIndex* previous, int& budget, FolderChain& chain)
    {
        juce::uint64 fingerprint = 0;
        for (const auto& item : juce::RangedDirectoryIterator (folder, false, "*", folderIteration))
        {
            if (exitRequested (thread))
                return 0;

            const auto file = item.getFile();
            const bool isFolder = item.isDirectory();
            platform::FileIdentity identity;
            if ((isFolder && ! mayEnter (file, chain, identity)) || isDotName (file))
                continue;

            const auto path = file.getFullPathName();
            const auto modifiedMs = platform::getLastWriteTimeMs (file);
            // Added before the preset filters, so other files and folders count too, and the sum
            // is the same with or without an index. Addition makes the order of the directory
            // listing irrelevant: 105 and 207 give 312 either way.
            fingerprint += pathAndTime (path, modifiedMs);

            if (isFolder)
            {
                // The push and pop must stay paired around the recursion, so that the chain holds
                // only the ancestors of the folder being walked.
                chain.push_back (identity);
                fingerprint += walkFolder (root, file, thread, index, previous, budget, chain);
                chain.pop_back();
                if (exitRequested (thread))
                    return 0;
                continue;
            }

            if (index == nullptr || ! file.hasFileExtension (presetExtension)
                || hasTempSuffix (file.getFileNameWithoutExtension()))
                continue;

            // An entry copied from the previous index costs no budget, which leaves the reads for
            // new or changed presets.
            if (previous != nullptr)
                if (const auto* old = previous->find (path); old != nullptr && old->modifiedMs == modifiedMs && old->readAttempted)
                {
                    index->entries.push_back (*old);
                    continue;
                }

            bool stopped = false;
            auto entry = makeEntry (root, file, modifiedMs, thread, *index, budget, stopped);
            if (stopped)
                return 0;
            index->entries.push_back (std::move (entry));
        }
        return fingerprint;
    }

    void collectFolders (const juce::File& folder, juce::StringArray& out, FolderChain& chain)
    {
        for (const auto& item : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto sub = item.getFile();
            platform::FileIdentity identity;
            if (isDotName (sub) || ! mayEnter (sub, chain, identity))
                continue;
            // Each folder is added before its sub-folders. The starting folder isn't listed, and
            // whatever out already held stays.
            out.add (sub.getFullPathName());
            chain.push_back (identity);
            collectFolders (sub, out, chain);
            chain.pop_back();
        }
    }

    void sortPaths (juce::StringArray& paths)
    {
        std::sort (paths.begin(), paths.end(),
                   [] (const juce::String& a, const juce::String& b) { return comparePresetPaths (a, b) < 0; });
    }
}

    juce::int64 walkBankFolder (const juce::File& root, const juce::File& folder, const juce::Thread* thread,
                                BankIndex* index, const BankIndex* previous, int& budget)
    {
        auto chain = chainFor (folder);
        return (juce::int64) walkFolder (root, folder, thread, index, previous, budget, chain);
    }

    bool buildBankIndex (const juce::File& root, const juce::Thread* thread, BankIndex& index, const BankIndex* previous)
    {
        if (! root.isDirectory())
            return false;

        // This empties the index before the walk, so previous must be a different object. After a
        // stop the function returns false with the index partly filled, without sorted entries or
        // a path map, and the caller must not use it.
        index.reset();
        int budget = bankReadBudget;
        index.fingerprint = walkBankFolder (root, root, thread, &index, previous, budget);
        if (exitRequested (thread))
            return false;

        std::sort (index.entries.begin(), index.entries.end(),
                   [] (const BankIndex::Entry& a, const BankIndex::Entry& b) { return comparePresetPaths (a.path, b.path) < 0; });
        // Must follow the sort, because the map stores positions in the sorted vector.
        for (size_t i = 0; i < index.entries.size(); ++i)
            index.byPath[index.entries[i].path] = (int) i;
        return true;
    }

    void listBankFolders (const juce::File& folder, juce::StringArray& out)
    {
        auto chain = chainFor (folder);
        collectFolders (folder, out, chain);
    }

    juce::StringArray listFolderPresets (const juce::File& folder)
    {
        juce::StringArray paths;
        for (const auto& item : juce::RangedDirectoryIterator (folder, false, juce::String ("*") + presetExtension, juce::File::findFiles))
        {
            const auto file = item.getFile();
            // Another instance's save in flight (or a crash's leftover) is not a preset to load.
            if (! isDotName (file) && ! hasTempSuffix (file.getFileNameWithoutExtension()))
                paths.add (file.getFullPathName());
        }
        sortPaths (paths);

        // Moves the default preset to the front and keeps the order of the rest: A, B, default, C
        // becomes default, A, B, C. The search starts at 1 because a preset already in front needs
        // no move.
        for (int i = 1; i < paths.size(); ++i)
            if (platform::pathsAreEqual (juce::File (paths[i]).getFileNameWithoutExtension(), defaultPresetName))
            {
                paths.move (i, 0);
                break;
            }
        return paths;
    }
}
