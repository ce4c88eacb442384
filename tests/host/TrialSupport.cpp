/*
 * Sets up plug-in instances for the host trials and drives them with silence. Instances come from
 * the trial context; a layout other than stereo is applied before the instance is handed back, and
 * that path leaves preparing to the caller. Parameter lookup by name goes through the filtered
 * list, so both agree on which parameters count.
 */
#include "TrialSupport.h"

#include "tests/support/MainBuses.h"

namespace q85host
{
    juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance, Format format)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        // Only LV2 drops the bypass parameter; where an instance reports none, the null matches no
        // entry and the list stays whole.
        for (auto* parameter : instance.getParameters())
            if (format != Format::lv2 || parameter != instance.getBypassParameter())
                result.add (parameter);
        return result;
    }

    juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& instance, Format format,
                                                        const juce::String& name)
    {
        // The first match in host order wins if two parameters share a name.
        for (auto* parameter : pluginParameters (instance, format))
            if (parameter->getName (256) == name)
                return parameter;
        return nullptr;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstanceWithLayout (TrialContext& context, const juce::AudioChannelSet& layout,
                                                                         double sampleRate, int blockSize)
    {
        auto instance = context.createInstance (sampleRate, blockSize);
        if (instance == nullptr)
            return nullptr;
        if (layout != juce::AudioChannelSet::stereo()
            && ! context.check (instance->setBusesLayout (q85test::mainBuses (layout)),
                                "the plug-in refused " + layout.getDescription() + " in and out"))
            return nullptr;
        return instance;
    }

    void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        // Rate and block size are stored first, so the plug-in can already query them inside
        // prepareToPlay.
        instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
    }

    std::unique_ptr<juce::AudioPluginInstance> createPreparedInstance (TrialContext& context, double sampleRate, int blockSize)
    {
        auto instance = context.createInstance (sampleRate, blockSize);
        if (instance != nullptr)
            prepare (*instance, sampleRate, blockSize);
        return instance;
    }

    void processSilence (juce::AudioPluginInstance& instance, int numBlocks, int blockSize)
    {
        // Input and output share one buffer, so it needs the larger count: 1 in and 2 out gives 2
        // channels.
        const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < numBlocks; ++block)
        {
            // The previous block's output is still in the buffer and would otherwise be fed back
            // as input.
            buffer.clear();
            instance.processBlock (buffer, midi);
        }
    }
}
