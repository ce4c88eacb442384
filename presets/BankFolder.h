#pragma once

#include <juce_core/juce_core.h>

// The preset bank on disk: where it is, the startup Default preset inside it and the editor
// width that the Default carries, and the folder helpers the browser uses.
namespace q85p
{
    /** The note of the factory Default written when an instance finds none. */
    extern const char* const factoryDefaultNote;

    /** The note of a Default saved by the browser's startup-default command, when the old
        Default had no description. */
    extern const char* const startupDefaultNote;

    /** The note of a Default made only to hold the editor width. */
    extern const char* const widthOnlyDefaultNote;

    /** The editor widths a Default may store, inclusive. */
    inline constexpr int minimumDefaultWindowWidth = 390;
    inline constexpr int maximumDefaultWindowWidth = 16384;

    /** Any thread: the bank root, computed (and created when missing) once per process. */
    juce::File getBankRoot();

    /** Any thread: bank root / "Default.Q85Preset". */
    juce::File getDefaultPresetFile();

    /** Creates the folder and every missing parent; the error text is empty on success. */
    juce::Result createBankFolder (const juce::File& folder);

    /** Counts the files below a folder (symbolic links not followed): presets by their
        extension outside hidden files and folders, others the rest, hidden ones included.
        Both are 0 when the folder does not exist. */
    void countFolderFiles (const juce::File& folder, int& presets, int& others);

    /** The folder's path, a separator, then the text; an empty File when either is empty. */
    juce::File resolveRelativeFile (const juce::File& folder, const juce::String& relativePath);

    /** Any thread, no side effect: the width stored in the Default, or 0 when there is none
        or it lies outside 390..16384. */
    int readDefaultWindowWidth();

    /** Message thread: stores the width in the Default, creating a width-only Default when
        there is none. Never replaces a Default that another instance creates meanwhile. */
    bool storeDefaultWindowWidth (int width);

    /** Why the Default at this path could not be written: a folder, locked, or neither. */
    juce::String describeDefaultWriteError (const juce::File& defaultFile);
}
