/*
 * Turns parameter values into preset text with no more decimals than the parameter's range calls
 * for. formatParameterValue finds the parameter, snaps the value, asks countDecimals how many
 * places the interval and the start need, and passes the larger count to formatFixedNumber. When
 * six decimals are not enough, the trimmed form takes over; when no parameter matches, the
 * shortest round-trip form does.
 */
#include "presets/PresetNumbers.h"

#include <charconv>
#include <cmath>

namespace q85p
{
namespace
{
    // Fixed-point text of the exact binary value, rounded to n decimals, independent of any
    // locale (a stream would follow the global one).
    juce::String fixedText (double y, int numDecimals)
    {
        // The largest double has 309 digits before the point; with a sign, the point and 17
        // decimals that is 328 characters, so 400 is enough.
        char buffer[400];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), y, std::chars_format::fixed, numDecimals);
        if (result.ec != std::errc())
            return juce::String (y, numDecimals);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }
}

int countDecimals (double x) noexcept
{
    const double magnitude = std::abs (x);
    // The negated test also catches NaN, which fails ordered comparisons; zero and tiny values
    // need no decimals.
    if (! (magnitude >= 1.0e-12))
        return std::isnan (magnitude) ? -1 : 0;

    double scale = 1.0;
    for (int i = 0; i <= 6; ++i, scale *= 10.0)
    {
        // The relative tolerance of 1e-6 absorbs float error: 0.1f widens to about 0.1000000015
        // and still counts as one decimal. For 0.25 the steps give 0.25, 2.5 and 25, so the answer
        // is 2.
        const double scaled = scale * magnitude;
        const double rounded = std::round (scaled);
        if (rounded >= 1.0 && magnitude * 1.0e-6 >= std::abs (scaled - rounded) / scale)
            return i;
    }
    return -1;
}

juce::String formatFixedNumber (double x, int numDecimals)
{
    numDecimals = juce::jlimit (0, 17, numDecimals);
    const double scale = std::pow (10.0, numDecimals);
    double y = std::round (scale * x) / scale;
    if (std::abs (y) < 0.5 / scale)
        y = 0.0;   // never "-0"

    if (numDecimals > 0)
        return fixedText (y, numDecimals);

    // A whole number as an integer; one beyond the 64-bit range (or not finite) cannot be
    // converted, so it keeps its plain decimal text.
    if (std::abs (y) < 9.0e18)
        return juce::String ((juce::int64) y);
    return fixedText (y, 0);
}

juce::String formatTrimmedNumber (double x)
{
    auto text = formatFixedNumber (x, 6);
    if (text.containsChar ('.'))
    {
        // "2.500000" becomes "2.5"; "3.000000" becomes "3." and then "3".
        text = text.trimCharactersAtEnd ("0");
        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
    }
    return text;
}

juce::String formatShortestNumber (double x)
{
    return juce::var (x).toString();
}

juce::String formatParameterValue (const juce::AudioProcessor* processor, const juce::String& parameterId, float value)
{
    if (processor != nullptr)
    {
        for (auto* parameter : processor->getParameters())
        {
            const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || ranged->paramID != parameterId)
                continue;

            const auto& range = ranged->getNormalisableRange();
            if (! (range.interval > 0.0f))
                return formatTrimmedNumber ((double) value);

            const float snapped = range.snapToLegalValue (value);
            // Legal values are the start plus whole intervals, so both matter: start 0.25 with
            // interval 0.5 needs two decimals, as in 0.75.
            const int intervalDecimals = countDecimals ((double) range.interval);
            const int startDecimals = countDecimals ((double) range.start);
            if (intervalDecimals < 0 || startDecimals < 0)
                return formatTrimmedNumber ((double) snapped);
            return formatFixedNumber ((double) snapped, juce::jmax (intervalDecimals, startDecimals));
        }
    }

    return formatShortestNumber ((double) value);
}
}
