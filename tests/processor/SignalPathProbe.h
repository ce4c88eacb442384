/*
 * Lets a test build a processor, feed it known input and see both the output and the internal
 * state. The usual path is makeProcessor, then noise or sine, then render or rendered with chosen
 * block sizes, then firstDifference or allFinite on the result. The processor carries its state
 * from one render to the next, so a comparison of two block splittings needs a new processor for
 * each. SignalPathProbe can be read from the callback between blocks to follow a fade as it runs.
 */
#pragma once

// What the signal-path tests look at inside PluginProcessor, and the small rig they render
// through: a processor on a layout, signals, and renders in host blocks of any size.

#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// The scalar getters return a copy of the moment, while smoother, clipper and roles return
// references into the processor and must not outlive it. No lock is taken.
struct SignalPathProbe
{
    static double mixPosition (const PluginProcessor& p)      { return p.mixPosition; }
    static bool fadeActive (const PluginProcessor& p)         { return p.fadeActive; }
    static bool fadeFromDry (const PluginProcessor& p)        { return p.fadeFromDry; }
    static int fadeLength (const PluginProcessor& p)          { return p.fadeLength; }
    static int fadeCounter (const PluginProcessor& p)         { return p.fadeCounter; }
    static int preparedBlockSize (const PluginProcessor& p)   { return p.preparedBlockSize; }
    static double processRate (const PluginProcessor& p)      { return p.processRate; }
    static bool bypassSettled (const PluginProcessor& p)      { return p.bypassSettled; }
    static bool metersActive (const PluginProcessor& p)       { return p.metersActive; }
    static const q85p::GainSmoother& smoother (const PluginProcessor& p)         { return p.gainSmoother; }
    static const q85p::StabilizingClipper& clipper (const PluginProcessor& p)    { return p.clipper; }
    static const q85p::ChannelRoles& roles (const PluginProcessor& p)            { return p.channelRoles; }
    static int firstLfeChannel (const PluginProcessor& p)     { return p.firstLfeChannel; }
    static bool hasHeight (const PluginProcessor& p)          { return p.hasHeight; }
    static bool moreThanFourChannels (const PluginProcessor& p) { return p.moreThanFourChannels; }
    // Only the pointer is stored, so the tap has to live until it is replaced or the last render
    // is done.
    static void setTap (PluginProcessor& p, PluginProcessor::SubBlockTap* tap) { p.subBlockTap = tap; }
};

namespace signaltest
{
    namespace ids = q85p::ids;
    constexpr int latency = 3;

    inline void set (PluginProcessor& p, const char* id, float plain)
    {
        auto* param = p.valueTreeState.getParameter (id);
        // An unknown id ends set here, before the null pointer is used, and the calling test
        // carries on with a recorded failure.
        ASSERT_NE (param, nullptr) << id;
        // The host call expects a value from 0 to 1, so the plain value, such as 12 for drive, is
        // converted first.
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    /** A processor on the layout (in and out), parameters set, prepared. */
    inline std::unique_ptr<PluginProcessor> makeProcessor (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo(),
                                                           double rate = 48000.0, int blockSize = 512,
                                                           std::function<void (PluginProcessor&)> configure = {})
    {
        auto p = std::make_unique<PluginProcessor>();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has to return the processor.
        EXPECT_TRUE (p->setBusesLayout (buses)) << layout.getDescription();
        // Running this before the prepare means prepareToPlay already sees the chosen parameters,
        // so they are not changes made during the render.
        if (configure)
            configure (*p);
        p->setRateAndBufferSizeDetails (rate, blockSize);   // as every host does before the prepare
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    /** Deterministic noise, float-valued so that both entries see the same samples. */
    inline juce::AudioBuffer<double> noise (int channels, int samples, double amplitude, int seed = 1)
    {
        // One generator runs through channel 0 and on into channel 1, so the channels differ. With
        // the same seed, another length keeps the start of channel 0 but changes the later
        // channels.
        juce::Random random (seed);
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < samples; ++k)
                b.setSample (ch, k, (double) (float) (amplitude * (2.0 * random.nextDouble() - 1.0)));
        return b;
    }

    // Frequency is given relative to the rate: 1000 Hz at 48 kHz is 1/48, about 0.0208. Each
    // channel starts one radian after the previous one, so swapped channels can be told apart.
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
    void render (PluginProcessor& p, juce::AudioBuffer<Sample>& audio, std::vector<int> blockSizes,
                 const std::function<void (int blockIndex, int start)>& between = {})
    {
        juce::MidiBuffer midi;
        int index = 0;
        for (int start = 0; start < audio.getNumSamples(); ++index)
        {
            // The last block is cut to what remains: 1000 samples with sizes 512 and 100 render as
            // 512, 100 and 388. The list needs at least one positive size, or the loop cannot
            // advance.
            const int size = juce::jmin (blockSizes[(size_t) index % blockSizes.size()], audio.getNumSamples() - start);
            if (between)
                between (index, start);
            // This buffer refers to the memory of audio from start onwards and copies nothing, so
            // the output lands in the caller's buffer.
            juce::AudioBuffer<Sample> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, size);
            p.processBlock (block, midi);
            start += size;
        }
    }

    // Sample cannot be deduced, so the caller names it, as in rendered<float>. The input stays
    // unchanged, and converting noise or sine to float loses nothing.
    template <typename Sample>
    juce::AudioBuffer<Sample> rendered (PluginProcessor& p, const juce::AudioBuffer<double>& input, std::vector<int> blockSizes,
                                        const std::function<void (int, int)>& between = {})
    {
        juce::AudioBuffer<Sample> audio;
        audio.makeCopyOf (input);
        render (p, audio, std::move (blockSizes), between);
        return audio;
    }

    /** The first sample where two buffers differ, or -1. */
    template <typename A, typename B>
    int firstDifference (const juce::AudioBuffer<A>& a, const juce::AudioBuffer<B>& b, int channel, int from = 0)
    {
        // The comparison is exact, with floats widened to double without rounding. NaN counts as a
        // difference even against NaN, and samples beyond the shorter buffer are ignored.
        for (int k = from; k < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++k)
            if ((double) a.getSample (channel, k) != (double) b.getSample (channel, k))
                return k;
        return -1;
    }

    // Both NaN and infinity fail the check; an empty buffer passes.
    inline bool allFinite (const juce::AudioBuffer<double>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int k = 0; k < b.getNumSamples(); ++k)
                if (! std::isfinite (b.getSample (ch, k)))
                    return false;
        return true;
    }

    /** A play head that reports what the test says. */
    struct ScriptedPlayHead : juce::AudioPlayHead
    {
        // False imitates a host that gives no position at all, which is not the same as a position
        // with unset fields.
        bool hasPosition = true;
        // Copied out on each call, so a test can change it between blocks.
        juce::AudioPlayHead::PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            return info;
        }
    };

    /** A 16-channel layout with a second LFE channel in place of the right wide channel. */
    inline juce::AudioChannelSet sixteenWithTwoLfe()
    {
        using S = juce::AudioChannelSet;
        // AudioChannelSet stores a set, not a sequence, so the order written here does not decide
        // which buffer index a channel gets.
        return S::channelSetWithChannels ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide,
                                            S::leftSurroundRear, S::rightSurroundRear, S::wideLeft, S::LFE2,
                                            S::topFrontLeft, S::topFrontRight, S::topSideLeft, S::topSideRight,
                                            S::topRearLeft, S::topRearRight });
    }
}
