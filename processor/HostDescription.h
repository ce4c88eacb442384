#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// What the plug-in tells a host that scans it: the identity table and the stem formats (channel
// layouts) it offers. The description comes from a temporary processor built under the host's
// wrapper type, exactly as a scanning host does it.
namespace q85p
{
    struct StemFormat
    {
        juce::String name;
        juce::AudioChannelSet channels;
    };

    /** Every stem format a host may offer, mono through 9.1.6, including ones the plug-in refuses. */
    const std::vector<StemFormat>& hostStemFormats();

    struct EffectDescription
    {
        juce::String effectIdentifier;
        juce::String manufacturerName;
        juce::StringArray packageNames;
        int packageVersion = 0;
        juce::String effectName;
        int category = 0;
        juce::String manufacturerId;
        juce::String productId;
        juce::StringArray componentStemFormats; // the stem formats accepted as input and output
    };

    /** Builds a temporary processor under the scanning host's wrapper type, asks it which stem
        formats it accepts, and deletes it again. */
    EffectDescription describeEffect();
}
