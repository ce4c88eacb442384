#pragma once

#include <juce_core/juce_core.h>

// The browser's own words: labels, view names and the sentences of its lists and search,
// written once. Texts with non-ASCII characters are built from UTF-8 when the library loads.
namespace q85p::browsertext
{
    /** A search counts every match and lists at most this many. */
    inline constexpr int listedSearchRows = 500;

    // Component names and button labels.
    inline constexpr const char* catsName = "cats";
    inline constexpr const char* filesName = "files";
    inline constexpr const char* newFolderLabel = "NEW FOLDER";
    inline constexpr const char* saveLabel = "SAVE";
    inline constexpr const char* saveAsLabel = "SAVE AS";
    inline constexpr const char* renameLabel = "RENAME";
    inline constexpr const char* deleteLabel = "DELETE";
    inline constexpr const char* closeLabel = "CLOSE";
    inline constexpr const char* tagsLabel = "TAGS";
    inline constexpr const char* searchPlaceholder = "search names, folders, descriptions and #tags";

    // Glyphs and separators.
    extern const juce::String filledStar;       // "★"
    extern const juce::String hollowStar;       // "☆"
    extern const juce::String searchGlyph;      // "⌕" (in neither font: drawn as a path over its blank)
    extern const juce::String folderJoiner;     // " · " between the parts of a folder path
    extern const juce::String tagsJoiner;       // "  ·  " between the tags and the description

    // The folder list.
    inline constexpr const char* favoritesRow = "  Favorites (";
    inline constexpr const char* searchRow = "  Search (";
    inline constexpr const char* searchRowIdle = "  Search (type above)";
    inline constexpr const char* rootFolder = "All / root";
    inline constexpr const char* rootShort = "root";
    inline constexpr const char* favoritesView = "Favorites";
    inline constexpr const char* searchView = "Search";

    // Drag descriptions.
    inline constexpr const char* folderDragPrefix = "Q85FOLDER:";

    // The info line.
    inline constexpr const char* unreadablePreset = "(unreadable preset)";

    // List keys of the step context.
    inline constexpr const char* walkListKey = "walk";
    inline constexpr const char* favoritesListKey = "*";
    inline constexpr const char* searchListKeyPrefix = "?";

    // Polling.
    inline constexpr const char* pollThreadName = "Q85 preset bank poll";
    inline constexpr const char* bankChanged = "The bank changed on disk; the list has been re-read.";

    // The search hint, by the search's outcome (Q is the trimmed search text).
    inline constexpr const char* browseHint = "hover a preset to read what it does. Click loads; double-click loads and closes.";
    /** No index yet. */
    juce::String stillReadingHint (const juce::String& query);
    /** No match while some presets are not read yet. */
    juce::String noMatchYetHint (const juce::String& query, int unread, int entries);
    /** No match; starFilter adds the favourites sentence. */
    juce::String nothingMatchesHint (const juce::String& query, bool starFilter);
    /** 1 to listedSearchRows matches; unread above 0 adds the still-reading sentence. */
    juce::String matchesHint (const juce::String& query, int matches, int unread);
    /** More than listedSearchRows matches. */
    juce::String tooManyMatchesHint (int matches);
}
