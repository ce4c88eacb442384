#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The value texts of a preset file's PARAM elements. Pure, any thread.
namespace q85p
{
    /** The decimals a value needs, 0 to 6, found by scaling by powers of ten; -1 when six
        are not enough. */
    int countDecimals (double x) noexcept;

    /** The value rounded to n decimals as fixed-point text (never "-0"); n = 0 gives an
        integer without a decimal point. */
    juce::String formatFixedNumber (double x, int numDecimals);

    /** formatFixedNumber (x, 6) without its trailing zeros and a trailing ".". */
    juce::String formatTrimmedNumber (double x);

    /** The shortest text that reads back as the same double (whole numbers keep one decimal:
        1 is "1.0"). */
    juce::String formatShortestNumber (double x);

    /** The stored text of a parameter value. With a processor that has a ranged parameter of
        exactly this ID, the value is snapped to the range and written with the decimals of
        its interval and start; otherwise (no processor, no such parameter) the shortest
        round-trip text of the value widened to double. */
    juce::String formatParameterValue (const juce::AudioProcessor* processor,
                                       const juce::String& parameterId, float value);
}
