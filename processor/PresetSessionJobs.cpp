/*
 * Carries out loading, saving, renaming, moving, deleting and A/B switching of presets, so that
 * what the session remembers about a preset keeps matching the file on disk. A save captures the
 * live parameters, has a target planned from the loaded record, writes the file, then passes the
 * new write time to the record and to the slots that refer to it. File changes made elsewhere in
 * the program reach the same state through the follow operations, which change paths, names and
 * times without touching parameter values. Write times are the thread through all of this: a
 * recorded time that no longer matches the file is how a later SAVE notices a change, so old times
 * are read before a write and new ones after it.
 */
#include "processor/PresetSession.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetSafeWrite.h"
#include "presets/PresetSavePlan.h"
#include "shared/ParameterIds.h"

// The browser's, the bank bar's and the editor's jobs on the session, one call each. Files
// are read, written and timed before the lock is taken; the record, the slots and the
// published baseline then change together under it. Message thread.

namespace
{
    /** The sentence for a write that failed: what stands in the way, else the fallback. */
    juce::String writeFailure (const juce::File& target, const char* fallback)
    {
        const auto blocker = q85p::describeWriteBlocker (target);
        return blocker.isNotEmpty() ? blocker : juce::String (fallback);
    }

    // Covers both kinds of deletion: a preset file matches by equal path, a folder by lying
    // anywhere above the path, at any depth.
    bool isSameOrInside (const juce::String& path, const juce::File& fileOrFolder)
    {
        // An empty path means that no file is recorded, which must never count as a match.
        if (path.isEmpty() || fileOrFolder.getFullPathName().isEmpty())
            return false;
        return platform::pathsAreEqual (path, fileOrFolder.getFullPathName()) || juce::File (path).isAChildOf (fileOrFolder);
    }
}

//==============================================================================
PresetSession::LoadOutcome PresetSession::loadPreset (const juce::File& file, const juce::String& name)
{
    LoadOutcome outcome;
    const auto time = platform::getLastWriteTimeMs (file);   // before the read, so a later write shows
    // Nothing in the session has changed yet, so an early return leaves the record, slots and
    // parameters as they were.
    if (! q85p::loadPresetFile (file, outcome.snapshot))
        return outcome;

    // Held over both calls, which may take it again because it is re-entrant; another thread never
    // sees the new values with the old record.
    const juce::ScopedLock scope (lock);
    applySnapshot (outcome.snapshot, name);
    setLoadedPresetWithTime (file, name, time);
    outcome.loaded = true;
    return outcome;
}

PresetSession::SaveOutcome PresetSession::savePreset (const SaveRequest& request)
{
    SaveOutcome outcome;
    outcome.snapshot = captureSnapshot (request.name, request.note);
    outcome.snapshot.tags = request.tags;

    juce::int64 plannedTime = 0;      // SAVE: the write time the plan found unchanged
    // Run once before the write and again if the write fails, each time from a fresh copy of the
    // record, whose path and time are read together.
    const auto plan = [this, &request, &plannedTime]
    {
        const auto loaded = getLoadedPresetInfo();
        plannedTime = loaded.mtime;
        return q85p::planPresetSave (juce::File (loaded.path), loaded.mtime, request.folder, request.asNew, request.name);
    };

    const auto planned = plan();
    if (planned.error.isNotEmpty())
    {
        outcome.error = planned.error;
        return outcome;
    }

    outcome.target = planned.target;
    // SAVE writes only over the file the plan passed: one another instance saved since then
    // is left alone, and the fresh plan below says what changed.
    const auto oldTime = request.asNew ? juce::int64 (0) : plannedTime;
    const auto written = request.asNew
                             ? q85p::writePresetFile (outcome.target, outcome.snapshot, nullptr, true)
                             : q85p::writePresetFile (outcome.target, outcome.snapshot, nullptr, oldTime,
                                                      outcome.target.getSize());
    if (! written)
    {
        // Planning again judges the disk as it is now, so a file that appeared or changed since
        // the first plan gets its specific sentence. Only when the plan has no objection is the
        // blocker or the general message used.
        outcome.error = plan().error;
        if (outcome.error.isEmpty())
            outcome.error = writeFailure (outcome.target, q85p::writeFailedMessage);
        return outcome;
    }

    // The record takes the time of the file just written; the slots follow separately, using the
    // time from before the write.
    setLoadedPreset (outcome.target, outcome.snapshot.name);
    followOwnRewrite (outcome.target, oldTime);
    outcome.written = true;
    return outcome;
}

// Giving the same path as old and new, with an empty name, turns the rename into a change of time
// only. An oldTime of 0, which SAVE AS passes, means there is no earlier time for a slot to follow
// from.
void PresetSession::followOwnRewrite (const juce::File& file, juce::int64 oldTime)
{
    // The other A/B slot still holds the file's old time: without this, switching to it would
    // make the next SAVE refuse the instance's own save as a change made on disk.
    if (oldTime == 0)
        return;
    const auto newTime = platform::getLastWriteTimeMs (file);
    const juce::ScopedLock scope (lock);
    abSlots.followRename (file.getFullPathName(), file.getFullPathName(), {}, oldTime, newTime);
}

PresetSession::SaveOutcome PresetSession::saveStartupDefault()
{
    SaveOutcome outcome;
    outcome.target = q85p::getDefaultPresetFile();
    outcome.snapshot = captureSnapshot (q85p::defaultPresetName, q85p::startupDefaultNote);

    // A description and tags the user gave the Default survive.
    PresetSnapshot old;
    // Must run before the write below replaces the file. If the old Default does not load, the
    // standard note stays; a note of spaces alone counts as none.
    if (q85p::loadPresetFile (outcome.target, old))
    {
        outcome.snapshot.tags = old.tags;
        if (old.note.trim().isNotEmpty())
            outcome.snapshot.note = old.note;
    }

    // Has to be read before the write, as the slots are matched against the time they recorded
    // earlier.
    const auto oldTime = platform::getLastWriteTimeMs (outcome.target);
    if (! q85p::writePresetFile (outcome.target, outcome.snapshot, &processor, false))
    {
        outcome.error = writeFailure (outcome.target, q85p::startupDefaultFailedMessage);
        return outcome;
    }

    followOwnDefaultRewrite (outcome.target, oldTime);
    outcome.written = true;
    return outcome;
}

bool PresetSession::storeDefaultWidth (int width)
{
    const auto defaultFile = q85p::getDefaultPresetFile();
    const auto oldTime = platform::getLastWriteTimeMs (defaultFile);
    if (! q85p::storeDefaultWindowWidth (width))
        return false;
    followOwnDefaultRewrite (defaultFile, oldTime);
    return true;
}

void PresetSession::followOwnDefaultRewrite (const juce::File& defaultFile, juce::int64 oldTime)
{
    // The record is recognised by path, not by name, so a Default loaded under another name keeps
    // that name.
    const auto loaded = getLoadedPresetInfo();
    if (platform::pathsAreEqual (loaded.path, defaultFile.getFullPathName()))
        setLoadedPreset (defaultFile, loaded.name);   // the recorded time follows the new file
    followOwnRewrite (defaultFile, oldTime);
}

PresetSession::SaveOutcome PresetSession::rewriteNoteAndTags (const juce::File& file, const juce::String& note,
                                                              const juce::StringArray& tags)
{
    SaveOutcome outcome;
    outcome.target = file;
    const auto before = platform::getLastWriteTimeMs (file);
    if (! q85p::setPresetNoteAndTags (file, note, tags))
    {
        outcome.error = writeFailure (file, q85p::noteWriteFailedMessage);
        return outcome;
    }
    // The two times bracket the rewrite: before tells whether a record was current, after is what
    // it becomes.
    const auto after = platform::getLastWriteTimeMs (file);

    const juce::ScopedLock scope (lock);
    // Only a record that was still current takes the new time: a change made elsewhere before
    // this rewrite must still stop a later SAVE.
    if (platform::pathsAreEqual (loadedPath, file.getFullPathName()) && loadedTime == before)
        setLoadedPresetWithTime (file, loadedName, after);
    abSlots.followRename (file.getFullPathName(), file.getFullPathName(), {}, before, after);
    outcome.written = true;
    return outcome;
}

//==============================================================================
PresetSession::RenameOutcome PresetSession::followPresetRename (const juce::File& oldFile, const juce::File& newFile,
                                                                const juce::String& newName, juce::int64 oldFileTime)
{
    const auto newFileTime = platform::getLastWriteTimeMs (newFile);

    const juce::ScopedLock scope (lock);
    RenameOutcome outcome;
    outcome.hadLoadedPath = loadedPath.isNotEmpty();
    outcome.wasLoaded = outcome.hadLoadedPath && platform::pathsAreEqual (loadedPath, oldFile.getFullPathName());

    // A record at 1000 with oldFileTime 1000 and a new file time of 1500 becomes 1500. A record at
    // 900 was already stale and stays 900, so the mismatch survives the rename.
    if (outcome.wasLoaded)
        setLoadedPresetWithTime (newFile, newName, loadedTime == oldFileTime ? newFileTime : loadedTime);

    abSlots.followRename (oldFile.getFullPathName(), newFile.getFullPathName(), newName, oldFileTime, newFileTime);
    return outcome;
}

bool PresetSession::followPresetMove (const juce::File& oldFile, const juce::File& newFile)
{
    const juce::ScopedLock scope (lock);
    const bool wasLoaded = loadedPath.isNotEmpty() && platform::pathsAreEqual (loadedPath, oldFile.getFullPathName());
    if (wasLoaded)
        setLoadedPresetWithTime (newFile, oldFile.getFileNameWithoutExtension(), loadedTime);

    // Runs even when another preset is loaded, since either slot may refer to the moved file.
    followBankRename (oldFile.getFullPathName(), newFile.getFullPathName());
    return wasLoaded;
}

bool PresetSession::followFolderMove (const juce::File& oldFolder, const juce::File& newFolder)
{
    const juce::ScopedLock scope (lock);
    const bool inside = loadedPath.isNotEmpty() && juce::File (loadedPath).isAChildOf (oldFolder);
    // The path below the old folder is kept: with Old renamed to New, Old/Sub/Lead becomes
    // New/Sub/Lead.
    if (inside)
        setLoadedPresetWithTime (newFolder.getChildFile (juce::File (loadedPath).getRelativePathFrom (oldFolder)),
                                 loadedName, loadedTime);

    followBankRename (oldFolder.getFullPathName(), newFolder.getFullPathName());
    return inside;
}

bool PresetSession::followDeletion (const juce::File& deleted)
{
    const juce::ScopedLock scope (lock);
    if (! isSameOrInside (loadedPath, deleted))
        return false;

    // The path is copied first because clearing forgets it. The orphan is set last because
    // clearing also drops the orphan pair; loadedName survives, so the pair's name matches the
    // loaded name.
    const auto path = loadedPath;
    clearLoadedPresetFile();
    setOrphanedPreset (path, loadedName);
    return true;
}

//==============================================================================
PresetSession::SlotsView PresetSession::getSlotsView() const
{
    // One lock for all three values, so names and filled flags belong to the same moment.
    const juce::ScopedLock scope (lock);
    return { abSlots.activeIndex(), abSlots.startedFrom, abSlots.filled };
}

int PresetSession::copyToOtherSlot (const juce::String& shownName, const ParameterValueMap& editorBaseline)
{
    const juce::ScopedLock scope (lock);
    const int shown = abSlots.activeIndex();
    // The name and baseline live in the editor until now, so they are stored in the shown slot
    // before the copy is made.
    abSlots.startedFrom[(size_t) shown] = shownName;
    abSlots.baselineFor (shown) = editorBaseline;
    abSlots.copyToOther();
    return shown;
}

PresetSession::SwitchOutcome PresetSession::switchToSlot (int target, const juce::String& shownName,
                                                          const ParameterValueMap& editorBaseline)
{
    SwitchOutcome outcome;
    // Leaves before anything is stored, so the result stays nothingDone and the shown slot keeps
    // its name and baseline.
    if (target < 0 || target > 1 || target == abSlots.activeIndex())
        return outcome;

    const juce::ScopedLock scope (lock);
    // The index is taken before the switch, while it still names the slot being left; afterwards
    // the editor's values would land in the target.
    const int shown = abSlots.activeIndex();
    abSlots.startedFrom[(size_t) shown] = shownName;
    abSlots.baselineFor (shown) = editorBaseline;

    // For any result but appliedStoredTarget, the name and baseline in the outcome stay empty.
    outcome.result = abSlots.switchTo (target);
    if (outcome.result != ABSlots::appliedStoredTarget)
        return outcome;

    outcome.name = abSlots.startedFrom[(size_t) target];
    // A copy, so the BYPASS change below reaches the editor but not the slot. The parameter
    // reports 0..1 while baselines hold plain values, hence the conversion; a baseline without
    // BYPASS gains no entry.
    outcome.baseline = abSlots.baselineFor (target);

    // Switching slots never shows BYPASS as a modification.
    if (const auto* bypass = state.getParameter (q85p::ids::bypass))
        if (auto entry = outcome.baseline.find (q85p::ids::bypass); entry != outcome.baseline.end())
            entry->second = bypass->convertFrom0to1 (bypass->getValue());
    return outcome;
}

void PresetSession::setActiveSlotBaseline (const ParameterValueMap& editorBaseline)
{
    const juce::ScopedLock scope (lock);
    abSlots.baselineFor (abSlots.activeIndex()) = editorBaseline;
}

bool PresetSession::otherSlotDiffers (const ParameterValueMap& values) const
{
    const juce::ScopedLock scope (lock);
    return abSlots.otherSlotDiffers (values);
}

void PresetSession::followBankRename (const juce::String& oldPath, const juce::String& newPath)
{
    // A rename without a new name or times: slot names and times stay.
    const juce::ScopedLock scope (lock);
    abSlots.followRename (oldPath, newPath, {}, 0, 0);
}
