#pragma once

namespace q85p
{
    /** One biquad, normalised so that a0 = 1. */
    struct BiquadCoefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** The K-weighting of ITU-R BS.1770-4: a high-frequency shelf followed by a high-pass.
        At 48 kHz the coefficients are the standard's published ones; at other rates the same
        two analogue stages are mapped to the rate by the bilinear transform, pre-warped at
        their corner frequencies. */
    class KWeightingFilter
    {
    public:
        /** Computes the coefficients and clears the states. Not for the audio thread's inner
            loop (calls tan and atan), but allocation-free. */
        void setup (double sampleRate) noexcept;

        /** Audio thread: clears the states; the coefficients stay. */
        void reset() noexcept;

        /** Audio thread: one sample through both stages (transposed direct form II). */
        double process (double x) noexcept
        {
            const double y1 = shelf.b0 * x + s1;
            s1 = shelf.b1 * x - shelf.a1 * y1 + s2;
            s2 = shelf.b2 * x - shelf.a2 * y1;
            const double y2 = highPass.b0 * y1 + t1;
            t1 = highPass.b1 * y1 - highPass.a1 * y2 + t2;
            t2 = highPass.b2 * y1 - highPass.a2 * y2;
            return y2;
        }

        /** Audio thread: filters n samples and returns the sum of the squared outputs. */
        double processSumOfSquares (const double* samples, int n) noexcept;

        /** Audio thread: filters[i] over n samples of channels[i], for i < count, with each
            one's sum of squared outputs in sums[i]; the same to the bit as processSumOfSquares
            on each, computed for several channels side by side. The filters share one rate. */
        static void processSumsOfSquares (KWeightingFilter* const* filters, const double* const* channels, int count,
                                          int n, double* sums) noexcept;

        const BiquadCoefficients& getShelf() const noexcept      { return shelf; }
        const BiquadCoefficients& getHighPass() const noexcept   { return highPass; }

        /** The two stages at a sample rate (> 0). */
        static BiquadCoefficients shelfCoefficients (double sampleRate) noexcept;
        static BiquadCoefficients highPassCoefficients (double sampleRate) noexcept;

    private:
        friend struct KWeightingLanes;
        BiquadCoefficients shelf, highPass;
        double s1 = 0.0, s2 = 0.0, t1 = 0.0, t2 = 0.0;
    };
}
