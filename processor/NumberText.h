#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <iterator>

namespace q85p
{
    /** The shortest text that reads back as the same double, with a "." whatever the locale.
        JUCE's own double-to-text follows the global C++ locale, which may write a comma. */
    inline juce::String formatNumberText (double value)
    {
        char buffer[32];
        const auto result = std::to_chars (std::begin (buffer), std::end (buffer), value);
        return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
    }

    /** printf's "%.9g" without the C locale. */
    inline juce::String formatNineDigits (double value)
    {
        char buffer[32];
        const auto result = std::to_chars (std::begin (buffer), std::end (buffer), value,
                                           std::chars_format::general, 9);
        return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
    }
}
