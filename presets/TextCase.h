#pragma once

#include <juce_core/juce_core.h>

// Letter case from a fixed table of the Unicode simple case mappings (the Basic Multilingual
// Plane), so that folding and case-blind comparisons give the same answer whatever locale the
// host process runs in (the C library's towlower folds only ASCII in the C locale). Pure,
// any thread.
namespace q85p
{
    /** The lower-case form of a code point; unchanged when it has none. */
    juce::juce_wchar toLowerCaseAnyLocale (juce::juce_wchar c) noexcept;

    /** The upper-case form of a code point; unchanged when it has none. */
    juce::juce_wchar toUpperCaseAnyLocale (juce::juce_wchar c) noexcept;

    /** Code point by code point, both lower-cased. */
    bool equalsIgnoreCaseAnyLocale (const juce::String& a, const juce::String& b) noexcept;
}
