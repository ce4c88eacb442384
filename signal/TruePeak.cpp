/*
 * Measures how high a signal peaks on its samples and at seven points between neighbouring ones,
 * an eighth of a sample apart, using a 32-tap windowed sinc. TruePeakTable::build() computes the
 * filters, folds them into symmetric sums and differences, and records which vector kernels the
 * CPU can run, so it has to run before any processing. TruePeakState keeps one signal's recent
 * samples in a ring and hands contiguous stretches of it to peakOver(), which picks a kernel from
 * the table's flags. The kernels only read the table, while each state carries history from call
 * to call and so must be fed one signal in order.
 */
#include "signal/TruePeak.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined (__x86_64__)
 #include <immintrin.h>
 // Where this is undefined the preprocessor reads it as 0, so the intrinsics and their dispatch
 // vanish and the two-lane loop in peakOver() does the work.
 #define Q85_TRUE_PEAK_WIDE_KERNEL 1
#endif

namespace q85p
{
    // Sums the power series of the modified Bessel function I0, whose m-th term is ((x/2)^m /
    // m!)^2. Each term comes from the previous one, so no factorial is formed: for x = 6 the terms
    // run 1, 9, 20.25, 20.25, 11.39 and then shrink. All are positive, so nothing cancels, and the
    // loop ends once a term no longer alters the sum in double precision. For x = 0 it returns 1
    // after one pass.
    double besselI0 (double x) noexcept
    {
        const double half = 0.5 * x;
        double term = 1.0, sum = 1.0;
        for (int m = 1; m < 64; ++m)
        {
            const double factor = half / m;
            term *= factor * factor;
            sum += term;
            if (term < 1.0e-17 * sum)
                break;
        }
        return sum;
    }

    void TruePeakTable::build() noexcept
    {
        // The window is a Kaiser window with beta 6; this value is its denominator, making the
        // window 1 at its centre.
        const double i0Beta = besselI0 (6.0);
        for (int p = 1; p <= phaseCount; ++p)
        {
            auto& phase = coefficients[(size_t) (p - 1)];
            double sum = 0.0;
            for (int j = 0; j < tapCount; ++j)
            {
                // Distance in samples from tap j to the interpolated point, which lies 15 + p/8
                // samples behind the newest one. For p = 4 the nearest taps, 15 and 16, give 0.5
                // and -0.5. The fraction keeps t away from zero for p from 1 to 7; p = 8 would
                // give t = 0 at tap 16 and a 0/0 in the sinc, so phaseCount has to stay below 8.
                const double t = (15 - j) + p * 0.125;
                const double f = t * 0.0625;
                // Clamped so that the square root below can't receive a negative value and put a
                // NaN into the table.
                const double w = std::max (0.0, 1.0 - f * f);
                const double h = std::sin (M_PI * t) / (M_PI * t) * besselI0 (6.0 * std::sqrt (w)) / i0Beta;
                phase[(size_t) j] = h;
                sum += h;
            }
            // Scaling each phase to a sum of 1 lets a constant input come through at its own
            // level; otherwise the phases would disagree about the height of a flat signal.
            for (auto& h : phase)
                h /= sum;
        }

        // Phase q = 8 - p is phase p reversed in time, so for a history x:
        //   phase p + phase q = sum over j < 16 of c[j] (x[j] + x[31-j]),
        //   phase p - phase q = sum over j < 16 of d[j] (x[j] - x[31-j]),
        // and the larger magnitude of the two is half |sum| plus half |difference|.
        for (int j = 0; j < foldedTaps; ++j)
        {
            const int mirror = tapCount - 1 - j;
            auto& lanes = folded[(size_t) j];
            for (int p = 1; p <= 3; ++p)
            {
                // Phases p and 8 - p sit at indices p - 1 and 7 - p, so p = 1 pairs index 0 with
                // index 6.
                const auto& a = coefficients[(size_t) (p - 1)];
                const auto& b = coefficients[(size_t) (7 - p)];
                // Since b[j] equals a[mirror] up to rounding, the bracket is about 2 (a[j] +
                // a[mirror]), and the factor 0.25 leaves half the sum of the two phases. The line
                // below likewise yields half their difference. The halves are built in here so
                // that the kernels need only add magnitudes.
                lanes[(size_t) (p - 1)] = 0.25 * ((a[(size_t) j] + b[(size_t) j]) + (a[(size_t) mirror] + b[(size_t) mirror]));
                lanes[(size_t) (p + 3)] = 0.25 * ((a[(size_t) j] - b[(size_t) j]) - (a[(size_t) mirror] - b[(size_t) mirror]));
            }
            const auto& middle = coefficients[3];
            // Phase 4 is its own mirror image, so it has no difference part and takes a single
            // lane.
            lanes[3] = 0.5 * (middle[(size_t) j] + middle[(size_t) mirror]);
            // Padding: the kernels read lanes 0 to 6 only.
            lanes[7] = 0.0;
        }

       #if Q85_TRUE_PEAK_WIDE_KERNEL
        wideKernel = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
        // AVX-512 also requires the AVX2 and FMA flag because peakOverWidest() passes its
        // remainder to peakOverWide().
        widestKernel = wideKernel && __builtin_cpu_supports ("avx512f");
       #endif
    }

    namespace
    {
        // Two consecutive outputs side by side, one SSE2 register: seven accumulators and the
        // tap pair then fit the sixteen registers without spilling.
        using Lanes = double __attribute__ ((vector_size (16)));
        constexpr int laneCount = 2;

        inline Lanes loadLanes (const double* p) noexcept
        {
            Lanes q;
            std::memcpy (&q, p, sizeof (q));
            return q;
        }

        inline Lanes absLanes (Lanes q) noexcept            { return q < 0.0 ? -q : q; }
        inline Lanes maxLanes (Lanes a, Lanes b) noexcept   { return a > b ? a : b; }

        /** The interpolated peak at one output: x points at the newest sample, x[-31] the oldest. */
        inline double peakAt (const double* x, const TruePeakTable& table) noexcept
        {
            double s1 = 0, s2 = 0, s3 = 0, middle = 0, d1 = 0, d2 = 0, d3 = 0;
            for (int j = 0; j < TruePeakTable::foldedTaps; ++j)
            {
                // Pairs the tap j back from the newest sample with the tap j forward from the
                // oldest: x[0] with x[-31] first, x[-15] with x[-16] last. Sixteen passes
                // therefore cover all 32 taps, and the 31 samples before x must be readable.
                const double a = x[-j], b = x[j - (TruePeakTable::tapCount - 1)];
                const double u = a + b, v = a - b;
                const double* c = table.folded[(size_t) j].data();
                s1 += c[0] * u; s2 += c[1] * u; s3 += c[2] * u; middle += c[3] * u;
                d1 += c[4] * v; d2 += c[5] * v; d3 += c[6] * v;
            }
            // Half sum plus half difference gives the larger magnitude of a mirrored pair: outputs
            // 0.9 and -0.5 have halves 0.2 and 0.7, which add up to 0.9. Including x[0] keeps the
            // result from falling below the plain sample peak.
            return std::max ({ std::abs (x[0]), std::abs (middle), std::abs (s1) + std::abs (d1),
                               std::abs (s2) + std::abs (d2), std::abs (s3) + std::abs (d3) });
        }

       #if Q85_TRUE_PEAK_WIDE_KERNEL
        /** peakOver with AVX2 and FMA, four outputs per pass. */
        __attribute__ ((target ("avx2,fma")))
        double peakOverWide (const double* x, int count, const TruePeakTable& table) noexcept
        {
            // Negative zero has only its sign bit set, so andnot with it clears the sign and
            // yields the absolute value.
            const __m256d sign = _mm256_set1_pd (-0.0);
            __m256d best = _mm256_setzero_pd();
            int k = 0;
            for (; k + 4 <= count; k += 4)
            {
                __m256d s1 = _mm256_setzero_pd(), s2 = s1, s3 = s1, middle = s1, d1 = s1, d2 = s1, d3 = s1;
                for (int j = 0; j < TruePeakTable::foldedTaps; ++j)
                {
                    // Lane i belongs to output k + i. Both loads move forward with the output,
                    // even though j walks the two ends of the history towards each other.
                    const __m256d a = _mm256_loadu_pd (x + k - j);
                    const __m256d b = _mm256_loadu_pd (x + k + j - (TruePeakTable::tapCount - 1));
                    const __m256d u = _mm256_add_pd (a, b), v = _mm256_sub_pd (a, b);
                    const double* c = table.folded[(size_t) j].data();
                    s1 = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 0), u, s1);
                    s2 = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 1), u, s2);
                    s3 = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 2), u, s3);
                    middle = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 3), u, middle);
                    d1 = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 4), v, d1);
                    d2 = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 5), v, d2);
                    d3 = _mm256_fmadd_pd (_mm256_broadcast_sd (c + 6), v, d3);
                }
                const __m256d p1 = _mm256_add_pd (_mm256_andnot_pd (sign, s1), _mm256_andnot_pd (sign, d1));
                const __m256d p2 = _mm256_add_pd (_mm256_andnot_pd (sign, s2), _mm256_andnot_pd (sign, d2));
                const __m256d p3 = _mm256_add_pd (_mm256_andnot_pd (sign, s3), _mm256_andnot_pd (sign, d3));
                const __m256d p4 = _mm256_max_pd (_mm256_andnot_pd (sign, middle), _mm256_andnot_pd (sign, _mm256_loadu_pd (x + k)));
                best = _mm256_max_pd (best, _mm256_max_pd (_mm256_max_pd (p1, p2), _mm256_max_pd (p3, p4)));
            }
            alignas (32) double lanes[4];
            _mm256_store_pd (lanes, best);
            double peak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
            // Up to three outputs remain; a full vector here would read beyond the last valid
            // sample.
            for (; k < count; ++k)
                peak = std::max (peak, peakAt (x + k, table));
            return peak;
        }

        // GCC 12's AVX-512 intrinsics start from an undefined vector, which it warns about.
       #if ! defined (__clang__)
        #pragma GCC diagnostic push
        #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
       #endif
        /** The largest peakAt over 8 x Vectors consecutive outputs from x, eight to a vector,
            each output computed as by peakOverWide. The vectors of a pass share each
            coefficient's broadcast: with one vector per pass the broadcasts outnumber the
            loads of samples and set the pace. */
        template <int Vectors>
        __attribute__ ((target ("avx512f"), always_inline))
        inline __m512d peakOfPass (const double* x, const TruePeakTable& table) noexcept
        {
            // With two vectors there are fourteen accumulators, four folded inputs and one
            // coefficient, which fit the thirty-two AVX-512 registers.
            __m512d sums[Vectors][7];   // s1 s2 s3 middle d1 d2 d3 of peakAt
            #pragma GCC unroll 16
            for (int g = 0; g < Vectors; ++g)
                for (auto& sum : sums[g])
                    sum = _mm512_setzero_pd();
            for (int j = 0; j < TruePeakTable::foldedTaps; ++j)
            {
                __m512d u[Vectors], v[Vectors];
                #pragma GCC unroll 16
                for (int g = 0; g < Vectors; ++g)
                {
                    const __m512d a = _mm512_loadu_pd (x + 8 * g - j);
                    const __m512d b = _mm512_loadu_pd (x + 8 * g + j - (TruePeakTable::tapCount - 1));
                    u[g] = _mm512_add_pd (a, b);
                    v[g] = _mm512_sub_pd (a, b);
                }
                const double* c = table.folded[(size_t) j].data();
                #pragma GCC unroll 16
                for (int i = 0; i < 7; ++i)
                {
                    const __m512d h = _mm512_set1_pd (c[i]);
                    #pragma GCC unroll 16
                    // The first four coefficients weight the sums and the last three the
                    // differences, matching the lane order laid down by build().
                    for (int g = 0; g < Vectors; ++g)
                        sums[g][i] = _mm512_fmadd_pd (h, i < 4 ? u[g] : v[g], sums[g][i]);
                }
            }
            __m512d best = _mm512_setzero_pd();
            #pragma GCC unroll 16
            for (int g = 0; g < Vectors; ++g)
            {
                const auto* q = sums[g];
                const __m512d p1 = _mm512_add_pd (_mm512_abs_pd (q[0]), _mm512_abs_pd (q[4]));
                const __m512d p2 = _mm512_add_pd (_mm512_abs_pd (q[1]), _mm512_abs_pd (q[5]));
                const __m512d p3 = _mm512_add_pd (_mm512_abs_pd (q[2]), _mm512_abs_pd (q[6]));
                const __m512d p4 = _mm512_max_pd (_mm512_abs_pd (q[3]), _mm512_abs_pd (_mm512_loadu_pd (x + 8 * g)));
                best = _mm512_max_pd (best, _mm512_max_pd (_mm512_max_pd (p1, p2), _mm512_max_pd (p3, p4)));
            }
            return best;
        }

        /** peakOverWide with AVX-512: sixteen outputs per pass, then eight. */
        __attribute__ ((target ("avx512f")))
        double peakOverWidest (const double* x, int count, const TruePeakTable& table) noexcept
        {
            __m512d best = _mm512_setzero_pd();
            int k = 0;
            for (; k + 16 <= count; k += 16)
                best = _mm512_max_pd (best, peakOfPass<2> (x + k, table));
            for (; k + 8 <= count; k += 8)
                best = _mm512_max_pd (best, peakOfPass<1> (x + k, table));
            alignas (64) double lanes[8];
            _mm512_store_pd (lanes, best);
            const double peak = *std::max_element (lanes, lanes + 8);
            // For 29 outputs, one pass takes 16, the next 8, and the last 5 go to peakOverWide(),
            // which does four together and one through peakAt().
            return k < count ? std::max (peak, peakOverWide (x + k, count - k, table)) : peak;
        }
       #if ! defined (__clang__)
        #pragma GCC diagnostic pop
       #endif
       #endif

        /** The largest peakAt over `count` consecutive outputs starting at x. */
        double peakOver (const double* x, int count, const TruePeakTable& table) noexcept
        {
           #if Q85_TRUE_PEAK_WIDE_KERNEL
            // Widest first, since a CPU with that flag set has the narrower one set too.
            if (table.widestKernel)
                return peakOverWidest (x, count, table);
            if (table.wideKernel)
                return peakOverWide (x, count, table);
           #endif
            Lanes best {};
            int k = 0;
            for (; k + laneCount <= count; k += laneCount)
            {
                Lanes s1 {}, s2 {}, s3 {}, middle {}, d1 {}, d2 {}, d3 {};
                for (int j = 0; j < TruePeakTable::foldedTaps; ++j)
                {
                    const Lanes a = loadLanes (x + k - j);
                    const Lanes b = loadLanes (x + k + j - (TruePeakTable::tapCount - 1));
                    const Lanes u = a + b, v = a - b;
                    const double* c = table.folded[(size_t) j].data();
                    s1 += c[0] * u; s2 += c[1] * u; s3 += c[2] * u; middle += c[3] * u;
                    d1 += c[4] * v; d2 += c[5] * v; d3 += c[6] * v;
                }
                const Lanes pairs = maxLanes (maxLanes (absLanes (s1) + absLanes (d1), absLanes (s2) + absLanes (d2)),
                                              absLanes (s3) + absLanes (d3));
                best = maxLanes (best, maxLanes (pairs, maxLanes (absLanes (middle), absLanes (loadLanes (x + k)))));
            }
            double peak = std::max (best[0], best[1]);
            for (; k < count; ++k)
                peak = std::max (peak, peakAt (x + k, table));
            return peak;
        }
    }

    // A block of one, so single samples and blocks can be mixed freely on the same ring and
    // warm-up count.
    double TruePeakState::process (double x, const TruePeakTable& table) noexcept
    {
        return processBlock (&x, 1, table);
    }

    // Returns the peak of this call alone, with nothing held over from earlier calls; n of zero or
    // less returns 0 and leaves the state untouched.
    double TruePeakState::processBlock (const double* samples, int n, const TruePeakTable& table) noexcept
    {
        // Wrapping by mask works only while ringSize is a power of two.
        constexpr int mask = ringSize - 1;
        double peak = 0.0;
        for (int done = 0; done < n;)
        {
            // A chunk and the 31 samples before it must fit in the ring together, so chunkLength +
            // 31 may not exceed ringSize, or new samples would overwrite history still to be read.
            const int m = std::min (chunkLength, n - done);
            for (int i = 0; i < m; ++i)
            {
                const double x = samples[done + i];
                ring[(size_t) writeIndex] = x;
                // The second copy lets a window that crosses the ring's end be read in one run.
                // With writeIndex 5 after a chunk of 3, the window starts at -29, masked to
                // ringSize - 29, and the new samples are read at ringSize + 2 to ringSize + 4.
                ring[(size_t) (writeIndex + ringSize)] = x;
                writeIndex = (writeIndex + 1) & mask;
            }

            // The chunk's first new sample, with its 31 predecessors before it in one run.
            const double* first = ring.data() + ((writeIndex - m - (TruePeakTable::tapCount - 1)) & mask)
                                  + (TruePeakTable::tapCount - 1);
            // For the first warmUpSamples samples after a reset only the sample magnitudes count,
            // because the filter would still reach into the zeros that reset() wrote. The count
            // carries over between chunks and calls, and interpolation may begin partway through a
            // chunk.
            const int warming = std::min (warmUp, m);
            for (int i = 0; i < warming; ++i)
                peak = std::max (peak, std::abs (first[i]));
            warmUp -= warming;
            if (warming < m)
                peak = std::max (peak, peakOver (first + warming, m - warming, table));
            done += m;
        }
        return peak;
    }

    // Clears the history and restarts the warm-up together; without the latter, the jump from the
    // zeros to the new signal would be interpolated as if it were part of it.
    void TruePeakState::reset() noexcept
    {
        ring.fill (0.0);
        writeIndex = 0;
        warmUp = warmUpSamples;
    }
}
