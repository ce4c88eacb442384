/*
 * Wraps one loaded plug-in so that a trial can drive it as a host would and count the heap
 * allocations made inside processBlock. create() loads the instance, points the allocation watch
 * at its binary and looks up the controls; layout and precision are chosen next, prepare() sizes
 * the buffers, and render() may then be called until release(). Audio passes through render() as
 * doubles, narrowed to float and widened again unless the instance runs in double precision. The
 * channel count from updateChannels() sets the width of a render, so a layout change calls for a
 * new prepare().
 */
#include "HostedInstance.h"

#include "AllocationWatch.h"
#include "tests/host/PluginUnderTest.h"
#include "tests/host/TrialSupport.h"
#include "tests/support/MainBuses.h"

namespace q85validate
{
    std::unique_ptr<HostedInstance> HostedInstance::create (TrialContext& context, double sampleRate, int blockSize)
    {
        auto loaded = context.createInstance (sampleRate, blockSize);
        if (loaded == nullptr)
            return nullptr;

        // The plug-in's binary may have been loaded anew for this instance.
        for (const auto& entry : juce::RangedDirectoryIterator (context.plugin.getBundle(), true, "*.so"))
        {
            // The leading slash makes the ending match a whole file name: "/gain.so" does not
            // match a path ending in "/mygain.so". The first library found in the bundle is taken
            // as the plug-in.
            AllocationWatch::watchModule ("/" + entry.getFile().getFileName().toStdString());
            break;
        }

        std::unique_ptr<HostedInstance> hosted (new HostedInstance (context, std::move (loaded)));
        // Offline unless a trial asks for real time: a real-time block that comes late restarts
        // the path, and a busy machine must not decide what a render is checked against.
        hosted->setOffline (true);
        // On failure `hosted` is destroyed here while still unprepared, so its destructor frees
        // the plug-in without calling releaseResources().
        if (! context.check (hosted->knobs.complete(), "the instance lacks one of Drive, Flavor, Trim, Match or the host bypass"))
            return nullptr;
        return hosted;
    }

    HostedInstance::HostedInstance (TrialContext& contextToUse, std::unique_ptr<juce::AudioPluginInstance> loaded)
        : context (contextToUse), instance (std::move (loaded))
    {
        const auto format = context.getFormat();
        knobs.all = q85host::pluginParameters (*instance, format);
        knobs.drive = q85host::findParameterByName (*instance, format, "Drive");
        knobs.flavor = q85host::findParameterByName (*instance, format, "Flavor");
        knobs.trim = q85host::findParameterByName (*instance, format, "Trim");
        knobs.match = q85host::findParameterByName (*instance, format, "Match");
        knobs.bypass = instance->getBypassParameter();
        updateChannels();
    }

    HostedInstance::~HostedInstance()
    {
        // release() clears the flag, so an instance its trial has already released is not released
        // twice.
        if (prepared)
            instance->releaseResources();
        // Frees the plug-in before the other members; by declaration order the buffers would go
        // first.
        instance.reset();
    }

    bool HostedInstance::setLayout (const juce::AudioChannelSet& layout)
    {
        const bool accepted = instance->setBusesLayout (q85test::mainBuses (layout));
        // Read back even after a refusal, so the counts follow what the instance has, not what was
        // asked for. The buffers keep their old size until prepare().
        updateChannels();
        return accepted;
    }

    void HostedInstance::setDoublePrecision (bool shouldUseDouble)
    {
        // Falls back to single precision when the plug-in has no double path; render() and
        // roundToPrecision() go by this stored result, not by the request.
        doublePrecision = shouldUseDouble && instance->supportsDoublePrecisionProcessing();
        instance->setProcessingPrecision (doublePrecision ? juce::AudioProcessor::doublePrecision
                                                          : juce::AudioProcessor::singlePrecision);
    }

    void HostedInstance::setOffline (bool shouldRenderOffline)
    {
        instance->setNonRealtime (shouldRenderOffline);
    }

    void HostedInstance::updateChannels()
    {
        // The wider side counts because processBlock works in place on one buffer for input and
        // output. Channels are main unless the input layout marks them as LFE: 5.1 gives six flags
        // with only index 3 false.
        numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        isMain.assign ((size_t) numChannels, true);
        if (auto* bus = instance->getBus (true, 0))
        {
            const auto layout = bus->getCurrentLayout();
            for (int ch = 0; ch < juce::jmin (numChannels, layout.size()); ++ch)
            {
                const auto type = layout.getTypeOfChannel (ch);
                if (type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2)
                    isMain[(size_t) ch] = false;
            }
        }
    }

    juce::String HostedInstance::layoutName() const
    {
        if (auto* bus = instance->getBus (true, 0))
            return bus->getCurrentLayout().getDescription();
        return "no bus";
    }

    void HostedInstance::prepare (double sampleRate, int blockSize, int largestBlock)
    {
        rate = sampleRate;
        preparedBlock = blockSize;
        updateChannels();
        // A `largestBlock` of 0 means blockSize: (480, 0) gives room for 480 samples, (480, 1024)
        // for 1024. The plug-in itself is told only blockSize.
        const auto largest = juce::jmax (blockSize, largestBlock, 1);
        floatBuffer.setSize (numChannels, largest, false, true, false);
        doubleBuffer.setSize (numChannels, largest, false, true, false);
        midi.ensureSize (256);
        // The hosted instance records rate and size itself; setting them first would make a VST3
        // instance that is still active skip the new prepare as a repeat of the old one.
        instance->prepareToPlay (sampleRate, blockSize);
        prepared = true;
    }

    void HostedInstance::release()
    {
        instance->releaseResources();
        prepared = false;
    }

    void HostedInstance::set (juce::AudioProcessorParameter* parameter, float normalisedValue)
    {
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (normalisedValue);
    }

    void HostedInstance::roundToPrecision (juce::AudioBuffer<double>& audio, int n) const noexcept
    {
        // In double precision the plug-in sees the samples unchanged. Otherwise the round trip
        // matches the narrowing in render(): 0.1 becomes about 0.1000000015.
        if (doublePrecision)
            return;
        for (int ch = 0; ch < juce::jmin (numChannels, audio.getNumChannels()); ++ch)
        {
            double* x = audio.getWritePointer (ch);
            for (int k = 0; k < n; ++k)
                x[k] = (double) (float) x[k];
        }
    }

    long HostedInstance::render (juce::AudioBuffer<double>& audio, int n)
    {
        jassert (n <= floatBuffer.getNumSamples() && audio.getNumChannels() >= numChannels);
        long allocations = 0;
        midi.clear();

        if (doublePrecision)
        {
            juce::AudioBuffer<double> view (audio.getArrayOfWritePointers(), numChannels, 0, n);
            {
                // The lock is taken before the watch is armed and freed after it is disarmed, so
                // waiting for it stays outside the count.
                const juce::ScopedLock lock (instance->getCallbackLock());
                const ScopedAllocationWatch watch (allocations);
                instance->processBlock (view, midi);
            }
            // The count is written by the watch's destructor, so the return must stay outside its
            // scope; inside, it would read the initial 0.
            return allocations;
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* in = audio.getReadPointer (ch);
            float* out = floatBuffer.getWritePointer (ch);
            for (int k = 0; k < n; ++k)
                out[k] = (float) in[k];
        }

        {
            juce::AudioBuffer<float> view (floatBuffer.getArrayOfWritePointers(), numChannels, 0, n);
            const juce::ScopedLock lock (instance->getCallbackLock());
            const ScopedAllocationWatch watch (allocations);
            instance->processBlock (view, midi);
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* in = floatBuffer.getReadPointer (ch);
            double* out = audio.getWritePointer (ch);
            for (int k = 0; k < n; ++k)
                out[k] = (double) in[k];
        }
        return allocations;
    }
}
