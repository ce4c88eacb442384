/*
 * Builds the browser's non-ASCII strings and the sentences that describe a search's outcome. The
 * hint functions depend only on their arguments and the row limit; choosing the one that fits the
 * outcome is up to the caller. The strings are constructed during static initialisation, so static
 * initialisers in other source files must not rely on them.
 */
#include "ui/browser/BrowserTexts.h"

namespace q85p::browsertext
{
    // A const at namespace scope is private to its file unless declared extern first, so these
    // definitions need the header's declarations.
    const juce::String filledStar = juce::String::fromUTF8 ("\xe2\x98\x85");
    const juce::String hollowStar = juce::String::fromUTF8 ("\xe2\x98\x86");
    const juce::String searchGlyph = juce::String::fromUTF8 ("\xe2\x8c\x95");
    const juce::String folderJoiner = juce::String::fromUTF8 (" \xc2\xb7 ");
    const juce::String tagsJoiner = juce::String::fromUTF8 ("  \xc2\xb7  ");

    namespace
    {
        juce::String quoted (const juce::String& text)
        {
            // The text is not escaped: a quotation mark typed in the query appears as it is.
            return "\"" + text + "\"";
        }
    }

    juce::String stillReadingHint (const juce::String& query)
    {
        return "still reading the bank - " + quoted (query) + " will be answered as soon as the first pass finishes.";
    }

    juce::String noMatchYetHint (const juce::String& query, int unread, int entries)
    {
        return "no match yet for " + quoted (query) + " - still reading " + juce::String (unread) + " of "
             + juce::String (entries) + " presets.";
    }

    juce::String nothingMatchesHint (const juce::String& query, bool starFilter)
    {
        juce::String text = "nothing matches " + quoted (query)
                          + ". Descriptions and tags are searched too; type #tag to search tags only.";
        if (starFilter)
            text << " The star is lit, so only favorites were considered.";
        return text;
    }

    juce::String matchesHint (const juce::String& query, int matches, int unread)
    {
        // Only a count of 1 is singular: "1 match", "3 matches".
        juce::String text = juce::String (matches) + " match" + (matches == 1 ? "" : "es") + " for " + quoted (query)
                          + " - the folder each one lives in is on the right.";
        if (unread > 0)
            text << " Still reading " << unread << " presets.";
        return text;
    }

    juce::String tooManyMatchesHint (int matches)
    {
        // For 812 matches this reads "showing the first 500 of 812 matches - type another word."
        return "showing the first " + juce::String (listedSearchRows) + " of " + juce::String (matches)
             + " matches - type another word.";
    }
}
