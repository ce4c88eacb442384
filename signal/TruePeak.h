#pragma once

#include <array>

namespace q85p
{
    /** Modified Bessel function of the first kind, order 0, by its power series. */
    double besselI0 (double x) noexcept;

    /** The 8x interpolation kernel of the true-peak meter: phases 1..7 of 8 between two
        input samples, 32 taps each, a Kaiser-windowed sinc (beta 6), each phase of unit DC
        gain. */
    struct TruePeakTable
    {
        static constexpr int phaseCount = 7;   // phases 1..7 of 8; phase 0 is the sample itself
        static constexpr int tapCount = 32;

        /** coefficients[p - 1][j]: phase p, tap j (tap 0 meets the newest sample). */
        std::array<std::array<double, tapCount>, phaseCount> coefficients {};

        /** Allocation-free; calls sin and the Bessel series (not per sample). */
        void build() noexcept;

        // The phases folded for the audio thread: phase p and 8 - p are mirror images, so
        // over tap pairs (j, 31 - j) their sum and difference need half the products.
        // folded[j][lane]: lanes 0..3 the sums of phases 1..4, lanes 4..6 the differences of
        // phases 1..3, lane 7 zero.
        static constexpr int foldedTaps = tapCount / 2;
        alignas (64) std::array<std::array<double, 8>, foldedTaps> folded {};

        /** Set by build() when the CPU has AVX2 and FMA: four outputs per pass instead of two.
            Both kernels agree to rounding. */
        bool wideKernel = false;

        /** Set by build() when the CPU also has AVX-512: the wide kernel takes eight outputs
            per pass, each computed as with four. */
        bool widestKernel = false;
    };

    /** The interpolation history of one channel. Audio thread; plain data.

        The history is a ring stored twice (every sample written at i and i + ringSize), so
        the last 31 samples and a chunk of new ones are always one contiguous run that the
        interpolation reads four outputs at a time. */
    struct TruePeakState
    {
        static constexpr int warmUpSamples = 31;
        static constexpr int ringSize = 64;
        static constexpr int chunkLength = ringSize - TruePeakTable::tapCount;  // new samples per pass
        static_assert ((ringSize & (ringSize - 1)) == 0, "the ring index wraps by masking");

        std::array<double, 2 * ringSize> ring {};
        int writeIndex = 0;
        int warmUp = warmUpSamples;

        /** One sample in; returns the largest of |x| and the seven interpolated magnitudes
            between the 16th and 17th newest samples (just |x| while the history warms up). */
        double process (double x, const TruePeakTable& table) noexcept;

        /** n samples in; returns the largest value process() would have returned. */
        double processBlock (const double* samples, int n, const TruePeakTable& table) noexcept;

        /** Zero history, index 0, full warm-up. */
        void reset() noexcept;
    };
}
