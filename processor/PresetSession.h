#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ABSlots.h"
#include "shared/PresetSnapshot.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** What one instance knows about presets: the loaded-preset record and its orphan pair, the
    A/B slots and their baselines, the published baseline, the session values, the Default
    preset's application, and the hand-over of a host-state restore to the message thread.
    It owns the processor lock that guards all of that.

    The editor and the browser call one operation per job (load, save, follow a rename, move
    or delete, switch or copy a slot); each takes the lock itself, never across a file
    operation, and leaves the record, the slots and the baseline consistent with each other.
    Callers never take the lock to combine the steps themselves.

    Threads: the record's getters and setters, the captures and the session values may be
    called from any thread but the audio thread; everything that applies values (it begins
    and ends host gestures) or changes the slots runs on the message thread. */
class PresetSession
{
public:
    /** processor and state: the parameters the session captures and applies. requestRampSnap
        is called after every application, so the audio jumps to the new values instead of
        gliding. */
    PresetSession (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                   std::function<void()> requestRampSnap);
    ~PresetSession();

    /** The processor lock: re-entrant, never taken on the audio thread. Order: this lock,
        then the value-tree state's own. */
    juce::CriticalSection lock;

    //==============================================================================
    // Session values: EXTRA children of the state. Any thread; each call takes the lock.

    /** The "value" text of the first EXTRA child with this id; empty when there is none. */
    juce::String getExtraValue (const juce::String& id) const;
    /** Sets every matching child of this type, or appends one. */
    void setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type);
    /** The first matching child's "value", or the text "-1". */
    juce::var getExtraValueObject (const juce::String& id, const juce::Identifier& type) const;

    //==============================================================================
    // Snapshots. Captures read the parameters' atomics (any thread); applications begin and
    // end host gestures and write the slots (message thread).

    /** Every parameter's current plain value, the action parameters included. */
    ParameterValueMap captureParameterValues() const;
    /** The live values without the action parameters, the session values, and the name and
        note without their role annotations. */
    PresetSnapshot captureSnapshot (const juce::String& name, const juce::String& note) const;
    /** What an A/B slot stores: no BYPASS, no action parameters, no session values. */
    PresetSnapshot captureSlotState() const;
    /** One host gesture per changed value, then the gain ramps jump to the new values. */
    void setParametersFromSnapshot (const PresetSnapshot& snapshot);
    /** Takes the display intensity from the snapshot when it is a number in 0..100. */
    void applyExtraValues (const PresetSnapshot& snapshot);
    /** Missing parameters go to their defaults, BYPASS stays unless the snapshot has it; the
        active slot stores the result under this name and its baseline is published. */
    void applySnapshot (const PresetSnapshot& snapshot, const juce::String& name);
    /** True until a state with an editor width or a display intensity arrives. */
    bool isFreshInstance() const;

    //==============================================================================
    // The startup Default preset.

    /** Creating thread: writes the factory Default into the bank when there is none; a
        failure leaves its sentence for takePendingMessage. */
    void writeDefaultPresetIfMissing();
    /** Loads the Default preset into this instance, at most once per instance. */
    void applyDefaultPreset();
    /** Message thread: the sentence a failed Default write left, once; empty otherwise. */
    juce::String takePendingMessage();

    //==============================================================================
    // The loaded-preset record and orphan pair. Any thread; each call takes the lock.
    LoadedPresetInfo getLoadedPresetInfo() const;
    juce::String getLoadedPresetPath() const;
    juce::String getLoadedPresetName() const;
    juce::int64 getLoadedPresetTime() const;
    /** Records the file with its last-write time (read before the lock is taken). */
    void setLoadedPreset (const juce::File& file, const juce::String& name);
    void setLoadedPresetWithTime (const juce::File& file, const juce::String& name, juce::int64 timeMs);
    /** Forgets the file, its time and the orphan pair; the name stays. */
    void clearLoadedPresetFile();
    void setOrphanedPreset (const juce::String& path, const juce::String& name);
    /** The orphaned path while the orphan's name is still the loaded name, else empty. */
    juce::String getOrphanedPresetPath() const;

    //==============================================================================
    // The jobs of the browser and the bank bar, one call each. Message thread.

    struct LoadOutcome
    {
        bool loaded = false;
        PresetSnapshot snapshot;      // what was read (its note goes to the help line)
    };

    /** Load: reads the file (its time taken first); when it reads, applies it under the name,
        stores it in the active slot, publishes its baseline and records it as the loaded
        preset. A file that does not read changes nothing. */
    LoadOutcome loadPreset (const juce::File& file, const juce::String& name);

    struct SaveRequest
    {
        juce::String name, note;
        juce::StringArray tags;
        juce::File folder;            // SAVE AS: where the new file goes
        bool asNew = false;           // SAVE AS; else SAVE over the loaded preset
    };

    struct SaveOutcome
    {
        bool written = false;
        juce::File target;
        juce::String error;           // the sentence to show when nothing was written
        PresetSnapshot snapshot;      // what was written
    };

    /** SAVE and SAVE AS: captures the live state, plans the file from the loaded record,
        writes it, and records the written file as the loaded preset. A refused plan or a
        failed write changes nothing and says why (for SAVE AS a file that appeared meanwhile
        gives the plan's sentence). */
    SaveOutcome savePreset (const SaveRequest& request);

    /** The startup Default: the live state under the name "Default", keeping the old
        Default's tags and description; the loaded record follows when the Default is the
        loaded preset. */
    SaveOutcome saveStartupDefault();

    /** Stores the editor's width in the Default (q85p::storeDefaultWindowWidth); when it was
        written, the loaded record and the A/B slots that refer to the Default take its new
        time. False when it could not be stored. */
    bool storeDefaultWidth (int width);

    /** Rewrites a preset's description and tags. When it is the loaded preset and its
        recorded time was still current, the record takes the new time; slots that refer to
        the file take it as well. */
    SaveOutcome rewriteNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags);

    struct RenameOutcome
    {
        bool hadLoadedPath = false;   // the record held a file before the rename
        bool wasLoaded = false;       // and it was the renamed one
    };

    /** After a preset file was renamed (oldFileTime: its write time just before): the record
        follows when it was the loaded preset (its time too, unless it was already stale, so
        that SAVE still notices edits made elsewhere), and so do the slots, names included. */
    RenameOutcome followPresetRename (const juce::File& oldFile, const juce::File& newFile,
                                      const juce::String& newName, juce::int64 oldFileTime);

    /** After a preset file moved to another folder: the record (name and time kept) and the
        slots follow. True when it was the loaded preset. */
    bool followPresetMove (const juce::File& oldFile, const juce::File& newFile);

    /** After a bank folder was renamed or moved: a loaded preset inside it and the slots'
        presets inside it follow to the same place below the new folder. True when the loaded
        preset was inside. */
    bool followFolderMove (const juce::File& oldFolder, const juce::File& newFolder);

    /** After a preset file or a folder went to the Trash: when it was (or held) the loaded
        preset, the record forgets the file and keeps it as the orphan, so the name still
        shows and can tell its file is gone. True in that case. */
    bool followDeletion (const juce::File& deleted);

    //==============================================================================
    // The editor's A/B jobs, one call each. Message thread.

    /** The slot names and which one is shown. */
    struct SlotsView
    {
        int active = 0;
        std::array<juce::String, 2> names;
        std::array<bool, 2> filled { false, false };
    };
    SlotsView getSlotsView() const;

    /** The shown slot takes the editor's name and baseline, then the other slot becomes a
        copy of the live state. Returns the index copied from. */
    int copyToOtherSlot (const juce::String& shownName, const ParameterValueMap& editorBaseline);

    struct SwitchOutcome
    {
        int result = ABSlots::nothingDone;   // an ABSlots::SwitchResult
        juce::String name;                   // appliedStoredTarget: the target slot's name
        ParameterValueMap baseline;          // and its baseline, with BYPASS at its live value
    };

    /** The shown slot takes the editor's name and baseline, then the target becomes the
        shown slot (nothing at all for the shown slot or an index outside 0..1). */
    SwitchOutcome switchToSlot (int target, const juce::String& shownName, const ParameterValueMap& editorBaseline);

    /** After a load: the shown slot's baseline becomes the editor's. */
    void setActiveSlotBaseline (const ParameterValueMap& editorBaseline);

    /** True when the other slot holds values that differ from these (ABSlots::otherSlotDiffers). */
    bool otherSlotDiffers (const ParameterValueMap& values) const;

    /** A renamed or moved bank folder (or file): slot preset paths follow, names and times stay. */
    void followBankRename (const juce::String& oldPath, const juce::String& newPath);

    //==============================================================================
    // The published baseline: the values the editor marks modifications against.
    ParameterValueMap getPublishedBaseline() const;                                   // any thread
    /** Replaced only when values is not empty and no restore came since `generation`. */
    void updatePublishedBaseline (const ParameterValueMap& values, int generation);   // message thread
    /** The shown slot's baseline becomes the published one (when it has one). */
    void publishActiveBaseline();                                                     // message thread

    //==============================================================================
    // The hand-over of a host-state restore.

    /** Called by a restore with the lock held: seeds the slots now on the message thread,
        else leaves the seeding to slotSeeder. Several restores before it runs seed once, with
        the last name and baseline and the values from before the first of them. */
    void handOverRestore (const juce::String& seedName, const ParameterValueMap& seedBaseline,
                          const ParameterValueMap& before);

    /** Message thread: seeds the slots from a restored state; before holds the values from
        just before it. */
    void seedSlotsAfterRestore (const juce::String& name, const ParameterValueMap& restoredBaseline,
                                const ParameterValueMap& before);

    /** Seeds the A/B slots on the message thread after a restore on another thread.
        Hosts may delete the processor on their own thread while the message thread is about
        to seed, so the posted call holds only a shared link that detach() cuts: a seeding in
        progress finishes first, and none starts afterwards. */
    class SlotSeeder
    {
    public:
        explicit SlotSeeder (PresetSession& ownerSession);
        ~SlotSeeder();

        /** Any thread: one seeding on the message thread for any number of calls. */
        void triggerAsyncUpdate();
        /** Message thread: runs a pending seeding now. */
        void handleUpdateNowIfNeeded();
        void cancelPendingUpdate() noexcept;
        bool isUpdatePending() const noexcept;
        /** Any thread: waits for a seeding in progress; no seeding runs after it. */
        void detach();

        /** The seeding itself; message thread. */
        void handleAsyncUpdate();

    private:
        struct Link
        {
            std::mutex lock;
            SlotSeeder* seeder = nullptr;
            std::atomic<bool> pending { false };
        };

        PresetSession& owner;
        std::shared_ptr<Link> link;
    };

    //==============================================================================
    // The session's data, guarded by the lock where marked. The operations above keep it
    // consistent; the host-state save and restore read and write it with the lock held.

    juce::String loadedPath;                          // locked: the loaded-preset record
    juce::int64 loadedTime = 0;
    juce::String loadedName;
    juce::String orphanedPath, orphanedName;          // locked: the preset whose file went away

    ABSlots abSlots { *this };                        // message thread (names and baselines locked)
    ParameterValueMap publishedBaseline;              // locked

    juce::String pendingSeedName;                     // locked: hand-over to slotSeeder
    ParameterValueMap pendingBaseline, pendingPreRestoreValues;
    bool seedPending = false;
    SlotSeeder slotSeeder { *this };

    std::atomic<int> restoreGeneration { 0 };         // increased by every accepted restore
    std::atomic<int> restoredWidth { 0 };             // editor width of the last restored state

    juce::String pendingMessage;                      // locked: left by a failed Default write
    bool defaultApplied = false;

    bool hostStateDirty = false;                      // message thread: the editor changed a session value
    bool browserInFavorites = false;                  // message thread: the browser's last view

    /** A slot switch: the record becomes the slot's, under the lock; the orphan pair stays. */
    void restoreLoadedRecord (const LoadedPresetInfo& record);

private:
    /** After this instance rewrote a preset file that existed (oldTime: its write time just
        before): the A/B slots that refer to it take its new time. */
    void followOwnRewrite (const juce::File& file, juce::int64 oldTime);

    /** After this instance rewrote the Default: a loaded record of it takes the new time
        (keeping its name), and so do the A/B slots. */
    void followOwnDefaultRewrite (const juce::File& defaultFile, juce::int64 oldTime);

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    std::function<void()> requestRampSnap;

    JUCE_DECLARE_NON_COPYABLE (PresetSession)
};
