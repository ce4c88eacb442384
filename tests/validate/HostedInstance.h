#pragma once

#include "ValidationTrial.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace q85validate
{
    /** The five controls the trials move, found by the names the plug-in gives them. `bypass`
        is the host's own bypass control: in VST3 the plug-in's Bypass parameter itself, in LV2
        the lv2:enabled port, which the plug-in's LV2 wrapper copies into its Bypass parameter
        at every run (so the plug-in's own Bypass cannot be set apart from it there). */
    struct Controls
    {
        juce::AudioProcessorParameter* drive = nullptr;
        juce::AudioProcessorParameter* flavor = nullptr;
        juce::AudioProcessorParameter* trim = nullptr;
        juce::AudioProcessorParameter* match = nullptr;
        juce::AudioProcessorParameter* bypass = nullptr;

        /** Every parameter of the plug-in's own, in host order (without LV2's host bypass). */
        juce::Array<juce::AudioProcessorParameter*> all;

        bool complete() const noexcept { return drive && flavor && trim && match && bypass; }
    };

    /** A loaded instance driven the way a host drives it: a layout, a rate and a block size,
        the processing precision and the offline flag, a play head, and render calls made with
        the callback lock held and the allocation watch armed around processBlock. */
    class HostedInstance
    {
    public:
        /** A new instance, or null after recording why; the controls are looked up too. */
        static std::unique_ptr<HostedInstance> create (TrialContext& context, double sampleRate = 48000.0, int blockSize = 512);

        ~HostedInstance();

        juce::AudioPluginInstance& get() noexcept { return *instance; }
        const Controls& controls() const noexcept { return knobs; }

        /** Message thread: the same layout in and out; false when refused. */
        bool setLayout (const juce::AudioChannelSet& layout);

        /** Message thread: the precision and offline flag for the next prepare. */
        void setDoublePrecision (bool shouldUseDouble);
        void setOffline (bool shouldRenderOffline);
        bool usesDoublePrecision() const noexcept { return doublePrecision; }

        /** Prepares for this rate and block size; renders may be up to `largestBlock` long. */
        void prepare (double sampleRate, int blockSize, int largestBlock = 0);
        void release();

        double getSampleRate() const noexcept { return rate; }
        int getPreparedBlockSize() const noexcept { return preparedBlock; }
        int getNumChannels() const noexcept { return numChannels; }

        /** True for the channels of the main bus that are not LFE channels. */
        const std::vector<bool>& mainChannels() const noexcept { return isMain; }
        juce::String layoutName() const;

        /** Renders the first n samples of `audio` in place (double samples; converted to float
            and back when the instance runs in single precision). Returns the number of heap
            allocations made on this thread inside processBlock. */
        long render (juce::AudioBuffer<double>& audio, int n);

        /** What the plug-in will see of these samples: rounded to float in single precision. */
        void roundToPrecision (juce::AudioBuffer<double>& audio, int n) const noexcept;

        /** Sets a control from the host side. */
        static void set (juce::AudioProcessorParameter* parameter, float normalisedValue);

        /** Reads the channel count and the LFE channels again after a layout change made
            through the instance itself. */
        void refreshChannels() { updateChannels(); }

    private:
        HostedInstance (TrialContext& context, std::unique_ptr<juce::AudioPluginInstance> loaded);
        void updateChannels();

        TrialContext& context;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        Controls knobs;
        bool doublePrecision = false;
        double rate = 48000.0;
        int preparedBlock = 512;
        int numChannels = 2;
        std::vector<bool> isMain;
        juce::AudioBuffer<float> floatBuffer;
        juce::AudioBuffer<double> doubleBuffer;
        juce::MidiBuffer midi;
        bool prepared = false;
    };
}
