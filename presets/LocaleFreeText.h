#pragma once

#include <juce_core/juce_core.h>

// Letter case and white space from fixed tables (the Unicode simple case mappings of the Basic
// Multilingual Plane), so that folding, trimming and case-blind comparisons give the same
// answer whatever locale the host process runs in: the C library's towlower, which JUCE's
// character functions call, folds only ASCII in the C locale. Pure, any thread.
namespace q85p
{
    /** The lower-case form of a code point; unchanged when it has none. */
    juce::juce_wchar toLowerCaseAnyLocale (juce::juce_wchar c) noexcept;

    /** The upper-case form of a code point; unchanged when it has none. */
    juce::juce_wchar toUpperCaseAnyLocale (juce::juce_wchar c) noexcept;

    /** Code point by code point, both lower-cased. */
    bool equalsIgnoreCaseAnyLocale (const juce::String& a, const juce::String& b) noexcept;

    /** The text lower-cased code point by code point. */
    juce::String toLowerCaseAnyLocale (const juce::String& text);

    /** ASCII blanks, tabs and line breaks and the Unicode space separators that break a line
        (not the no-break spaces U+00A0, U+2007 and U+202F). */
    bool isWhitespaceAnyLocale (juce::juce_wchar c) noexcept;

    /** The text without white space at both ends, at its start, or at its end. */
    juce::String trimAnyLocale (const juce::String& text);
    juce::String trimStartAnyLocale (const juce::String& text);
    juce::String trimEndAnyLocale (const juce::String& text);
}
