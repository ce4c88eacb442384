// The 2x kernels of the designed stages where a lane group fills the widest vector, computing
// outputs in pairs by the two-parallel fast FIR form. Included inside OversamplingSimd.cpp's
// per-target namespace, once per target (Highway's toggle).
//
// A filter F split by the parity of its taps (Fa[i] = F[2i], Fb[i] = F[2i + 1]) over a stream w
// taken in pairs (first w[2j], second w[2j + 1]) gives
//   (F * w)[2j]     = A[j] + B[j - 1]
//   (F * w)[2j + 1] = (C[j] - A[j]) - B[j]
// with A[j] = sum Fa[i] w[2j - 2i], B[j] = sum Fb[i] w[2j + 1 - 2i] and
// C[j] = sum (Fa[i] + Fb[i]) (w[2j - 2i] + w[2j + 1 - 2i]): three sums of half the taps for two
// outputs, where the direct form takes two sums of all of them. The multiply-adds, which bound
// these kernels, fall by a quarter; the sums of the sample pairs go to the adders, which are
// otherwise idle here.
//
// Each stage runs two such filters (sets 0 and 1 of kernelPairSumIndex in SimdKernels.h): up, the
// even and the odd output phase, over the one input stream; down, the taps meeting the odd and
// the even input samples, whose results add. Each of A, B and C runs in one chain in the order
// of i, whichever path computes it, and what straddles a call (B of the last pair, and A of a
// pair whose second sample has not come yet) is carried in the rows after the rings; pairs are
// counted from the stream's start. So every output is the same to the bit whatever the block
// boundaries, and within rounding of the direct form.

#if defined (Q85_FIR_PAIRS_INL_H_) == defined (HWY_TARGET_TOGGLE)
 #ifdef Q85_FIR_PAIRS_INL_H_
  #undef Q85_FIR_PAIRS_INL_H_
 #else
  #define Q85_FIR_PAIRS_INL_H_
 #endif

 #include <hwy/highway.h>

 #include <type_traits>
 #include <utility>

 #include "signal/SimdKernels.h"

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    template <class V>
    struct PairSums
    {
        V a[2], b[2], c[2];   // per set
    };

    enum class PairPart
    {
        whole,        // A, B and C
        firstOnly,    // A: the pair's second sample has not come
        secondOnly    // B and C: its A was carried
    };

    // Where set p's coefficients sit in the table (the kernel, then its tap-pair sums).
    template <int Taps>
    struct PairTaps
    {
        static constexpr int length (int p) { return p == 0 ? (Taps + 1) / 2 : Taps / 2; }
        static constexpr int steps (int p) { return kernelPairSumLength (Taps, p); }
        static constexpr bool hasA (int p, int i) { return 2 * i < length (p); }
        static constexpr bool hasB (int p, int i) { return 2 * i + 1 < length (p); }
        static constexpr int a (int p, int i) { return 4 * i + p; }
        static constexpr int b (int p, int i) { return 4 * i + 2 + p; }
        static constexpr int s (int p, int i) { return Taps + kernelPairSumIndex (Taps, p, i); }
    };

    // A chain's step: its first term is a product, the rest multiply-adds.
    template <class V>
    HWY_INLINE V chainStep (int i, V x, V c, V acc)
    {
        return i == 0 ? hn::Mul (x, c) : hn::MulAdd (x, c, acc);
    }

    // GCC takes the attribute on a lambda; clang (here only the fuzzing tools' compiler) ignores
    // it there, with a warning. The sanitizer builds, which are never timed, leave the inlining
    // to the compiler: forced, their instrumented kernels take GCC many minutes each.
   #if defined (__clang__) || defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    #define Q85_INLINE_LAMBDA
   #else
    #define Q85_INLINE_LAMBDA __attribute__ ((always_inline))
   #endif

    // Calls f (std::integral_constant<int, I>) for I = 0 .. N - 1, so that every index in the
    // kernels below is a constant and their windows and chains stay in registers.
    template <int N, class F>
    HWY_INLINE void forEachIndex (F&& f)
    {
        [&]<int... I> (std::integer_sequence<int, I...>) Q85_INLINE_LAMBDA { (f (std::integral_constant<int, I>()), ...); }
            (std::make_integer_sequence<int, N>());
    }

    // The sums of sets [SetFirst, SetFirst + SetCount) over Pairs consecutive pairs. firstRows[p]:
    // the row of set p's stream holding the first sample of pair 0, the newest pair (with
    // OneStream, firstRows[0] for both sets); pair q's first sample is 2q rows on, its second one
    // row before its first. Part says which sums are wanted (for one pair only; the second sample
    // is not read for firstOnly). The rows of each pair are loaded and summed once and serve
    // every pair while they are in registers (a window moving one pair per tap pair), and each
    // coefficient is loaded once for all of them.
    template <int Taps, int Pairs, int SetFirst, int SetCount, bool OneStream, PairPart Part = PairPart::whole,
              class D, class V = hn::Vec<D>>
    HWY_INLINE void sumsOfPairs (D d, const double* const firstRows[2], const double* HWY_RESTRICT c, PairSums<V>* r)
    {
        static_assert (Part == PairPart::whole || Pairs == 1);
        using T = PairTaps<Taps>;
        constexpr int W = (int) hn::MaxLanes (D());
        constexpr int streams = OneStream || SetCount == 1 ? 1 : 2;
        constexpr int steps = T::steps (SetFirst);   // set 0's is the longer
        constexpr bool wantA = Part != PairPart::secondOnly, wantBC = Part != PairPart::firstOnly;
        V first[streams][Pairs], second[streams][Pairs], sum[streams][Pairs];   // pair offset o in slot o % Pairs
        const auto load = [&] (auto offset) Q85_INLINE_LAMBDA
        {
            constexpr int o = decltype (offset)::value, slot = o % Pairs;
            forEachIndex<streams> ([&] (auto stream) Q85_INLINE_LAMBDA
            {
                constexpr int st = decltype (stream)::value;
                const double* rows = firstRows[OneStream ? 0 : SetFirst + st];
                first[st][slot] = hn::LoadU (d, rows + 2 * o * W);
                if constexpr (wantBC)
                {
                    second[st][slot] = hn::LoadU (d, rows + (2 * o - 1) * W);
                    sum[st][slot] = hn::Add (first[st][slot], second[st][slot]);
                }
            });
        };
        forEachIndex<Pairs - 1> (load);
        forEachIndex<steps> ([&] (auto step) Q85_INLINE_LAMBDA
        {
            constexpr int i = decltype (step)::value;
            // Tap pair i meets pair q at offset i + q.
            load (std::integral_constant<int, i + Pairs - 1>());
            forEachIndex<SetCount> ([&] (auto set) Q85_INLINE_LAMBDA
            {
                constexpr int p = SetFirst + decltype (set)::value, st = streams == 1 ? 0 : p;
                if constexpr (T::hasA (p, i))
                {
                    forEachIndex<Pairs> ([&] (auto pair) Q85_INLINE_LAMBDA
                    {
                        constexpr int q = decltype (pair)::value, slot = (i + q) % Pairs;
                        if constexpr (wantA)
                            r[q].a[p] = chainStep (i, first[st][slot], hn::Set (d, c[T::a (p, i)]), r[q].a[p]);
                        if constexpr (wantBC && T::hasB (p, i))
                            r[q].b[p] = chainStep (i, second[st][slot], hn::Set (d, c[T::b (p, i)]), r[q].b[p]);
                        if constexpr (wantBC)
                            r[q].c[p] = chainStep (i, sum[st][slot], hn::Set (d, c[T::s (p, i)]), r[q].c[p]);
                    });
                }
            });
        });
    }

    // Both sets of one pair.
    template <int Taps, PairPart Part, bool OneStream, class D, class V = hn::Vec<D>>
    HWY_INLINE PairSums<V> sumsOfOnePair (D d, const double* const firstRows[2], const double* HWY_RESTRICT c)
    {
        PairSums<V> r;
        for (int p = 0; p < 2; ++p)
            r.a[p] = r.b[p] = r.c[p] = hn::Zero (d);
        sumsOfPairs<Taps, 1, 0, 2, OneStream, Part> (d, firstRows, c, &r);
        return r;
    }

    // The main loops' passes: Pairs pairs, both sets in one sweep (Joint) or one after the other,
    // whichever keeps the window and the chains of a sweep in the registers. The last pair of a
    // pass reads 2 (steps + Pairs - 2) + 1 rows beyond the newest.
    template <int Taps, int Pairs, bool Joint, bool OneStream, class D, class V = hn::Vec<D>>
    HWY_INLINE void sumsOfPass (D d, const double* const firstRows[2], const double* HWY_RESTRICT c, PairSums<V> (&r)[Pairs])
    {
        if constexpr (Joint)
        {
            sumsOfPairs<Taps, Pairs, 0, 2, OneStream> (d, firstRows, c, r);
        }
        else
        {
            sumsOfPairs<Taps, Pairs, 0, 1, OneStream> (d, firstRows, c, r);
            sumsOfPairs<Taps, Pairs, 1, 1, OneStream> (d, firstRows, c, r);
        }
    }

    template <int Taps, int Pairs>
    constexpr bool passFitsRing (int ringRows) { return 2 * (PairTaps<Taps>::steps (0) + Pairs - 2) + 1 < ringRows; }

    // The carried rows: B of the last pair, A of a pair waiting for its second sample (a row
    // per set each), and a row whose first lane is 1 while a pair waits.
    struct PairCarry
    {
        double* row;
        static constexpr int lastB = 0, pendingA = 2, waiting = 4;
    };
    static_assert (PairCarry::waiting < pairCarryRows);

    // Up: output rows 2s and 2s + 1 for input s, from its pair's sums (second: s is the second
    // sample of the pair), bBefore the B of the pair before.
    template <class D, class V>
    HWY_INLINE void storeUp (D d, const PairSums<V>& r, const V* bBefore, bool second, double* HWY_RESTRICT out)
    {
        constexpr int W = (int) hn::MaxLanes (D());
        for (int p = 0; p < 2; ++p)
            hn::StoreU (second ? hn::Sub (hn::Sub (r.c[p], r.a[p]), r.b[p]) : hn::Add (r.a[p], bBefore[p]), d, out + p * W);
    }

    // Up: sets 0 and 1 are the even and the odd output phase of the one input ring. Two pairs
    // (four inputs) per pass, both phases in one sweep.
    template <int Taps, class D>
    void interpolateInPairs (D d, double* HWY_RESTRICT ring, int& positionRef, const double* HWY_RESTRICT cArgument,
                             const double* HWY_RESTRICT in, int inSamples, double* HWY_RESTRICT out) noexcept
    {
        using V = hn::Vec<D>;
        constexpr int W = (int) hn::MaxLanes (D());
        constexpr int K = 2;
        constexpr int rows = interpolationRingRows (Taps);
        static_assert (passFitsRing<Taps, K> (rows));
        const PairCarry carry { ring + 2 * rows * W };
        int position = positionRef;
        V b[2] { hn::LoadU (d, carry.row + PairCarry::lastB * W), hn::LoadU (d, carry.row + (PairCarry::lastB + 1) * W) };
        const auto keepB = [&] (const PairSums<V>& r)
        {
            b[0] = r.b[0];
            b[1] = r.b[1];
        };
        int s = 0;

        if (inSamples > 0 && carry.row[PairCarry::waiting * W] != 0.0)
        {
            pushRow<W> (d, ring, position, rows, in);
            const double* firstRows[2] { ring + (position + 1) * W, ring + (position + 1) * W };
            auto r = sumsOfOnePair<Taps, PairPart::secondOnly, true> (d, firstRows, keptInMemory (cArgument));
            for (int p = 0; p < 2; ++p)
                r.a[p] = hn::LoadU (d, carry.row + (PairCarry::pendingA + p) * W);
            storeUp (d, r, b, true, out);
            keepB (r);
            carry.row[PairCarry::waiting * W] = 0.0;
            s = 1;
        }

        for (; s + 2 * K <= inSamples; s += 2 * K)
        {
            for (int q = 0; q < 2 * K; ++q)
                pushRow<W> (d, ring, position, rows, in + (s + q) * W);
            const double* firstRows[2] { ring + (position + 1) * W, ring + (position + 1) * W };
            PairSums<V> r[K];
            sumsOfPass<Taps, K, true, true> (d, firstRows, keptInMemory (cArgument), r);
            for (int q = K - 1; q >= 0; --q)
            {
                const int first = s + 2 * (K - 1 - q);
                storeUp (d, r[q], b, false, out + 2 * first * W);
                storeUp (d, r[q], b, true, out + 2 * (first + 1) * W);
                keepB (r[q]);
            }
        }

        for (; s + 1 < inSamples; s += 2)
        {
            pushRow<W> (d, ring, position, rows, in + s * W);
            pushRow<W> (d, ring, position, rows, in + (s + 1) * W);
            const double* firstRows[2] { ring + (position + 1) * W, ring + (position + 1) * W };
            const auto r = sumsOfOnePair<Taps, PairPart::whole, true> (d, firstRows, keptInMemory (cArgument));
            storeUp (d, r, b, false, out + 2 * s * W);
            storeUp (d, r, b, true, out + 2 * (s + 1) * W);
            keepB (r);
        }

        if (s < inSamples)
        {
            pushRow<W> (d, ring, position, rows, in + s * W);
            const double* firstRows[2] { ring + position * W, ring + position * W };
            const auto r = sumsOfOnePair<Taps, PairPart::firstOnly, true> (d, firstRows, keptInMemory (cArgument));
            storeUp (d, r, b, false, out + 2 * s * W);
            for (int p = 0; p < 2; ++p)
                hn::StoreU (r.a[p], d, carry.row + (PairCarry::pendingA + p) * W);
            carry.row[PairCarry::waiting * W] = 1.0;
        }

        for (int p = 0; p < 2; ++p)
            hn::StoreU (b[p], d, carry.row + (PairCarry::lastB + p) * W);
        positionRef = position;
    }

    // Down: set 0 is the taps meeting the odd ring, set 1 those meeting the even ring; their sums
    // add, set 0 first, and the carried sums are such totals. Four pairs (eight outputs) per
    // pass, one ring after the other.
    template <class V>
    HWY_INLINE V sumOfSets (const V (&v)[2]) { return hn::Add (v[0], v[1]); }

    template <int Taps, class D>
    void decimateInPairs (D d, double* HWY_RESTRICT ring, int& positionRef, const double* HWY_RESTRICT cArgument,
                          const double* HWY_RESTRICT in, int inSamples, double* HWY_RESTRICT out) noexcept
    {
        using V = hn::Vec<D>;
        constexpr int W = (int) hn::MaxLanes (D());
        constexpr int K = 4;
        constexpr int rows = decimationRingRows (Taps);
        static_assert (passFitsRing<Taps, K> (rows));
        double* const evenRing = ring;
        double* const oddRing = ring + 2 * rows * W;
        const PairCarry carry { ring + 4 * rows * W };
        int position = positionRef;
        const int outputs = inSamples / 2;
        const auto push = [&] (int k)
        {
            int p = position;
            pushRow<W> (d, evenRing, p, rows, in + (2 * k) * W);
            pushRow<W> (d, oddRing, position, rows, in + (2 * k + 1) * W);
        };
        // The rows `offset` rows behind the newest output's, in both rings.
        const auto rowsAt = [&] (int offset, const double* (&firstRows)[2])
        {
            firstRows[0] = oddRing + (position + offset) * W;
            firstRows[1] = evenRing + (position + offset) * W;
        };
        const auto firstOutput = [&] (const PairSums<V>& r, V bBefore) { return hn::Add (sumOfSets (r.a), bBefore); };
        const auto secondOutput = [&] (const PairSums<V>& r, V a)
        {
            return hn::Sub (hn::Sub (sumOfSets (r.c), a), sumOfSets (r.b));
        };

        V b = hn::LoadU (d, carry.row + PairCarry::lastB * W);
        int k = 0;

        if (outputs > 0 && carry.row[PairCarry::waiting * W] != 0.0)
        {
            push (0);
            const double* firstRows[2];
            rowsAt (1, firstRows);
            const auto r = sumsOfOnePair<Taps, PairPart::secondOnly, false> (d, firstRows, keptInMemory (cArgument));
            hn::StoreU (secondOutput (r, hn::LoadU (d, carry.row + PairCarry::pendingA * W)), d, out);
            b = sumOfSets (r.b);
            carry.row[PairCarry::waiting * W] = 0.0;
            k = 1;
        }

        for (; k + 2 * K <= outputs; k += 2 * K)
        {
            for (int q = 0; q < 2 * K; ++q)
                push (k + q);
            const double* firstRows[2];
            rowsAt (1, firstRows);
            PairSums<V> r[K];
            sumsOfPass<Taps, K, false, false> (d, firstRows, keptInMemory (cArgument), r);
            for (int q = K - 1; q >= 0; --q)
            {
                const int first = k + 2 * (K - 1 - q);
                hn::StoreU (firstOutput (r[q], b), d, out + first * W);
                hn::StoreU (secondOutput (r[q], sumOfSets (r[q].a)), d, out + (first + 1) * W);
                b = sumOfSets (r[q].b);
            }
        }

        for (; k + 1 < outputs; k += 2)
        {
            push (k);
            push (k + 1);
            const double* firstRows[2];
            rowsAt (1, firstRows);
            const auto r = sumsOfOnePair<Taps, PairPart::whole, false> (d, firstRows, keptInMemory (cArgument));
            hn::StoreU (firstOutput (r, b), d, out + k * W);
            hn::StoreU (secondOutput (r, sumOfSets (r.a)), d, out + (k + 1) * W);
            b = sumOfSets (r.b);
        }

        if (k < outputs)
        {
            push (k);
            const double* firstRows[2];
            rowsAt (0, firstRows);
            const auto r = sumsOfOnePair<Taps, PairPart::firstOnly, false> (d, firstRows, keptInMemory (cArgument));
            hn::StoreU (firstOutput (r, b), d, out + k * W);
            hn::StoreU (sumOfSets (r.a), d, carry.row + PairCarry::pendingA * W);
            carry.row[PairCarry::waiting * W] = 1.0;
        }

        hn::StoreU (b, d, carry.row + PairCarry::lastB * W);
        positionRef = position;
    }

    #undef Q85_INLINE_LAMBDA
}
HWY_AFTER_NAMESPACE();

#endif
