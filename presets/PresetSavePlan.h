#pragma once

#include <juce_core/juce_core.h>

// SAVE and SAVE AS from the browser: which file a save writes, or the one sentence that says
// why it may not. The checks run immediately before the write; the write re-checks itself.
namespace q85p
{
    /** The sentences of a write that failed with nothing in its way. */
    inline constexpr const char* writeFailedMessage = "Could not write that file.";
    inline constexpr const char* startupDefaultFailedMessage = "Could not write the startup default.";
    inline constexpr const char* noteWriteFailedMessage = "Could not update that preset's description and tags.";

    struct PresetSavePlan
    {
        juce::File target;   // the file to write; empty when refused
        juce::String error;  // the sentence to show; empty when the save may go ahead
    };

    /** Message thread. SAVE (saveAs false) is given the loaded file's own name and never
        renames; SAVE AS plans a new file in the folder. */
    PresetSavePlan planPresetSave (const juce::File& loaded, juce::int64 loadedTimeMs,
                                   const juce::File& folder, bool saveAs, const juce::String& name);

    /** Why the loaded preset's file is not there any more: its folder went, a folder took
        its name, or the file alone went. */
    juce::String describeMissingLoadedPreset (const juce::File& loaded);

    /** True when the file's write time is not the recorded one (0: none recorded, false), or
        its name on disk changed to other letter case. */
    bool isChangedOnDisk (const juce::File& file, juce::int64 loadedTimeMs);

    /** The entry of the file's folder with exactly its name, else the last one equal to it
        ignoring case; empty when there is none. */
    juce::String getOnDiskFileName (const juce::File& file);
}
