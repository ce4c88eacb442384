#pragma once

#include <juce_core/juce_core.h>

// The plain ranges of the continuous parameters: the host parameters are made with them, and
// the signal path glides DRIVE and TRIM along the same normalised ranges.
namespace q85p::ranges
{
    /** DRIVE: 0 to 18 dB in steps of 0.1, skewed so that the middle of the range is 6 dB. */
    inline juce::NormalisableRange<float> drive() { return { 0.0f, 18.0f, 0.1f, 0.465f, false }; }

    /** FLAVOR: the indices 0, 1 and 2. */
    inline juce::NormalisableRange<float> flavor() { return { 0.0f, 2.0f, 1.0f, 1.0f, false }; }

    /** TRIM: 0 to 30 dB of attenuation in steps of 0.1. */
    inline juce::NormalisableRange<float> trim() { return { 0.0f, 30.0f, 0.1f, 1.0f, false }; }
}
