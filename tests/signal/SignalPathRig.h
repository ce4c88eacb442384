#pragma once

// The signal path driven the way the processor drives it, and what the signal-path tests render
// through: signals, and renders in host blocks of any size.

#include "shared/ParameterIds.h"
#include "shared/ParameterRanges.h"
#include "signal/SignalPath.h"
#include "support/AcceptedLayouts.h"

#include "support/OutputWatch.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestNoise.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace signaltest
{
    namespace ids = q85p::ids;
    constexpr int latency = 3;
    using q85test::OutputWatch;
    using q85test::publishedCeiling;
    using q85test::publishedFloatCeiling;

    /** A signal path with the host's view of it: the five parameters, whose values reach the
        path's raw values exactly as the value-tree state's listener delivers them (snapped to
        the range, and only when they change), and the context every block is rendered with. */
    class Rig
    {
    public:
        Rig (const juce::AudioChannelSet& layout, double rate)
            : busLayout (layout)
        {
            context.sampleRate = rate;
            context.inputChannels = context.outputChannels = layout.size();
            for (const auto& [id, range] : ranges())
                values[id] = defaultOf (id);
        }

        /** A host parameter moved to this plain value. */
        void set (const char* id, float plain)
        {
            const auto& range = ranges().at (id);
            auto toNormalised = [&range] (float v) { return range.convertTo0to1 (range.snapToLegalValue (v)); };
            auto toPlain = [&range] (float v) { return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, v))); };
            const float stored = toPlain (toNormalised (plain));
            const float delivered = toPlain (toNormalised (stored));
            if (delivered == values[id] && heard.count (id) != 0)
                return;   // the listener hears a parameter again only when its value changed
            values[id] = delivered;
            heard.insert (id);
            deliver (id, delivered);
        }

        /** As the processor's prepareToPlay: every raw value taken again (MATCH re-evaluated),
            then the path prepared for the layout. */
        void prepare (double rate, int blockSize)
        {
            context.sampleRate = rate;
            for (const auto& [id, value] : values)
                deliver (id, value);
            path.prepare (q85p::SignalPath::Setup::forLayout (rate, blockSize, busLayout));
        }

        template <typename Sample>
        void process (juce::AudioBuffer<Sample>& block) { path.process (block, context); }

        template <typename Sample>
        void processBypassed (juce::AudioBuffer<Sample>& block) { path.processBypassed (block, context); }

        q85p::SignalPath path;
        q85p::SignalPath::BlockContext context;

    private:
        static const std::map<std::string, juce::NormalisableRange<float>>& ranges()
        {
            static const std::map<std::string, juce::NormalisableRange<float>> table {
                { ids::drive, q85p::ranges::drive() }, { ids::flavor, q85p::ranges::flavor() },
                { ids::trim, q85p::ranges::trim() },
                { ids::bypass, { 0.0f, 1.0f, 1.0f } }, { ids::match, { 0.0f, 1.0f, 1.0f } },
            };
            return table;
        }

        static float defaultOf (const std::string& id) { return id == ids::flavor ? 1.0f : 0.0f; }

        void deliver (const std::string& id, float value)
        {
            if (id == ids::drive)       path.raw.drive.exchange (value);
            else if (id == ids::flavor) path.raw.flavor.exchange (value);
            else if (id == ids::trim)   path.raw.trim.exchange (value);
            else if (id == ids::bypass) path.raw.bypass.exchange (value);
            else if (id == ids::match)  path.switchMatch (value);
        }

        juce::AudioChannelSet busLayout;
        std::map<std::string, float> values;
        std::set<std::string> heard;
    };

    inline void set (Rig& rig, const char* id, float plain) { rig.set (id, plain); }

    /** A path on the layout (in and out), parameters set, prepared. */
    inline std::unique_ptr<Rig> makeRig (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo(),
                                         double rate = 48000.0, int blockSize = 512,
                                         std::function<void (Rig&)> configure = {})
    {
        auto rig = std::make_unique<Rig> (layout, rate);
        if (configure)
            configure (*rig);
        rig->prepare (rate, blockSize);
        return rig;
    }

    using q85test::noise;

    inline juce::AudioBuffer<double> sine (int channels, int samples, double amplitude, double cyclesPerSample)
    {
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < samples; ++k)
                b.setSample (ch, k, (double) (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * cyclesPerSample * k + ch)));
        return b;
    }

    /** Renders in place in host blocks of the given sizes (cycled); `between` runs before each block. */
    template <typename Sample>
    void render (Rig& rig, juce::AudioBuffer<Sample>& audio, std::vector<int> blockSizes,
                 const std::function<void (int blockIndex, int start)>& between = {})
    {
        int index = 0;
        for (int start = 0; start < audio.getNumSamples(); ++index)
        {
            const int size = juce::jmin (blockSizes[(size_t) index % blockSizes.size()], audio.getNumSamples() - start);
            if (between)
                between (index, start);
            juce::AudioBuffer<Sample> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, size);
            rig.process (block);
            start += size;
        }
    }

    template <typename Sample>
    juce::AudioBuffer<Sample> rendered (Rig& rig, const juce::AudioBuffer<double>& input, std::vector<int> blockSizes,
                                        const std::function<void (int, int)>& between = {})
    {
        juce::AudioBuffer<Sample> audio;
        audio.makeCopyOf (input);
        render (rig, audio, std::move (blockSizes), between);
        return audio;
    }

    /** The first sample where two buffers differ, or -1. */
    template <typename A, typename B>
    int firstDifference (const juce::AudioBuffer<A>& a, const juce::AudioBuffer<B>& b, int channel, int from = 0)
    {
        for (int k = from; k < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++k)
            if ((double) a.getSample (channel, k) != (double) b.getSample (channel, k))
                return k;
        return -1;
    }

    inline bool allFinite (const juce::AudioBuffer<double>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int k = 0; k < b.getNumSamples(); ++k)
                if (! std::isfinite (b.getSample (ch, k)))
                    return false;
        return true;
    }

    using q85test::ScriptedPlayHead;
    using q85test::sixteenWithTwoLfe;
}
