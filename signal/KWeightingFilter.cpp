/*
 * Filters audio through a shelf and a high-pass and returns the energy of the result as a sum of
 * squares. setup derives both coefficient sets for the sample rate, either as stored constants or
 * by turning them into analogue sections and mapping those back, and clears the states. The
 * processing calls then carry the states on from block to block. For several channels at once,
 * processSumsOfSquares picks a vector kernel that copies the filters' states into lanes, runs the
 * same arithmetic as the single-channel path and writes the states back.
 */
#include "signal/KWeightingFilter.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__)
 #include <immintrin.h>
#endif

namespace q85p
{
    namespace
    {
        // ITU-R BS.1770-4, Tables 1 and 2: the two stages at 48 kHz.
        constexpr double referenceRate = 48000.0;
        constexpr BiquadCoefficients referenceShelf { 1.53512485958697, -2.69169618940638, 1.19839281085285,
                                                      -1.69065929318241, 0.73248077421585 };
        // The numerator sums to zero, so a constant input is removed; in the analogue form both
        // band and low come out as 0.
        constexpr BiquadCoefficients referenceHighPass { 1.0, -2.0, 1.0,
                                                         -1.99004745483398, 0.99007225036621 };

        /** A second-order analogue section in the variable of a pre-warped bilinear transform:
            H = (high s^2 + band (w/Q) s + low w^2) / (s^2 + (w/Q) s + w^2), held as
            K = tan(pi f0 / fs) at the reference rate and the numerator weights. */
        struct AnalogueSection
        {
            // Q isn't stored by itself, as the formulas need only the quotient K / Q.
            double k = 0.0, kOverQ = 0.0;
            double high = 1.0, band = 0.0, low = 0.0;
        };

        // Inverts the bilinear transform of a biquad designed at the reference rate, so that
        // mapping the section back to that rate gives the same coefficients.
        AnalogueSection analogueSectionOf (const BiquadCoefficients& c) noexcept
        {
            const double plus = 1.0 + c.a1 + c.a2;    // 4 K^2 / D
            const double minus = 1.0 - c.a1 + c.a2;   // 4 / D
            const double d = 4.0 / minus;
            AnalogueSection s;
            // D cancels in the quotient, leaving K^2. For the shelf K is about 0.1105, a corner
            // near 1682 Hz; for the high-pass about 0.0025, near 38 Hz.
            s.k = std::sqrt (plus / minus);
            // 1 - a2 equals 2 (K / Q) / D, so half of D times it gives K / Q. The weights below
            // undo the numerator sums in the same way, and band and low need kOverQ and k to be
            // set first.
            s.kOverQ = (1.0 - c.a2) * d * 0.5;
            s.high = (c.b0 - c.b1 + c.b2) * d * 0.25;
            s.band = (c.b0 - c.b2) * d * 0.5 / s.kOverQ;
            s.low = (c.b0 + c.b1 + c.b2) * d * 0.25 / (s.k * s.k);
            return s;
        }

        BiquadCoefficients mapToRate (const AnalogueSection& s, double sampleRate) noexcept
        {
            // Written as a negation so that NaN is caught along with zero and negative rates.
            if (! (sampleRate > 0.0))
                sampleRate = referenceRate;

            // Keep the corner below Nyquist at absurdly low rates.
            const double angle = std::min (std::atan (s.k) * referenceRate / sampleRate, 0.49 * M_PI);
            // The angle scales inversely with the rate, which holds the corner at the same
            // frequency: for the shelf, about 0.110 at 48 kHz becomes 0.055 at 96 kHz.
            const double k = std::tan (angle);
            // Scaled together with K, so the section's Q stays what it was at the reference rate.
            const double kOverQ = s.kOverQ * k / s.k;
            const double k2 = k * k;
            const double d = 1.0 + kOverQ + k2;

            BiquadCoefficients c;
            c.b0 = (s.high + s.band * kOverQ + s.low * k2) / d;
            c.b1 = 2.0 * (s.low * k2 - s.high) / d;
            c.b2 = (s.high - s.band * kOverQ + s.low * k2) / d;
            c.a1 = 2.0 * (k2 - 1.0) / d;
            c.a2 = (1.0 - kOverQ + k2) / d;
            return c;
        }
    }

    BiquadCoefficients KWeightingFilter::shelfCoefficients (double sampleRate) noexcept
    {
        // Returning the constants avoids the rounding of a trip through the analogue form and
        // back.
        if (sampleRate == referenceRate)
            return referenceShelf;
        return mapToRate (analogueSectionOf (referenceShelf), sampleRate);
    }

    BiquadCoefficients KWeightingFilter::highPassCoefficients (double sampleRate) noexcept
    {
        if (sampleRate == referenceRate)
            return referenceHighPass;
        return mapToRate (analogueSectionOf (referenceHighPass), sampleRate);
    }

    void KWeightingFilter::setup (double sampleRate) noexcept
    {
        shelf = shelfCoefficients (sampleRate);
        highPass = highPassCoefficients (sampleRate);
        // States built up with the old coefficients don't fit the new ones and would come out as a
        // transient.
        reset();
    }

    void KWeightingFilter::reset() noexcept
    {
        s1 = s2 = t1 = t2 = 0.0;
    }

    // The states carry on from the previous call, so a long signal can be fed in pieces and the
    // sums added up. With n at zero it returns 0 and changes nothing.
    double KWeightingFilter::processSumOfSquares (const double* samples, int n) noexcept
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double y = process (samples[i]);
            sum += y * y;
        }
        return sum;
    }

   #if defined (__SSE2__)
   #if ! defined (__clang__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"   // the ABI of AVX values passed between functions: all inlined
   #endif
    namespace
    {
        // Two or four channels per register: SSE2 (which every x86-64 CPU has) or, where the
        // CPU has it, AVX (without FMA, so the sums stay those of one channel's process()).
        struct Sse2
        {
            using V = __m128d;
            static constexpr int lanes = 2;
            static V set1 (double x) noexcept                    { return _mm_set1_pd (x); }
            static V zero() noexcept                             { return _mm_setzero_pd(); }
            static V add (V a, V b) noexcept                     { return _mm_add_pd (a, b); }
            static V sub (V a, V b) noexcept                     { return _mm_sub_pd (a, b); }
            static V mul (V a, V b) noexcept                     { return _mm_mul_pd (a, b); }
            static V load (const double* x) noexcept             { return _mm_loadu_pd (x); }
            static void store (double* x, V v) noexcept          { _mm_storeu_pd (x, v); }
            static V gather (const double* const* x, int k) noexcept
            {
                // Takes sample k of two separate channels, the first in the low lane, so lane
                // order matches channel order.
                return _mm_loadh_pd (_mm_load_sd (x[0] + k), x[1] + k);
            }
        };

       #if ! defined (__clang__)
        struct Avx
        {
            using V = __m256d;
            static constexpr int lanes = 4;
            // The target attribute lets these functions use AVX in a build that doesn't enable it
            // throughout. They may run only where cpuHasAvx is true, since other processors fault
            // on the instructions.
            __attribute__ ((target ("avx"))) static V set1 (double x) noexcept           { return _mm256_set1_pd (x); }
            __attribute__ ((target ("avx"))) static V zero() noexcept                    { return _mm256_setzero_pd(); }
            __attribute__ ((target ("avx"))) static V add (V a, V b) noexcept            { return _mm256_add_pd (a, b); }
            __attribute__ ((target ("avx"))) static V sub (V a, V b) noexcept            { return _mm256_sub_pd (a, b); }
            __attribute__ ((target ("avx"))) static V mul (V a, V b) noexcept            { return _mm256_mul_pd (a, b); }
            __attribute__ ((target ("avx"))) static V load (const double* x) noexcept    { return _mm256_loadu_pd (x); }
            __attribute__ ((target ("avx"))) static void store (double* x, V v) noexcept { _mm256_storeu_pd (x, v); }
            __attribute__ ((target ("avx"))) static V gather (const double* const* x, int k) noexcept
            {
                // The intrinsic takes its high half first, hence channels 2 and 3 before 0 and 1.
                return _mm256_set_m128d (_mm_loadh_pd (_mm_load_sd (x[2] + k), x[3] + k),
                                         _mm_loadh_pd (_mm_load_sd (x[0] + k), x[1] + k));
            }
        };

        const bool cpuHasAvx = []
        {
            __builtin_cpu_init();   // may run before the library's own initialisation
            return __builtin_cpu_supports ("avx") != 0;
        }();
       #endif
    }

    // Two registers of channels side by side, with the same operations in the same order as
    // one channel's process().
    struct KWeightingLanes
    {
        // Runs one group of 2 * Isa::lanes channels. f and x must have valid pointers for every
        // lane, spare ones included, while sums needs room for the used lanes only. Forced
        // inlining makes the body compile with the instruction set of the function that calls it.
        template <class Isa>
        static inline __attribute__ ((always_inline)) void sumsOfSquares (KWeightingFilter* const* f, const double* const* x,
                                                                          int used, int n, double* sums) noexcept
        {
            using V = typename Isa::V;
            constexpr int lanes = 2 * Isa::lanes;
            // The first filter's coefficients serve all lanes, which is why the filters must be
            // set up for the same rate.
            const auto& shelf = f[0]->shelf;
            const auto& highPass = f[0]->highPass;
            const V sb0 = Isa::set1 (shelf.b0), sb1 = Isa::set1 (shelf.b1), sb2 = Isa::set1 (shelf.b2);
            const V sa1 = Isa::set1 (shelf.a1), sa2 = Isa::set1 (shelf.a2);
            const V hb0 = Isa::set1 (highPass.b0), hb1 = Isa::set1 (highPass.b1), hb2 = Isa::set1 (highPass.b2);
            const V ha1 = Isa::set1 (highPass.a1), ha2 = Isa::set1 (highPass.a2);

            // One row for each of the four states and one for the sums, with a column per channel;
            // register h covers the columns from h * Isa::lanes on.
            alignas (32) double state[5][lanes];
            for (int i = 0; i < lanes; ++i)
            {
                state[0][i] = f[i]->s1;
                state[1][i] = f[i]->s2;
                state[2][i] = f[i]->t1;
                state[3][i] = f[i]->t2;
            }
            V s1[2], s2[2], t1[2], t2[2], sum[2];
            for (int h = 0; h < 2; ++h)
            {
                s1[h] = Isa::load (state[0] + h * Isa::lanes);
                s2[h] = Isa::load (state[1] + h * Isa::lanes);
                t1[h] = Isa::load (state[2] + h * Isa::lanes);
                t2[h] = Isa::load (state[3] + h * Isa::lanes);
                sum[h] = Isa::zero();
            }
            for (int k = 0; k < n; ++k)
                for (int h = 0; h < 2; ++h)
                {
                    const V in = Isa::gather (x + h * Isa::lanes, k);
                    const V y1 = Isa::add (Isa::mul (sb0, in), s1[h]);
                    // The order matters: y1 was formed with the old s1, and s1 takes in the old s2
                    // before the next line replaces it. The second stage follows the same pattern.
                    // Multiplications and additions stay separate, because a fused operation would
                    // round differently from process().
                    s1[h] = Isa::add (Isa::sub (Isa::mul (sb1, in), Isa::mul (sa1, y1)), s2[h]);
                    s2[h] = Isa::sub (Isa::mul (sb2, in), Isa::mul (sa2, y1));
                    const V y2 = Isa::add (Isa::mul (hb0, y1), t1[h]);
                    t1[h] = Isa::add (Isa::sub (Isa::mul (hb1, y1), Isa::mul (ha1, y2)), t2[h]);
                    t2[h] = Isa::sub (Isa::mul (hb2, y1), Isa::mul (ha2, y2));
                    // Each lane adds up its own channel in time order, so its rounding matches
                    // that of a single-channel sum.
                    sum[h] = Isa::add (sum[h], Isa::mul (y2, y2));
                }
            for (int h = 0; h < 2; ++h)
            {
                Isa::store (state[0] + h * Isa::lanes, s1[h]);
                Isa::store (state[1] + h * Isa::lanes, s2[h]);
                Isa::store (state[2] + h * Isa::lanes, t1[h]);
                Isa::store (state[3] + h * Isa::lanes, t2[h]);
                Isa::store (state[4] + h * Isa::lanes, sum[h]);
            }
            // Spare lanes are dropped here; writing their sums would run past the end of the
            // caller's array.
            for (int i = 0; i < used; ++i)
            {
                f[i]->s1 = state[0][i];
                f[i]->s2 = state[1][i];
                f[i]->t1 = state[2][i];
                f[i]->t2 = state[3][i];
                sums[i] = state[4][i];
            }
        }
    };

    namespace
    {
        template <class Isa>
        inline __attribute__ ((always_inline)) void sumsOfSquaresGroups (KWeightingFilter* const* filters,
                                                                         const double* const* channels, int count, int n,
                                                                         double* sums) noexcept
        {
            constexpr int lanes = 2 * Isa::lanes;
            // With six channels, AVX makes one group of eight lanes, the last two repeating
            // channel 0; SSE2 makes a group of four and one of two used lanes.
            for (int first = 0; first < count; first += lanes)
            {
                // A group short of channels repeats its first one in the spare lanes.
                const int used = std::min (lanes, count - first);
                KWeightingFilter* f[lanes];
                const double* x[lanes];
                for (int i = 0; i < lanes; ++i)
                {
                    // Repeating a real channel gives the spare lanes readable memory without a
                    // separate buffer of silence. They only read the shared filter, and its state
                    // is written back once.
                    f[i] = filters[first + (i < used ? i : 0)];
                    x[i] = channels[first + (i < used ? i : 0)];
                }
                KWeightingLanes::sumsOfSquares<Isa> (f, x, used, n, sums + first);
            }
        }

       #if ! defined (__clang__)
        // clang checks the vector ABI of the generic lane code before inlining it into this
        // AVX function, so its builds (the fuzzing tools) take the SSE2 kernel, which gives the
        // same sums: the operations and their order are the same.
        __attribute__ ((target ("avx")))
        void sumsOfSquaresAvx (KWeightingFilter* const* filters, const double* const* channels, int count, int n,
                               double* sums) noexcept
        {
            // The lane code is inlined here and so becomes AVX code; callers must have checked
            // cpuHasAvx.
            sumsOfSquaresGroups<Avx> (filters, channels, count, n, sums);
        }
       #endif

        void sumsOfSquaresSse2 (KWeightingFilter* const* filters, const double* const* channels, int count, int n,
                                double* sums) noexcept
        {
            sumsOfSquaresGroups<Sse2> (filters, channels, count, n, sums);
        }
    }
   #if ! defined (__clang__)
    #pragma GCC diagnostic pop
   #endif
   #endif

    // The filters must be different objects: one listed twice in a group would start both lanes
    // from the same state instead of running the second channel after the first. A count of zero
    // or less leaves sums untouched, while n at zero writes sums of 0 and keeps the states.
    void KWeightingFilter::processSumsOfSquares (KWeightingFilter* const* filters, const double* const* channels,
                                                 int count, int n, double* sums) noexcept
    {
       #if defined (__SSE2__)
       #if ! defined (__clang__)
        // Decided at run time, so one build serves processors with and without AVX; the choice
        // affects speed, not the sums.
        if (cpuHasAvx)
        {
            sumsOfSquaresAvx (filters, channels, count, n, sums);
            return;
        }
       #endif
        sumsOfSquaresSse2 (filters, channels, count, n, sums);
       #else
        // Without SSE2 the channels run one after another through the single-channel path, whose
        // results the vector kernels reproduce.
        for (int i = 0; i < count; ++i)
            sums[i] = filters[i]->processSumOfSquares (channels[i], n);
       #endif
    }
}
