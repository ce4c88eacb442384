#pragma once

#include <juce_core/juce_core.h>

// The text rules of the preset bank, as pure functions on any thread: which names can become
// preset files, what tags and descriptions may hold, how names and notes are cleaned before
// they are shown, and how text is folded for the search box. A rule answers with an empty
// text when the input is acceptable, else with a short lower-case reason that the caller
// capitalises with capitaliseFirstLetter. No function here depends on the C library's locale.
namespace q85p
{
    /** The longest preset name, in UTF-8 bytes, that leaves room for the extension. */
    inline constexpr int longestPresetNameBytes = 232;
    inline constexpr int maximumTagsPerPreset = 12;
    inline constexpr int maximumTagLength = 24;
    inline constexpr int maximumDescriptionLength = 200;
    inline constexpr int maximumDisplayTextBytes = 1024;

    /** Empty when the trimmed name may become a preset file's name, else the reason. */
    juce::String checkPresetName (const juce::String& name);

    /** True for a name ending in "_temp" and 1 to 8 lower-case hex digits (not at position 0):
        the form of a safe write's temporary file. */
    bool hasTempSuffix (const juce::String& name);

    /** Empty when the trimmed tag is acceptable, else the reason. */
    juce::String checkTag (const juce::String& tag);

    /** Empty when the comma-separated list is acceptable (count, each tag, no two equal
        ignoring case), else the reason. */
    juce::String checkTagList (const juce::String& commaSeparatedTags);

    /** Splits at every comma, trims each piece, drops empty pieces; order and duplicates stay. */
    juce::StringArray splitTags (const juce::String& text);

    /** The canonical tag text stored in files: the tags re-split and joined with ", ". */
    juce::String joinTags (const juce::StringArray& tags);

    /** Empty when the trimmed description fits the strip, else the warning. */
    juce::String checkDescriptionLength (const juce::String& description);

    /** The first character in upper case, the rest unchanged. */
    juce::String capitaliseFirstLetter (const juce::String& text);

    /** A name or note from a file or a host state made safe to show: control characters and
        invisible direction marks dropped, trimmed, cut to 1024 UTF-8 bytes on a character
        boundary. Never throws: when memory runs out the result is empty. */
    juce::String cleanDisplayText (const juce::String& text) noexcept;

    /** The text as the search compares it: lower case, Latin letters without their marks,
        typographic quotes, dashes and spaces made plain. */
    juce::String foldForSearch (const juce::String& text);

    /** The folded text split into words at blanks, tabs and line breaks; empty words dropped. */
    juce::StringArray splitSearchTerms (const juce::String& text);

    /** The trimmed note without its leading "Saved in <role> mode." sentences. */
    juce::String applyModeNote (const juce::String& note);

    /** The trimmed name without its trailing " — <role>" suffixes. */
    juce::String applyRoleSuffix (const juce::String& name);
}
