#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "signal/ChannelRoles.h"
#include "signal/DryDelay.h"
#include "signal/GainRamp.h"
#include "signal/GainSmoother.h"
#include "signal/LfeDelay.h"
#include "signal/MeterReadouts.h"
#include "signal/Oversampler.h"
#include "signal/SignalMeters.h"
#include "signal/StabilizingClipper.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace q85p
{
    /** The whole audio path of one instance, from the host's block to the output samples:
        the cutting into chunks and sub-blocks, the stages of a sub-block in their fixed order,
        the dry and LFE side paths, the MATCH and BYPASS crossfade, the resets after breaks in
        the stream with their fade-in, and the meters with the readouts they publish.

        prepare allocates (a host control thread, or the audio thread when the host enlarges
        the block); process and reset run on the audio thread, allocation- and lock-free; the
        requests and the raw values may be written from any thread. */
    class SignalPath
    {
    public:
        SignalPath();

        /** What prepare sizes the path for. */
        struct Setup
        {
            double sampleRate = 44100.0;     // the host's rate; an unusable one falls back to 44.1 kHz
            int maximumBlockSize = 0;        // below 1 counts as 1
            juce::AudioChannelSet layout;    // of the main input bus (may name no channels)
            int inputChannels = 0;           // of every input bus together
            int mainBusChannels = 0;         // the larger of the main input and output bus

            /** A path whose only bus has this layout on input and output. */
            static Setup forLayout (double sampleRate, int maximumBlockSize, const juce::AudioChannelSet& layout);
        };

        /** What the host says about the block being rendered. */
        struct BlockContext
        {
            double sampleRate = 0.0;                    // as the host reports it, usable or not
            bool nonRealtime = false;                   // the host renders offline
            juce::AudioPlayHead* playHead = nullptr;
            int inputChannels = 0, outputChannels = 0;  // of every bus together
        };

        /** The plain values of the five host parameters the path follows. The processor's
            parameter listener writes them from any thread; the audio thread reads them. */
        struct RawValues
        {
            std::atomic<float> drive { 0.0f };
            std::atomic<float> flavor { 1.0f };
            std::atomic<float> trim { 0.0f };
            std::atomic<float> bypass { 0.0f };
            std::atomic<float> match { 0.0f };
        };

        //==============================================================================
        /** Sizes every buffer for the setup, takes the raw values as they are, and resets the
            path with a fade-in from the dry signal. Allocates. */
        void prepare (const Setup& setup);

        /** Audio thread or while stopped: clears the oversampler's histories and the clipper;
            the sizes stay (what the host's releaseResources asks for). */
        void reset() noexcept;

        /** Audio thread: renders a host block in place. The float block computes what the
            double block computes on the same samples, rounded to float at the end. */
        void process (juce::AudioBuffer<double>& block, const BlockContext& context) noexcept;
        void process (juce::AudioBuffer<float>& block, const BlockContext& context) noexcept;

        /** Audio thread: a block the host bypasses; the samples pass (scrubbed of non-finite
            values) and only the block clock runs. */
        void processBypassed (juce::AudioBuffer<double>& block, const BlockContext& context) noexcept;
        void processBypassed (juce::AudioBuffer<float>& block, const BlockContext& context) noexcept;

        //==============================================================================
        // Any thread.

        /** The path resets and fades in from the dry signal at the next host block. */
        void requestReset() noexcept { resetRequest.store (1, std::memory_order_release); }

        /** At the next host block DRIVE and TRIM jump to their raw values with a 5 ms gain
            ramp instead of gliding (after a state restore or a preset load). */
        void requestRampSnap() noexcept { gainSmoother.requestSnap(); }

        /** While held, DRIVE and TRIM moves are linked (the editor's Shift-drag). */
        void setGainLinkRequest (bool held) noexcept { gainSmoother.setLinkRequest (held); }

        /** The meters restart at the next sub-block; MATCH is kept. */
        void requestMeterReset() noexcept { meterResetRequest.store (1, std::memory_order_relaxed); }

        /** The thread that changes MATCH: switching it on captures the loudness difference of
            this moment; a capture before both loudness values exist fails and leaves it off. */
        void switchMatch (float newValue) noexcept;

        /** The latency the host is told, in samples (3). */
        int getLatencySamples() const noexcept { return latencySamples; }

        RawValues raw;

        /** Loudness, true peak and clip statistics. The audio thread owns it; its MATCH values
            and short-term loudness are relaxed atomics that any thread may read. */
        SignalMeters meters;

        /** Published by the audio thread once per full-path sub-block; read by the editor. */
        MeterReadouts readouts;

        //==============================================================================
        // The path's state, for tests and benchmarks: read on the audio thread, or while no
        // block is processed.
        double getProcessRate() const noexcept                  { return processRate; }
        int getPreparedBlockSize() const noexcept               { return preparedBlockSize; }
        double getMixPosition() const noexcept                  { return mixPosition; }
        bool isBypassSettled() const noexcept                   { return bypassSettled; }
        bool areMetersActive() const noexcept                   { return metersActive; }
        bool isFadeActive() const noexcept                      { return fadeActive; }
        bool isFadeFromDry() const noexcept                     { return fadeFromDry; }
        int getFadeLength() const noexcept                      { return fadeLength; }
        int getFadeCounter() const noexcept                     { return fadeCounter; }
        const GainSmoother& getGainSmoother() const noexcept    { return gainSmoother; }
        const StabilizingClipper& getClipper() const noexcept   { return clipper; }
        const ChannelRoles& getChannelRoles() const noexcept    { return channelRoles; }
        const LayoutFlags& getLayoutFlags() const noexcept      { return layoutFlags; }
        int getFirstLfeChannel() const noexcept                 { return firstLfeChannel; }

        /** Test seam: told of every sub-block before it is processed (audio thread). */
        struct SubBlockTap
        {
            virtual ~SubBlockTap() = default;
            virtual void subBlockStarted (int offsetInHostBlock, int length) noexcept = 0;
        };
        void setSubBlockTap (SubBlockTap* tap) noexcept { subBlockTap = tap; }

    private:
        // The stages, audio thread, allocation- and lock-free.
        /** The start of both entries; false when there is nothing to cut into chunks. */
        bool beginHostBlock (int n, const BlockContext& context) noexcept;
        void processInSubBlocks (juce::AudioBuffer<double>& chunk, int chunkOffset, const BlockContext& context) noexcept;
        void processSubBlock (juce::AudioBuffer<double>& block, const BlockContext& context) noexcept;
        bool updateBlockParameters (int n) noexcept;
        void applyMatchGain (juce::AudioBuffer<double>& buffer, int channels, int samples, bool dry) noexcept;
        double* makeOversampledDriveCurve (int samples, int oversampledSamples, double* out) const noexcept;
        void processOversampledClip (juce::AudioBuffer<double>& block, int n) noexcept;
        void applyOutputCeiling (juce::AudioBuffer<double>& block, int n) noexcept;
        bool applyTrimGlide (juce::AudioBuffer<double>& block, int channels, int samples, float snapGain) noexcept;
        float applyTrimGain (juce::AudioBuffer<double>& block, int channels, int samples) noexcept;
        void applyLfeGain (juce::AudioBuffer<double>& block, int n, const GainRamp& trimBefore, float trimTarget) noexcept;
        void publishReadouts (const juce::AudioBuffer<double>& block, int n) noexcept;
        void applyCrossfade (juce::AudioBuffer<double>& block, int channels, int samples) noexcept;

        // Breaks in the stream (audio thread).
        void checkBlockTiming (int n, const BlockContext& context) noexcept;
        void detectTransportJump (int n, bool offline, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
        void resetSignalPath() noexcept;
        void startFadeIn (bool fromDry) noexcept;
        double fadeFactor (int k) const noexcept;
        void advanceFadeIn (int n) noexcept;

        /** Prepare thread: the main and LFE channels of the bus layout; allocates. */
        void updateChannelMaps (const Setup& setup);

        // The ranges DRIVE and TRIM glide along.
        const juce::NormalisableRange<float> driveRange, trimRange;

        // Sizes and rates, set by prepare.
        double processRate = 44100.0;      // the host rate, or a safe one when the host's is unusable
        int preparedBlockSize = 0;         // at least 1 once prepared
        int hostBlockLength = 0;
        int subBlockOffset = 0;
        int latencySamples;

        GainSmoother gainSmoother;
        GainRamp trimRamp, matchWetRamp, matchDryRamp, lfeDriveFollower;
        Oversampler oversampler;
        StabilizingClipper clipper;
        DryDelay dryDelay;
        LfeDelay lfeDelay;
        juce::AudioBuffer<double> dryBuffer;   // the delayed dry signal of the current sub-block
        juce::AudioBuffer<double> scratch;     // the float entry's double copy of a chunk
        std::array<double, 256> driveCurve {}; // the 8x DRIVE gains of one glided sub-block

        // Crossfade between the processed (1) and the dry (0) signal.
        double mixPosition = 1.0, mixTarget = 1.0, mixStep = 0.0;
        bool dryPathNeeded = false;
        int latchedFlavor = 1;
        bool rampSnapRequest = true;
        bool bypassSettled = false;

        // Meter state.
        bool metersActive = true;
        bool fullPathRan = false;
        std::atomic<std::uint8_t> meterResetRequest { 0 };

        // Channel maps.
        ChannelRoles channelRoles;
        ClipBalanceLayout clipBalance;
        LayoutFlags layoutFlags;
        int firstLfeChannel = -1;

        // Block clock, transport and fade-in.
        std::atomic<int> resetRequest { 0 };
        bool haveExpectedStart = false;
        double expectedBlockStartMs = 0.0;
        bool wasNonRealtime = false, hadPosition = false, inSync = false, wasPlaying = false;
        juce::int64 lastPosition = 0, expectedPosition = 0;
        bool fadeActive = false, fadeFromDry = true;
        int fadeCounter = 0, fadeWait = 0, fadeLength = 1;

        SubBlockTap* subBlockTap = nullptr;

        JUCE_DECLARE_NON_COPYABLE (SignalPath)
    };
}
