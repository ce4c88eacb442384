#pragma once

#include <juce_core/juce_core.h>

// The starred presets: an ordered list of bank keys kept in the settings file under
// "favourites". Every operation reads the file afresh and saves at once. Message thread,
// except loadFavorites and getFavoriteFiles, which the bank scan also calls.
namespace q85p
{
    extern const char* const favoritesSaveFailedText;
    extern const char* const favoriteWithoutKeyText;

    /** The stored list: no empty or blank entries, no duplicates (first kept), file order. */
    juce::StringArray loadFavorites();

    /** Stores the list as is, one key per line; the save result. */
    bool saveFavorites (const juce::StringArray& keys);

    /** Removes every later entry equal to an earlier one (bank-key case rule). */
    void removeDuplicateKeys (juce::StringArray& keys);

    /** True when the key is the folder key itself or lies below it; false for an empty folder key. */
    bool isKeyWithin (const juce::String& key, const juce::String& folderKey);

    /** Stars or un-stars the file; the result is whether it is starred afterwards (the old
        state when the save failed, with error set). */
    bool toggleFavorite (const juce::File& file, juce::String& error);

    /** Drops every favourite at or below the file (a deleted preset or folder); the count,
        also when the save failed (error set). */
    int removeFavoritesUnder (const juce::File& file, juce::String& error);

    /** Makes the favourites at or below `from` follow it to `to`; the count. When `to` has no
        bank key nothing changes and the result is minus the number that could not follow. */
    int moveFavorites (const juce::File& from, const juce::File& to, juce::String& error);

    /** The favourites that exist as files, in bank sort order. */
    juce::Array<juce::File> getFavoriteFiles();

    /** Drops favourites whose file is gone, unless the bank looks absent (bankHasContent
        false) or half or more of them vanished at once; the number removed. */
    int pruneMissingFavorites (bool bankHasContent);
}
