#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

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

    /** The number at the start of a text (after blanks, with an optional sign), read without
        the locale and without JUCE's reader, whose exponent arithmetic overflows on long
        exponents. "nan" and "inf" read as themselves, a number beyond the double range as an
        infinity (or 0 below it); nothing when the text does not start with a number. */
    inline std::optional<double> parseLeadingNumber (const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        const char* p = utf8.data();
        const char* end = p + utf8.size();
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;

        bool negative = false;
        if (p != end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        if (p == end || *p == '+' || *p == '-')
            return std::nullopt;

        double value = 0.0;
        const auto [next, error] = std::from_chars (p, end, value, std::chars_format::general);
        if (next == p)
            return std::nullopt;
        if (error == std::errc::result_out_of_range)
        {
            // Beyond the range: an infinity, or 0 when the exponent is negative.
            const auto exponent = std::string_view (p, static_cast<size_t> (next - p)).find_first_of ("eE");
            const bool tiny = exponent != std::string_view::npos && p + exponent + 1 < next && p[exponent + 1] == '-';
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        }
        return negative ? -value : value;
    }

    /** As JUCE reads a number text (0 when there is none), without its overflow. */
    inline double readNumberText (const juce::String& text)
    {
        return parseLeadingNumber (text).value_or (0.0);
    }
}
