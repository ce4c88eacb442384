#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace q85test
{
    /** The layout a host asks a plug-in for: one main input bus and one main output bus. */
    inline juce::AudioProcessor::BusesLayout mainBuses (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (input);
        buses.outputBuses.add (output);
        return buses;
    }

    /** The same channel set in and out. */
    inline juce::AudioProcessor::BusesLayout mainBuses (const juce::AudioChannelSet& inAndOut)
    {
        return mainBuses (inAndOut, inAndOut);
    }
}
