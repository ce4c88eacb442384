#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "signal/SimdKernels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace q85p
{
    class Oversampler;

    /** FLAVOR indices. */
    enum ClipFlavor : int
    {
        vintageFlavor = 0,  // asymmetric warmth and harmonic richness
        modernFlavor = 1,   // transparent peak control with minimal coloration
        sharpFlavor = 2     // defined edge with transient presence
    };

    /** The stabiliser's time constants and strengths of one flavour. */
    struct FlavorTuning
    {
        double releaseMs;
        double controllerGain;
        double transientFactor;
        double windowMs;
    };

    inline constexpr std::array<FlavorTuning, 3> flavorTunings {{
        { 160.0, 40.0, 0.3, 40.0 },   // VINTAGE
        { 65.0, 60.0, 0.75, 15.0 },   // MODERN
        { 100.0, 50.0, 0.55, 25.0 }   // SHARP
    }};

    /** Output ceilings: -0.3 dBFS for VINTAGE, -0.2 dBFS for MODERN and SHARP. */
    inline constexpr std::array<double, 3> flavorCeilings { 0.96605, 0.97724, 0.97724 };

    /** The three clip curves: identity below the knee, approaching 1 above it, sign kept. */
    double clipCurveVintage (double y) noexcept;
    double clipCurveModern (double y) noexcept;
    double clipCurveSharp (double y) noexcept;

    /** The stabiliser state of one clipped channel; all zero after a reset. */
    struct ClipperChannel
    {
        double position = 0.0;        // controller position: dB of gain reduction
        double velocity = 0.0;
        double overTerm = 0.0;        // dB
        double envelope = 0.0;
        bool detectorOn = false;
        double detectorFade = 0.0;    // 0..1
        double previousLevel = 0.0;
        double transientRise = 0.0;   // dB (the SIMD path records it only on controller updates, where it is used)
        std::int64_t windowCount = 0;
        int windowIndex = 0;
        std::vector<double> windowRing;  // capacity reserved for the longest window
        std::int64_t sampleCounter = 0;
        double postX1 = 0.0, postX2 = 0.0, postY1 = 0.0, postY2 = 0.0;
        double preX1 = 0.0, preX2 = 0.0, preY1 = 0.0, preY2 = 0.0;

        /** Zeroes every value and the ring, resized (within capacity) to windowLength. */
        void clear (int windowLength) noexcept;
    };

    /** What the clipper did in its latest block. */
    struct ClipStats
    {
        double peakIn = 0.0;                   // largest |sample| entering the clip curve
        double ceiling = 0.0;
        std::int64_t overCount = 0;            // samples entering the curve above the ceiling
        std::int64_t counted = 0;              // samples processed
        int blockLength = 0;                   // oversampled samples per channel
        std::vector<std::int64_t> channelOverCounts;  // by clipper channel index
    };

    //==============================================================================
    /** The clipper at 8x the host rate: DRIVE gain, a per-channel stabiliser that briefly
        lowers sustained or fast-rising overs, the flavour's clip curve, and the flavour's
        ceiling. process() runs the channels side by side in SIMD lanes (chosen for the CPU at
        run time); processChannel() is the same algorithm for one channel, scalar. */
    class StabilizingClipper
    {
    public:
        StabilizingClipper();

        /** Prepare thread; allocates. channels: the number of clipped (non-LFE) channels. */
        void prepare (double oversampledRate, int channels);

        /** Audio thread. DRIVE in dB (clamped to 0..18), FLAVOR (clamped to 0..2). A changed
            flavour recomputes the coefficients and resets every channel; a changed drive glides
            there linearly over 20 ms unless snapped. */
        void setDriveAndFlavor (float driveDb, int flavour) noexcept;

        /** Audio thread: clips the first `samples` samples of every buffer channel except
            skipChannel (the first LFE channel, or -1), in order, one clipper channel each,
            until the prepared channels are used up. driveCurve: one drive gain per sample
            (at least `samples` of them) while DRIVE glides, else null. */
        void process (juce::AudioBuffer<double>& buffer8x, int skipChannel, int samples,
                      const double* driveCurve) noexcept;

        /** Audio thread: the same as process(), one channel after the other through the scalar
            processChannel(); the reference the SIMD path is checked against. */
        void processScalar (juce::AudioBuffer<double>& buffer8x, int skipChannel, int samples,
                            const double* driveCurve) noexcept;

        /** Audio thread: every channel back to zero; the drive glide is kept. */
        void reset() noexcept;

        /** Audio thread: ends the internal drive glide at the requested drive. */
        void snapDrive() noexcept;

        /** Audio thread: the flavour's curve, clamped to [-1, 1]. */
        double shape (double y) const noexcept;

        /** Audio thread, scalar: one channel's block; process() gives the same result. */
        void processChannel (double* samples, int count, ClipperChannel& state, int index,
                             double startDrive, const double* driveCurve) noexcept;

        /** Audio thread: starts the statistics of a block of this many samples per channel. */
        void beginBlock (int samples) noexcept;

        const ClipStats& getStats() const noexcept           { return stats; }
        double getRequestedDrive() const noexcept            { return requestedDrive; }
        double getCurrentDrive() const noexcept              { return currentDrive; }
        int getFlavor() const noexcept                       { return flavor; }
        double getCeiling() const noexcept                   { return ceiling; }
        double getRate() const noexcept                      { return rate; }
        int getChannelCount() const noexcept                 { return channelCount; }
        int getWindowLength() const noexcept                 { return windowLength; }
        const ClipperChannel& getChannel (int index) const noexcept { return channels[(size_t) index]; }

        /** The per-flavour coefficients; exposed for the SIMD kernels and for tests. */
        struct Coefficients
        {
            double stiffness = 0.0, damping = 0.0, controllerGain = 0.0;
            double attack = 0.0, release = 0.0;
            int windowLength = 1;
            double transientFactor = 0.0, overRelease = 0.0;
            double controllerStep = 0.0;   // dt, seconds
            int controllerInterval = 1;    // samples between controller updates
            double fadeStep = 0.0;
            std::array<double, 5> post {}; // b0 b1 b2 a1 a2 (VINTAGE)
            std::array<double, 5> pre {};  // b0 b1 b2 a1 a2 (SHARP)
        };
        const Coefficients& getCoefficients() const noexcept { return coefficients; }

    private:
        void updateFlavorCoefficients() noexcept;
        friend void processOversampledClip (Oversampler&, StabilizingClipper&, juce::AudioBuffer<double>&,
                                            const int*, int, int, const double*) noexcept;

        void advanceDrive (int samples) noexcept;
        simd::ClipFunction laneKernel (int slots, int& width) const noexcept;
        bool channelsInStep (int used) const noexcept;
        void loadLanes (int width, int used) noexcept;
        void storeLanes (int width, int used, int samples) noexcept;
        /** The drive gains of count samples from startDrive on (advanced past them), or null
            when every one is the requested drive. */
        const double* fillDrive (double* out, int count, double& startDrive, const double* driveCurve) const noexcept;
        void processLanes (simd::ClipFunction clip, int width, int used, int samples, double startDrive,
                           const double* driveCurve) noexcept;

        double rate = 0.0;
        int channelCount = 0;
        int flavor = modernFlavor;
        double requestedDrive = 1.0, currentDrive = 1.0;
        double driveTarget = 1.0, driveStep = 0.0, driveRate = 0.0;
        double ceiling = flavorCeilings[modernFlavor];
        Coefficients coefficients;
        int windowLength = 1;
        std::vector<ClipperChannel> channels;
        ClipStats stats;
        std::vector<double*> channelData;             // the clipped channels of the block
        std::vector<simd::ClipperLanes> laneGroups;   // their states, side by side in SIMD lanes
        simd::ClipperConstants laneConstants;
    };
}
