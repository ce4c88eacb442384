#include "TrialSupport.h"

namespace q85host
{
    juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance, Format format)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* parameter : instance.getParameters())
            if (format != Format::lv2 || parameter != instance.getBypassParameter())
                result.add (parameter);
        return result;
    }

    juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& instance, Format format,
                                                        const juce::String& name)
    {
        for (auto* parameter : pluginParameters (instance, format))
            if (parameter->getName (256) == name)
                return parameter;
        return nullptr;
    }

    void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
    }

    void processSilence (juce::AudioPluginInstance& instance, int numBlocks, int blockSize)
    {
        const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
        }
    }
}
