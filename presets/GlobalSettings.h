#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file every instance in every host shares: the two editor switches and
// the favourites. Nothing is cached: each read and each write opens the file afresh, so
// instances see each other's changes on their next access and the last writer wins.
namespace q85p
{
    namespace settingsKeys
    {
        inline constexpr const char* tooltips   = "tooltip_on";
        inline constexpr const char* mouseWheel = "wheel_on";
        inline constexpr const char* favourites = "favourites";
    }

    /** "Q85 Tarv_Globals" + ".settings" in "Vennox Traskel/Q85 Tarv/Settings", XML, saved at
        once by every write, no inter-process lock. */
    juce::PropertiesFile::Options getGlobalSettingsOptions();

    /** The file applicationName + ".settings" in folderName below the user's configuration
        folder (the platform layer's, so tests redirect it). */
    juce::File getSettingsFile (const juce::String& folderName, const juce::String& applicationName);

    /** The file getGlobalSettingsOptions describes. */
    juce::File getGlobalSettingsFile();

    /** A stored text, or the fallback when the file or the key is missing or unreadable (a
        file cut short counts as unreadable, whatever it holds before the cut). */
    juce::String readGlobalSetting (const char* key, const juce::String& fallback);

    /** Stores one value and saves at once. Refused (false) when a settings file exists that
        cannot be read, so its other keys are never replaced by a file holding this one. */
    bool writeGlobalSetting (const char* key, const juce::String& value);

    /** "tooltip_on": 0 or 1, any other value counts as 0. */
    int readTooltipSwitch();

    /** "wheel_on": 0 or 1, any other value counts as 1. */
    int readMouseWheelSwitch();

    /** Message thread: writes a switch as 1 or 0. */
    bool storeTooltipSwitch (bool on);
    bool storeMouseWheelSwitch (bool on);

    /** Once per process, before the switches are read: moves settings files that older
        versions left in the product or maker folder into the Settings folder, never over a
        file already there. Failures are silent; the next process tries again. */
    void migrateLegacySettings();
}
