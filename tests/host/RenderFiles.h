#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace q85host
{
    /** A test signal: a different sine on every channel at -6 dBFS, with a short silent gap in
        the middle, so a later comparison can see per-channel routing and the latency. */
    juce::AudioBuffer<float> makeTestSignal (int numChannels, double sampleRate, int numSamples);

    /** Writes a 32-bit float WAV file with the channel layout in its header; false with a reason. */
    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   const juce::AudioChannelSet& layout, juce::String& error);

    struct WavContents
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
    };

    /** Reads a whole WAV file back, or nothing when it cannot be read. */
    std::optional<WavContents> readWav (const juce::File& file);
}
