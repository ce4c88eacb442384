#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "signal/ChannelRoles.h"
#include "signal/KWeightingFilter.h"
#include "signal/LoudnessHistogram.h"
#include "signal/PeakHold.h"
#include "signal/TruePeak.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace q85p
{
    struct ClipStats;

    /** The MATCH values: written by the parameter listener on whichever thread changes MATCH,
        read by the audio thread and the editor. Relaxed atomics: each value is whole, the set
        need not be consistent. */
    struct MatchValues
    {
        std::atomic<float> wetDb { 0.0f };              // <= 0
        std::atomic<float> dryDb { 0.0f };              // <= 0
        std::atomic<float> capturedDifference { 0.0f }; // input minus output loudness at the press
        std::atomic<std::uint8_t> invalid { 0 };        // raised by a failed capture and by reset (withMatch)
    };

    //==============================================================================
    /** The measuring half of the signal path: K-weighted loudness of input and output in
        100 ms blocks (gated integrated, 3 s short-term, loudness range), true peak with hold
        and maximum, the clip statistics of the clipper's blocks, CLIP BAL shares and the
        LFE peak. Only main channels enter loudness and true peak.

        prepare() allocates; every other mutating call runs on the audio thread, allocation-
        and lock-free. The getters marked "any thread" read relaxed atomics. */
    class SignalMeters
    {
    public:
        SignalMeters();

        /** Prepare thread; allocates. groups and weights: one per main channel (missing
            entries count as Front / 1.0). Ends with reset (true). */
        void prepare (double sampleRate, const ChannelRoles& roles,
                      const std::vector<int>& groups, const std::vector<double>& weights);

        /** Audio thread: clears every hold, share, peak, ring and histogram and the true-peak
            histories; short-term values to -100. withMatch also clears the MATCH values and
            raises the MATCH-invalid flag. The K-weighting filter states are kept. */
        void reset (bool withMatch) noexcept;

        /** Audio thread: restarts the true-peak histories (zero, full warm-up). */
        void resetTruePeak() noexcept;

        /** Audio thread: the host input of a sub-block, after the non-finite scrub. */
        void measureInput (const juce::AudioBuffer<double>& buffer, int samples) noexcept;

        /** Audio thread: the output of a sub-block after TRIM and the LFE path, before MATCH
            and the bypass crossfade: loudness, true peak and the LFE peak. */
        void measureOutput (const juce::AudioBuffer<double>& buffer, int samples) noexcept;

        /** Audio thread: PK IN, CLIP DEPTH, the dial's level and depth, CLIP % and CLIP BAL
            from what the clipper did in its latest block. */
        void updateClipStats (const ClipStats& stats) noexcept;

        //==============================================================================
        /** Any thread: gated integrated loudness of the output, LUFS (-100 when none). */
        float integratedLoudness() const noexcept;

        /** Any thread: loudness range of the output, LU (0 when none). */
        float loudnessRange() const noexcept;

        /** Audio thread: true once a 400 ms block of the output passed the gate. */
        bool hasGatedBlocks() const noexcept { return outputHistogram.blocks > 0; }

        /** Any thread: 3 s loudness of the output and the input, LUFS (-100 when none). */
        float shortTermOutput() const noexcept { return shortTermOut.load (std::memory_order_relaxed); }
        float shortTermInput() const noexcept  { return shortTermIn.load (std::memory_order_relaxed); }

        /** Any thread: input minus output short-term loudness; NaN when either is missing. */
        float loudnessDifference() const noexcept;

        /** Any thread: loudnessDifference() minus the captured MATCH difference; NaN when
            either is not finite. */
        float drift() const noexcept;

        /** Any thread: the CLIP BAL share of a group (0..2) x 100; 0 for other groups. */
        float clipBalancePercent (int group) const noexcept;

        //==============================================================================
        // Audio thread: the raw meter state behind the readouts (linear unless noted).
        const PeakHold& getTruePeakHold() const noexcept    { return truePeakHold; }
        double getTruePeakMax() const noexcept              { return truePeakMax; }
        const PeakHold& getPeakInHold() const noexcept      { return peakInHold; }
        const PeakHold& getClipDepthHold() const noexcept   { return clipDepthHold; }   // dB
        const PeakHold& getDialLevel() const noexcept       { return dialLevel; }
        const PeakHold& getDialDepth() const noexcept       { return dialDepth; }       // dB
        double getClipShare() const noexcept                { return clipShare; }       // 0..1
        double getLfePeak() const noexcept                  { return lfePeak; }

        double getSampleRate() const noexcept               { return sampleRate; }
        int getBlockLength() const noexcept                 { return blockLength; }
        int getHoldSamples() const noexcept                 { return holdSamples; }
        double getChannelWeight (int mainIndex) const noexcept;
        const ChannelRoles& getRoles() const noexcept       { return roles; }

        /** The MATCH values (see MatchValues). */
        MatchValues match;

        static constexpr int ringLength = 30;   // 100 ms blocks in 3 s
        static constexpr int gatingBlocks = 4;  // 100 ms blocks in 400 ms

    private:
        struct BlockRing
        {
            std::array<double, ringLength> meanSquares {};
            int index = 0;
            int blocksDone = 0;

            void clear() noexcept;
            void push (double meanSquare) noexcept;
            double sumOfNewest (int count) const noexcept;
        };

        /** Adds to blockSum each main channel's K-weighted sum of squares of `length` samples
            from `start`, times its weight, in channel order (channels beyond the buffer skipped). */
        void addSumsOfSquares (std::vector<KWeightingFilter>& filters, const juce::AudioBuffer<double>& buffer,
                               int start, int length, double& blockSum) noexcept;
        void finishOutputBlock() noexcept;
        void finishInputBlock() noexcept;
        static float shortTermOf (const BlockRing& ring) noexcept;

        double sampleRate = 48000.0;
        ChannelRoles roles;
        std::vector<int> groups;
        std::vector<double> weights;

        int holdSamples = 16800;
        double release = 1.0;
        double dialAttack = 1.0, depthAttack = 1.0, dialRelease = 1.0;
        int dialHold = 4800;

        std::vector<KWeightingFilter> outputFilters, inputFilters;
        int blockLength = 4800;
        double outputBlockSum = 0.0, inputBlockSum = 0.0;
        int outputBlockCount = 0, inputBlockCount = 0;
        BlockRing outputRing, inputRing;
        LoudnessHistogram outputHistogram;
        LoudnessRangeHistogram rangeHistogram;
        // Recomputed whenever the histograms change (once per 100 ms), read from any thread.
        std::atomic<float> integrated { (float) noLoudness };
        std::atomic<float> range { 0.0f };

        TruePeakTable truePeakTable;
        std::vector<TruePeakState> truePeakStates;
        PeakHold truePeakHold;
        double truePeakMax = 0.0;

        PeakHold peakInHold, clipDepthHold, dialLevel, dialDepth;
        double clipShare = 0.0;
        std::array<std::atomic<double>, clipBalanceGroupCount> clipBalanceShares {};  // written here only
        double lfePeak = 0.0;

        std::atomic<float> shortTermOut { (float) noLoudness };
        std::atomic<float> shortTermIn { (float) noLoudness };
    };
}
