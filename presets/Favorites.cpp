/*
 * Keeps the starred presets as a list of bank keys in one global setting, one key per line. A
 * change turns the file into its key, loads the stored list, edits that copy and saves it whole.
 * Since no list is held between calls, a failed save leaves no changed copy behind in memory.
 * Listing and pruning go the other way, from stored keys to files on disk.
 */
#include "presets/Favorites.h"

#include "presets/BankKeys.h"
#include "presets/GlobalSettings.h"

namespace q85p
{
const char* const favoritesSaveFailedText =
    "The favorites list could not be saved (the settings file is not writable, or the disk is full). "
    "Nothing was changed; the stars are as they were.";

const char* const favoriteWithoutKeyText =
    "That preset cannot be starred: its name or its folder's name holds a character the favorites list "
    "cannot store (a line break or a backslash), or it is not inside the preset bank. Rename it to star it.";

namespace
{
    // The settings file stores any value that parses as XML as an element, which keeps only
    // that element: a list starting with a name like "<a/>" would lose everything after it.
    // Such a list is stored behind this line, which is never a key and which the loader drops.
    constexpr const char* xmlGuardLine = ".";

    int indexOfKey (const juce::StringArray& keys, const juce::String& key)
    {
        for (int i = 0; i < keys.size(); ++i)
            if (bankKeysEqual (keys[i], key))
                return i;
        return -1;
    }

    // A refused key resolves to an empty File, which does not exist, so such an entry counts as
    // missing.
    bool existsAsPresetFile (const juce::String& key)
    {
        return getFileForBankKey (key).existsAsFile();
    }
}

juce::StringArray loadFavorites()
{
    juce::StringArray lines;
    // A settings file that was cut short also reads as an empty list, but writeGlobalSetting then
    // refuses to save, so the keys left in it are not overwritten.
    lines.addLines (readGlobalSetting (settingsKeys::favourites, {}));

    juce::StringArray keys;
    // Trimming serves only the blank test; the key keeps its own spaces, which may be part of a
    // file name.
    for (const auto& line : lines)
        if (! line.trim().isEmpty() && line != xmlGuardLine)
            keys.add (line);

    removeDuplicateKeys (keys);
    return keys;
}

bool saveFavorites (const juce::StringArray& keys)
{
    auto text = keys.joinIntoString ("\n");
    // The joined text is tested because that is the value stored. If "<a/>" followed by "Pad"
    // parses, three lines are saved: ".", "<a/>" and "Pad".
    if (juce::parseXML (text) != nullptr)
        text = juce::String (xmlGuardLine) + "\n" + text;
    return writeGlobalSetting (settingsKeys::favourites, text);
}

void removeDuplicateKeys (juce::StringArray& keys)
{
    for (int i = 0; i < keys.size(); ++i)
        for (int j = keys.size() - 1; j > i; --j)
            if (bankKeysEqual (keys[i], keys[j]))
                keys.remove (j);
}

bool isKeyWithin (const juce::String& key, const juce::String& folderKey)
{
    if (folderKey.isEmpty())
        return false;
    // The added "/" lets "Pads" match "Pads/Warm.Q85Preset" but not "Pads 2/Warm.Q85Preset".
    return bankKeysEqual (key, folderKey) || bankKeyStartsWith (key, folderKey + "/");
}

bool toggleFavorite (const juce::File& file, juce::String& error)
{
    error.clear();
    const auto key = getBankKeyForFile (file);
    if (key.isEmpty())
    {
        error = favoriteWithoutKeyText;
        return false;
    }

    auto keys = loadFavorites();
    const int existing = indexOfKey (keys, key);
    const bool wasStarred = existing >= 0;
    // Removing one entry is enough, as loadFavorites has already dropped duplicates.
    if (wasStarred)
        keys.remove (existing);
    else
        keys.add (key);

    if (! saveFavorites (keys))
    {
        error = favoritesSaveFailedText;
        return wasStarred;
    }
    return ! wasStarred;
}

int removeFavoritesUnder (const juce::File& file, juce::String& error)
{
    error.clear();
    // The key comes from the path alone, so this also works once the preset or folder is deleted.
    const auto folderKey = getBankKeyForFile (file);
    if (folderKey.isEmpty())
        return 0;

    auto keys = loadFavorites();
    int removed = 0;
    for (int i = keys.size(); --i >= 0;)
        if (isKeyWithin (keys[i], folderKey))
        {
            keys.remove (i);
            ++removed;
        }

    if (removed > 0 && ! saveFavorites (keys))
        error = favoritesSaveFailedText;
    return removed;
}

int moveFavorites (const juce::File& from, const juce::File& to, juce::String& error)
{
    error.clear();
    const auto fromKey = getBankKeyForFile (from);
    if (fromKey.isEmpty())
        return 0;

    const auto toKey = getBankKeyForFile (to);
    if (toKey.isEmpty())
    {
        int stranded = 0;
        for (const auto& key : loadFavorites())
            if (isKeyWithin (key, fromKey))
                ++stranded;
        // The error text stays empty here; the negative count, such as -3 for three favourites, is
        // the only sign.
        return -stranded;
    }

    // Compared exactly, not with bankKeysEqual: renaming "pad" to "Pad" must still update the
    // stored spelling where case is ignored.
    if (fromKey == toKey)
        return 0;

    auto keys = loadFavorites();
    int moved = 0;
    for (auto& key : keys)
        if (isKeyWithin (key, fromKey))
        {
            // Moving "Pads" to "Old/Pads" turns "Pads/Warm.Q85Preset" into
            // "Old/Pads/Warm.Q85Preset". For the moved item itself the rest is empty and the key
            // becomes toKey.
            key = toKey + key.substring (fromKey.length());
            ++moved;
        }

    if (moved > 0)
    {
        // The new place may already have been starred, which would leave the same key twice.
        removeDuplicateKeys (keys);
        if (! saveFavorites (keys))
            error = favoritesSaveFailedText;
    }
    return moved;
}

juce::Array<juce::File> getFavoriteFiles()
{
    juce::Array<juce::File> files;
    // A favourite without a file is left out of the result but stays in the stored list.
    for (const auto& key : loadFavorites())
        if (const auto file = getFileForBankKey (key); file.existsAsFile())
            files.add (file);

    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return comparePresetPaths (a.getFullPathName(), b.getFullPathName()) < 0;
    });
    return files;
}

int pruneMissingFavorites (bool bankHasContent)
{
    if (! bankHasContent)
        return 0;

    auto keys = loadFavorites();
    // One missing favourite is dropped whatever the list's length. Otherwise fewer than half may
    // be missing: of 10, 4 are dropped, but 5 leave the list alone.
    int missing = 0;
    for (const auto& key : keys)
        if (! existsAsPresetFile (key))
            ++missing;

    // Many vanishing at once means the bank moved (or a drive went), not that presets went.
    if (missing == 0 || (missing != 1 && 2 * missing >= keys.size()))
        return 0;

    int removed = 0;
    // The disk is asked again, so a preset that has come back since the count keeps its star.
    for (int i = keys.size(); --i >= 0;)
        if (! existsAsPresetFile (keys[i]))
        {
            keys.remove (i);
            ++removed;
        }

    return saveFavorites (keys) ? removed : 0;
}
}
