/*
 * Turns parameter values into the text a host shows, and typed text back into values. Float input
 * is compared with the texts of the parameter's own steps, then handed to a number parser, and
 * last checked by a guard. Bool input is compared with its on and off texts before it is read as a
 * number. Both comparisons use matchForm, so blanks and case don't count.
 */
#include "processor/ParameterText.h"

#include "shared/NumberText.h"

#include <cmath>

namespace q85p
{
juce::String driveText (float value, int)
{
    return juce::String (value, 1) + " dB";
}

juce::String flavorText (float value, int)
{
    return juce::String (static_cast<int> (value));
}

// The sign is flipped for display: a stored 3.5 shows as "-3.5". trimNumber drops the sign again,
// so "-3.5" and "3.5" both give 3.5.
juce::String trimText (float value, int)
{
    const float shown = -value;
    return juce::String (shown == 0.0f ? 0.0f : shown, 1); // never "-0.0"
}

juce::String onOffText (float value, int)
{
    return value > 0.5f ? "ON" : "OFF";
}

float plainNumber (const juce::String& text)
{
    return static_cast<float> (readNumberText (text));
}

float trimNumber (const juce::String& text)
{
    return std::abs (plainNumber (text));
}

float boolNumber (const juce::String& text)
{
    return plainNumber (text);
}

juce::String matchForm (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n").toLowerCase();
}

float parseFloatText (const FloatTextRule& rule, const juce::String& text)
{
    float result = 0.0f;
    bool matched = false;

    const float span = rule.end - rule.start;
    // The limit of 64 intervals keeps the loop at 65 texts or fewer.
    if (rule.valueText != nullptr && rule.interval > 0.0f && span / rule.interval <= 64.0f)
    {
        const auto typed = matchForm (text);
        const int steps = juce::roundToInt (span / rule.interval);
        int matches = 0;
        float matchedValue = 0.0f;

        for (int i = 0; i <= steps; ++i)
        {
            // The cap matters when the interval does not divide the span: 0 to 1 by 0.35 rounds to
            // 3 steps, and the last would land on 1.05.
            const float v = juce::jmin (rule.start + static_cast<float> (i) * rule.interval, rule.end);
            if (matchForm (rule.valueText (v, 1024)) == typed)
            {
                ++matches;
                matchedValue = v;
            }
        }

        // If two steps print the same text the input is ambiguous, so the parser below decides.
        if (matches == 1)
        {
            result = matchedValue;
            matched = true;
        }
    }

    if (! matched)
        result = rule.textToValue != nullptr ? rule.textToValue (text) : plainNumber (text);

    if (text.trim().isEmpty() || ! std::isfinite (result))
    {
        const float current = rule.rawValue != nullptr ? rule.rawValue->load (std::memory_order_relaxed) : 0.0f;
        result = std::isfinite (current) ? current : 0.0f;
    }

    return result;
}

bool parseBoolText (const ValueTextFunction& valueText, const TextValueFunction& textToValue,
                    const juce::String& text)
{
    const auto typed = matchForm (text);

    if (valueText != nullptr)
    {
        const auto onText = matchForm (valueText (1.0f, 1024));
        const auto offText = matchForm (valueText (0.0f, 1024));

        // Equal texts cannot tell on from off; the input is then read as a number.
        if (onText != offText)
        {
            if (typed == onText)  return true;
            if (typed == offText) return false;
        }
    }

    const float number = textToValue != nullptr ? textToValue (text) : boolNumber (text);
    return number != 0.0f; // NaN compares unequal, so it counts as on
}
}
