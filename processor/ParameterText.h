#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The texts hosts show for parameter values, and the rules that turn typed text into values.
// They read only their arguments (and, for the float guard, an atomic raw value), so any
// thread may call them.
namespace q85p
{
    using ValueTextFunction = std::function<juce::String (float value, int maximumLength)>;
    using TextValueFunction = std::function<float (const juce::String& text)>;

    juce::String driveText (float value, int maximumLength);   // "4.5 dB"
    juce::String flavorText (float value, int maximumLength);  // "0", "1", "2"
    juce::String trimText (float value, int maximumLength);    // "-3.5"; 0 gives "0.0"
    juce::String onOffText (float value, int maximumLength);   // "ON" above 0.5, else "OFF"

    float plainNumber (const juce::String& text);  // the leading decimal number, 0 when none
    float trimNumber (const juce::String& text);   // |plainNumber|: "-3.5" and "3.5" give 3.5
    float boolNumber (const juce::String& text);   // plainNumber of the whole text

    /** Text without blanks, lower-cased: the form typed text is matched in. */
    juce::String matchForm (const juce::String& text);

    struct FloatTextRule
    {
        float start = 0.0f, end = 1.0f, interval = 0.0f;
        ValueTextFunction valueText;
        TextValueFunction textToValue;
        const std::atomic<float>* rawValue = nullptr;
    };

    /** Typed text to a plain float value: step match, the given parser, then the guard that
        keeps the current value for blank text or a non-finite result. */
    float parseFloatText (const FloatTextRule& rule, const juce::String& text);

    /** Typed text to a bool: "on"/"off" (as the value texts spell them), else a number not 0. */
    bool parseBoolText (const ValueTextFunction& valueText, const TextValueFunction& textToValue,
                        const juce::String& text);
}
