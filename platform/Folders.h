#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its files on this system. Every folder can be moved under one root
// by an environment variable (read once per process), which the tests use so that they never
// touch a real user's files.
namespace platform
{
    /** The environment variable that redirects every folder below. */
    const char* rootVariableName() noexcept;

    /** The redirect root, or an invalid File when the variable was not set at first use. */
    juce::File redirectRoot();

    /** The user's documents folder: XDG_DOCUMENTS_DIR, else ~/Documents. */
    juce::File documentsFolder();

    /** The per-user configuration folder: XDG_CONFIG_HOME, else ~/.config. */
    juce::File configFolder();

    /** The per-user data folder: XDG_DATA_HOME, else ~/.local/share (the home of the Trash). */
    juce::File dataFolder();

    /** <documents>/Vennox Traskel/Q85 Tarv: the shared product folder (bank and guides). */
    juce::File productDocumentsFolder();

    /** <documents>/Vennox Traskel/Q85 Tarv/Presets. */
    juce::File presetBankFolder();

    /** <documents>/Vennox Traskel/Q85 Tarv/User Guides. */
    juce::File userGuidesFolder();

    /** <config>/Vennox Traskel/Q85 Tarv/Settings. */
    juce::File settingsFolder();

    /** The user's Trash: <data>/Trash (freedesktop layout, with files/ and info/). */
    juce::File trashFolder();

    /** The name of this system's file manager, for messages that point the user at it. */
    const char* fileManagerName() noexcept;
}
