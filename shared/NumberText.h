#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The one reader of number texts for everything the plug-in reads (preset files, the Default's
// width, the settings file, typed parameter values, the host state), and the writers whose
// texts it reads back exactly. Locale-free and free of overflow: JUCE's own reader follows no
// locale either, but its exponent and integer arithmetic overflow on long texts.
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

    /** The whole number at the start of a text: its leading number truncated toward zero and
        held to the range of T (so a huge or infinite one becomes the largest or smallest T);
        nothing when the text holds no number or a NaN. */
    template <typename T>
    std::optional<T> parseLeadingWholeNumber (const juce::String& text)
    {
        const auto number = parseLeadingNumber (text);
        if (! number.has_value() || std::isnan (*number))
            return std::nullopt;

        // The limits as doubles: the largest is one beyond T's range (a power of two, exact).
        constexpr double largest = -2.0 * (double) (std::numeric_limits<T>::min() / 2);
        constexpr double smallest = (double) std::numeric_limits<T>::min();
        const double whole = std::trunc (*number);
        if (whole >= largest)
            return std::numeric_limits<T>::max();
        if (whole <= smallest)
            return std::numeric_limits<T>::min();
        return static_cast<T> (whole);
    }

    /** As parseLeadingWholeNumber, 0 when there is none: for integer texts (widths, times). */
    inline int readIntegerText (const juce::String& text)
    {
        return parseLeadingWholeNumber<int> (text).value_or (0);
    }

    inline juce::int64 readLargeIntegerText (const juce::String& text)
    {
        return parseLeadingWholeNumber<juce::int64> (text).value_or (0);
    }
}
