#pragma once

#include "HostTrial.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace q85host
{
    /** The plug-in's own parameters in host order. JUCE's LV2 hosting adds a host-side "Bypass"
        for the plug-in's lv2:enabled port; that one belongs to the host and is left out. */
    juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance, Format format);

    /** The plug-in's own parameter of this name, or null. */
    juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& instance, Format format,
                                                        const juce::String& name);

    /** A new instance with this layout in and out (stereo is where every instance starts);
        null, with a failed check, when either cannot be had. */
    std::unique_ptr<juce::AudioPluginInstance> createInstanceWithLayout (TrialContext& context, const juce::AudioChannelSet& layout,
                                                                         double sampleRate, int blockSize);

    /** Prepares the instance for playback at this rate and largest block size. */
    void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

    /** A new instance, prepared; null (with a failed check) when none could be made. */
    std::unique_ptr<juce::AudioPluginInstance> createPreparedInstance (TrialContext& context, double sampleRate, int blockSize);

    /** Runs a number of silent blocks, e.g. to let parameter changes and latency reports through. */
    void processSilence (juce::AudioPluginInstance& instance, int numBlocks, int blockSize);

    /** Runs the audio through the instance in place, block by block (the last one may be short). */
    template <typename Sample>
    void processInBlocks (juce::AudioPluginInstance& instance, juce::AudioBuffer<Sample>& audio, int blockSize)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
            juce::AudioBuffer<Sample> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            midi.clear();
            instance.processBlock (block, midi);
        }
    }

    /** The number of samples that are NaN or infinite. */
    template <typename Sample>
    int countNonFinite (const juce::AudioBuffer<Sample>& buffer)
    {
        int count = 0;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    ++count;
        return count;
    }
}
