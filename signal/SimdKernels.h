#pragma once

// The SIMD kernels behind OversamplingStage and StabilizingClipper, one table per target
// (SimdDispatch.h picks the table). Channels run side by side in lanes: a row of `width`
// doubles holds one sample of each of `width` channels. Everything here runs on the audio
// thread: no allocation, no locks.

#include <cstdint>

namespace q85p::simd
{
    //==============================================================================
    /** The rows of history one ring keeps: the window, and room for the windows of up to 4
        outputs computed together and the 4 inputs after them. Up: one ring of the input
        samples. Down: two, of the even and of the odd input samples. */
    constexpr int interpolationRingRows (int taps) noexcept { return (taps - 1) / 2 + 1 + 8; }
    constexpr int decimationRingRows (int taps) noexcept    { return (taps + 1) / 2 + 8; }

    /** The rows after a group's rings (after both, down) where the kernels that compute their
        outputs in pairs carry partial sums from one call to the next; zero in a fresh history. */
    constexpr int pairCarryRows = 5;

    /** Those kernels split a stage's kernel c into two filters, set 0 (c[0], c[2], c[4], ...)
        and set 1 (c[1], c[3], ...), and each filter into tap pairs; the kernel they are given is
        c followed by the sums of the tap pairs, (c[4i + p] + c[4i + 2 + p]) for set p (the
        second term 0 beyond the filter's end), set 0 first. */
    constexpr int kernelPairSumLength (int taps, int set) noexcept { return ((set == 0 ? (taps + 1) / 2 : taps / 2) + 1) / 2; }
    constexpr int kernelPairSumIndex (int taps, int set, int i) noexcept { return (set == 0 ? 0 : kernelPairSumLength (taps, 0)) + i; }
    constexpr int kernelPairSumCount (int taps) noexcept { return kernelPairSumLength (taps, 0) + kernelPairSumLength (taps, 1); }

    /** One 2x stage over one lane group. ring: each ring as two copies of its history back to
        back ([2 x rows][width]), the down direction's even ring before its odd one, then
        pairCarryRows rows; position: the row of the newest sample (the same in both rings of the
        down direction). The kernel: the stage's coefficients (scaled by 2 for the up direction),
        then their tap-pair sums (kernelPairSumIndex). */
    using InterpolateFunction = void (*) (double* ring, int& position, const double* scaledKernel, int taps,
                                          const double* in, int inSamples, double* out) noexcept;
    using DecimateFunction = void (*) (double* ring, int& position, const double* kernel, int taps,
                                       const double* in, int inSamples, double* out) noexcept;

    /** Between one array per channel and rows of `width` lanes (sample s of lane l at
        rows[s * width + l]): `width` channel pointers, each null for a lane without a channel
        (read as silence, not written). */
    using ToRowsFunction = void (*) (const double* const* channels, int samples, double* rows) noexcept;
    using FromRowsFunction = void (*) (const double* rows, int samples, double* const* channels) noexcept;

    struct OversamplingKernels
    {
        struct PerWidth
        {
            InterpolateFunction interpolate[4];  // 65, 49, 33 taps, any other count
            DecimateFunction decimate[4];
            ToRowsFunction toRows;
            FromRowsFunction fromRows;
        };

        PerWidth width[3];                       // 2, 4, 8 lanes
    };

    /** The kernel slot for a tap count: the designed stages have kernels of their own. */
    constexpr int tapsIndex (int taps) noexcept { return taps == 65 ? 0 : (taps == 49 ? 1 : (taps == 33 ? 2 : 3)); }

    const OversamplingKernels& oversamplingKernels() noexcept;

    constexpr int widthIndex (int width) noexcept { return width <= 2 ? 0 : (width <= 4 ? 1 : 2); }

    //==============================================================================
    /** The stabiliser state of up to 8 clipper channels, one per lane. */
    struct ClipperLanes
    {
        static constexpr int maxLanes = 8;

        alignas (64) double position[maxLanes];
        alignas (64) double velocity[maxLanes];
        alignas (64) double overTerm[maxLanes];
        alignas (64) double envelope[maxLanes];
        alignas (64) double detectorOn[maxLanes];     // 1 or 0
        alignas (64) double detectorFade[maxLanes];
        alignas (64) double previousLevel[maxLanes];
        alignas (64) double transientRise[maxLanes];
        alignas (64) double positionGain[maxLanes];   // 10^(-position/20), renewed with the position
        alignas (64) double post[4][maxLanes];        // x1 x2 y1 y2
        alignas (64) double pre[4][maxLanes];
        alignas (64) double peak[maxLanes];           // statistics of the block
        alignas (64) double overs[maxLanes];

        double* ring[maxLanes];
        std::int64_t windowCount[maxLanes];
        int windowIndex[maxLanes];
        int ringLength = 1;
        std::int64_t sampleCounter = 0;               // the same for every channel
    };

    /** The constants of one block. */
    struct ClipperConstants
    {
        int flavor = 1;
        double ceiling = 1.0;
        double drive = 1.0;                           // the gain of every sample when no curve is given
        double attack = 0.0, release = 0.0, fadeStep = 0.0, overRelease = 0.0;
        double transientFactor = 0.0, controllerGain = 0.0, stiffness = 0.0, damping = 0.0;
        double controllerStep = 0.0;
        int controllerInterval = 1;
        double post[5] {}, pre[5] {};
    };

    /** Clips count samples of tile in place: sample k of lane i at tile[k * stride + i];
        drive: one gain per sample, or null for constants.drive throughout. */
    using ClipFunction = void (*) (ClipperLanes& lanes, const ClipperConstants& constants,
                                   const double* drive, double* tile, int count, int stride) noexcept;

    struct ClipperKernels
    {
        struct PerFlavor
        {
            ClipFunction lanes[4];   // 1, 2, 4, 8 lanes; null beyond the target's widest vector
        };

        int maxLanes;                // the widest vector of doubles of the target
        PerFlavor flavor[3];
    };

    const ClipperKernels& clipperKernels() noexcept;
}
