#pragma once

#include <juce_core/juce_core.h>

// Bank keys: a preset's (or folder's) path relative to the bank root with "/" between the
// parts, as stored by the favourites list, the host state and drag and drop. Every function
// here is pure apart from reading the bank root, and may run on any thread.
namespace q85p
{
    /** The file's key, or empty when it is outside the bank, is the root itself, or has a
        name that would not resolve back to the same file (see isStorableBankKey). */
    juce::String getBankKeyForFile (const juce::File& file);

    /** The file a key names inside the bank (it need not exist), or an empty File when the
        key is refused. Never a path outside the bank root. */
    juce::File getFileForBankKey (const juce::String& key);

    /** The one rule for both directions: not empty; no control character, "\" or ":";
        no part that is empty, "." or ".."; no leading "~" (read elsewhere as a home folder). */
    bool isStorableBankKey (const juce::String& key);

    /** Keys compare as this platform compares file names: letter case counts where it does. */
    bool bankKeysEqual (const juce::String& a, const juce::String& b);

    /** True when the key starts with the prefix under the same case rule. */
    bool bankKeyStartsWith (const juce::String& key, const juce::String& prefix);

    /** Sort order of full paths, part by part with natural number order ignoring case, a
        preset's name compared before its extension; negative when a sorts first. Paths that
        differ only in letter case (two files on this platform) get a stable order too. */
    int comparePresetPaths (const juce::String& a, const juce::String& b);
}
