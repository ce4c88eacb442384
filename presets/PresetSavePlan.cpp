/*
 * Works out the target of a save without touching the disk beyond reading it. Control splits on
 * saveAs: SAVE confirms that the loaded file is still the one that was read, while SAVE AS builds
 * a path from the typed name and requires it to be free. The tests run in order and the first that
 * fails supplies the sentence, so later ones rely on what earlier ones ruled out.
 */
#include "presets/PresetSavePlan.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"

namespace q85p
{
namespace
{
    // Bytes, not characters: a name of ten "é" measures 20.
    int utf8Length (const juce::String& text)
    {
        return static_cast<int> (text.getNumBytesAsUTF8());
    }

    PresetSavePlan refuse (const juce::String& sentence)
    {
        return { {}, sentence };
    }
}

PresetSavePlan planPresetSave (const juce::File& loaded, juce::int64 loadedTimeMs,
                               const juce::File& folder, bool saveAs, const juce::String& name)
{
    if (! saveAs)
    {
        const int limit = longestPresetNameBytes;
        if (utf8Length (name) > limit)
            return refuse ("That preset's file name is too long to save over (the limit is "
                           + juce::String (limit) + " bytes). Use SAVE AS.");
        // Comes before the existence test, which an empty path would fail too, with a sentence
        // about a file that went missing.
        if (loaded.getFullPathName().isEmpty())
            return refuse ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
        if (! loaded.existsAsFile())
            return refuse (describeMissingLoadedPreset (loaded));
        // Needs the existence test above: a file that is gone has no readable write time and would
        // be reported as changed.
        if (isChangedOnDisk (loaded, loadedTimeMs))
            return refuse (juce::String ("Changed on disk since you loaded it (another instance, or ")
                           + platform::fileManagerName() + "). Reload it, or use SAVE AS.");
        return { loaded, {} };
    }

    if (const auto problem = checkPresetName (name); problem.isNotEmpty())
        return refuse (capitaliseFirstLetter (problem));

    const auto candidate = resolveRelativeFile (folder, name + presetExtension);

    // Same file by this platform's rules: "pad" and "Pad" are two presets where case counts.
    if (loaded.getFullPathName().isNotEmpty()
        && platform::pathsAreEqual (candidate.getFullPathName(), loaded.getFullPathName()))
        return refuse ("That IS the loaded preset. Use SAVE.");
    // The loaded file was ruled out just above, so a hit here is another preset.
    if (candidate.existsAsFile())
        return refuse ("\"" + name + "\" is taken here. Pick another name, or rename the other one first.");
    return { candidate, {} };
}

juce::String describeMissingLoadedPreset (const juce::File& loaded)
{
    // The folder goes first: without it the file is missing too, and the last sentence would blame
    // the file alone.
    if (! loaded.getParentDirectory().isDirectory())
        return "The folder that held the loaded preset was renamed, moved or deleted outside Q85. "
               "Q85 does not guess which folder it became. Open the preset again, or use SAVE AS.";
    if (loaded.isDirectory())
        return "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.";
    return "The loaded preset's file is gone (moved or deleted outside Q85). Use SAVE AS.";
}

bool isChangedOnDisk (const juce::File& file, juce::int64 loadedTimeMs)
{
    // With no recorded time the letter-case test below is skipped as well.
    if (loadedTimeMs == 0)
        return false;

    // 0 when the file's attributes cannot be read, which never matches a recorded time.
    if (platform::getLastWriteTimeMs (file) != loadedTimeMs)
        return true;

    // Renaming "Pad" to "pad" can leave the write time alone, and a case-blind file system still
    // finds the file under its old name. Only the folder listing shows the difference. An empty
    // answer counts as unchanged.
    const auto onDisk = getOnDiskFileName (file);
    return onDisk.isNotEmpty() && onDisk != file.getFileName();
}

juce::String getOnDiskFileName (const juce::File& file)
{
    const auto name = file.getFileName();
    juce::String lastCaseMatch;
    for (const auto& entry : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                      juce::File::FollowSymlinks::no))
    {
        const auto entryName = entry.getFileName();
        // An exact match ends the search, while a case-blind one is only remembered. Where "pad"
        // and "Pad" both exist, the listing order therefore cannot make the wrong one win.
        if (entryName == name)
            return entryName;
        if (entryName.equalsIgnoreCase (name))
            lastCaseMatch = entryName;
    }
    return lastCaseMatch;
}
}
