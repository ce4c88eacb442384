// The stabilizing clipper's per-sample work, several channels per SIMD vector (and, where they
// do not fill it, several samples), compiled once per SIMD target. Audio thread: no allocation,
// no locks.
//
// It computes what StabilizingClipper::processChannel computes, with three kinds of shortcut
// that keep every result within rounding of the literal formulas:
// - transcendental functions only where their result is used: the envelope's level in dB and
//   the window's rise only on controller updates (once per millisecond), the tanh of the clip
//   curves only for vectors with a value above its knee (with AVX-512 only for the samples
//   above it, gathered into whole vectors), the over term's gain only for vectors with an over
//   term and a detector fade;
// - 10^(-position/20) is renewed only when the position changes;
// - the over term's log of a ratio just above 1 as the series 2 atanh(s), s = (L - p)/(L + p).

#include "signal/SimdTargets.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "signal/ClipperSimd.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "signal/SimdKernels.h"
#include "signal/StabilizerConstants.h"
#include "signal/Transpose8x8-inl.h"

#include <algorithm>
#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;
    using namespace stabilizer;

    constexpr double ln10 = 2.302585092994045684;
    constexpr int vintage = 0, modern = 1, sharp = 2;

    // e^x for x in [-700, 700]: the library exponential's reduction and polynomial, but 2^n
    // taken from the rounding constant's low bits in one shift (n stays in the normal range)
    // instead of through 32-bit integers and two scalings, which the full range needs.
    template <class D, class V>
    HWY_INLINE V expWithinRange (D d, V x)
    {
        const hn::RebindToSigned<D> di;
        const auto shifter = hn::Set (d, 0x1.8p52);   // adding it rounds to an integer
        const auto rounded = hn::MulAdd (x, hn::Set (d, 1.442695040888963407359924681), shifter);
        const auto n = hn::Sub (rounded, shifter);
        auto r = hn::MulAdd (n, hn::Set (d, -0.6931471805596629565116018), x);
        r = hn::MulAdd (n, hn::Set (d, -0.28235290563031577122588448175e-12), r);
        const auto one = hn::Set (d, 1.0);
        const auto y = hn::Add (hn::impl::ExpImpl<double>().ExpPoly (d, r), one);
        const auto scale = hn::Add (hn::ShiftLeft<52> (hn::BitCast (di, rounded)), hn::BitCast (di, one));
        return hn::Mul (y, hn::BitCast (d, scale));
    }

    // tanh q = 1 - 2 / (e^2q + 1): one exponential and one division. Its absolute error is a few
    // units in the last place of 1, which is all the curves need (they scale it by the width).
    template <class D, class V>
    HWY_INLINE V tanhOfCurve (D d, V q)
    {
        const auto one = hn::Set (d, 1.0);
        const auto e = expWithinRange (d, hn::Min (hn::Add (q, q), hn::Set (d, 700.0)));
        return hn::Sub (one, hn::Div (hn::Set (d, 2.0), hn::Add (e, one)));
    }

    // The knee of the flavour for each sample (VINTAGE's depends on the sign).
    template <int Flavor, class D, class V>
    HWY_INLINE V kneeOf (D d, V y)
    {
        if constexpr (Flavor == vintage)
            return hn::IfThenElse (hn::Ge (y, hn::Zero (d)), hn::Set (d, vintageKneeUp), hn::Set (d, vintageKneeDown));
        else
            return hn::Set (d, Flavor == modern ? modernKnee : sharpKnee);
    }

    // The curve of the flavour (identity below the knee), then clamped to [-1, 1].
    template <int Flavor, class D, class V>
    HWY_INLINE V shape (D d, V y, V a)
    {
        const auto one = hn::Set (d, 1.0);
        if constexpr (Flavor == vintage)
        {
            constexpr double kneeUp = vintageKneeUp, kneeDown = vintageKneeDown;
            const auto positive = hn::Ge (y, hn::Zero (d));
            const auto knee = kneeOf<Flavor> (d, y);
            const auto above = hn::Gt (a, knee);
            if (! hn::AllFalse (d, above))
            {
                const auto width = hn::IfThenElse (positive, hn::Set (d, 1.0 - kneeUp), hn::Set (d, 1.0 - kneeDown));
                const auto q = hn::Mul (hn::Sub (a, knee), hn::IfThenElse (positive, hn::Set (d, 1.0 / (1.0 - kneeUp)),
                                                                           hn::Set (d, 1.0 / (1.0 - kneeDown))));
                const auto curve = hn::MulAdd (width, tanhOfCurve (d, q), knee);
                y = hn::IfThenElse (above, hn::CopySign (curve, y), y);
            }
        }
        else
        {
            constexpr double kneeValue = Flavor == modern ? modernKnee : sharpKnee;
            const auto knee = kneeOf<Flavor> (d, y);
            const auto above = hn::Gt (a, knee);
            if (! hn::AllFalse (d, above))
            {
                const auto width = hn::Set (d, 1.0 - kneeValue);
                const auto q = hn::Mul (hn::Sub (a, knee), hn::Set (d, 1.0 / (1.0 - kneeValue)));
                auto bend = tanhOfCurve (d, q);
                if constexpr (Flavor == sharp)
                {
                    // exp(-q^2) q^3 / 2 is below 1e-16 from q = 6.5 on (and the curve scales it
                    // by the width), so it is left out there, lane by lane, so that a sample's
                    // curve does not depend on its neighbours in the vector; capping q keeps huge
                    // inputs from making 0 x infinity.
                    const auto near = hn::Lt (q, hn::Set (d, 6.5));
                    if (! hn::AllFalse (d, hn::And (above, near)))
                    {
                        const auto qc = hn::Min (q, hn::Set (d, sharpBumpLimit));
                        const auto q2 = hn::Mul (qc, qc);
                        // below e^-700 the bump cannot reach the last place of the bend
                        const auto e = expWithinRange (d, hn::Max (hn::Neg (q2), hn::Set (d, -700.0)));
                        bend = hn::Sub (bend, hn::IfThenElseZero (near, hn::Mul (hn::Mul (e, hn::Mul (q2, qc)), hn::Set (d, 0.5))));
                    }
                }
                const auto curve = hn::MulAdd (width, bend, knee);
                y = hn::IfThenElse (above, hn::CopySign (curve, y), y);
            }
        }
        return hn::Min (hn::Max (y, hn::Neg (one)), one);
    }

    template <class D, class V>
    HWY_INLINE V biquad (D d, const double* f, V x, V& x1, V& x2, V& y1, V& y2)
    {
        // The newest output enters last, in one multiply-add, so that the chain from one
        // sample's output to the next is that one operation (the filter runs sample after
        // sample); the other terms are computed meanwhile.
        V out = hn::Mul (hn::Set (d, f[0]), x);
        out = hn::Add (out, hn::Mul (hn::Set (d, f[1]), x1));
        out = hn::Add (out, hn::Mul (hn::Set (d, f[2]), x2));
        out = hn::Sub (out, hn::Mul (hn::Set (d, f[4]), y2));
        out = hn::NegMulAdd (hn::Set (d, f[3]), y1, out);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = out;
        return out;
    }

    // 10^(-t/20) for an over term t in [0, 3] (it never leaves that range): e^x for x in
    // [-0.3454, 0] by the degree-9 polynomial that interpolates it at the Chebyshev nodes of that
    // range. Its error is below 5e-17 of the result, under the rounding of its evaluation.
    template <class D, class V>
    HWY_INLINE V gainOfOverTerm (D d, V overTerm)
    {
        static constexpr double coefficients[] { 1.0, 0.9999999999999937, 0.49999999999939854, 0.16666666664434346,
                                                 0.04166666624554373, 0.00833332876481895, 0.0013888586617110826,
                                                 0.00019828852974112078, 2.4491436959924288e-05, 2.3202315256592633e-06 };
        const auto x = hn::Mul (overTerm, hn::Set (d, -ln10 / 20.0));
        // Estrin's scheme: the polynomial in a few levels of independent multiply-adds instead
        // of one chain, so that the vectors of a chunk overlap.
        const auto c = [&] (int i) { return hn::Set (d, coefficients[i]); };
        return hn::impl::Estrin (x, c (0), c (1), c (2), c (3), c (4), c (5), c (6), c (7), c (8), c (9));
    }

    // A ring is longer than the caches at high rates, and each row's level lands on the line
    // after the last; asking for that line for writing well ahead keeps the store from waiting
    // on it when other work fills the caches. The controller's read of the oldest level (the
    // next slot written) finds it there too.
    constexpr int ringPrefetchDistance = 128;

    HWY_INLINE void prefetchRingLine (const double* ring, int index, int length) noexcept
    {
        if (length <= ringPrefetchDistance)
            return;
        int ahead = index + ringPrefetchDistance;
        if (ahead >= length)
            ahead -= length;
        __builtin_prefetch (ring + ahead, 1, 3);
    }

   #if HWY_TARGET == HWY_AVX3
    // Eight lanes whose channels were all active on every row: the rows go into the rings eight
    // at a time, transposed in registers, one store per lane and block of rows. A lane's ring
    // position is worked out once for the whole run; a lane whose run would pass its ring's end
    // (once per trip round it) takes its levels one by one afterwards. Returns the first row
    // left for the general writer.
    HWY_INLINE int writeRingsByBlocks (ClipperLanes& S, const double* levels, const double* allActive,
                                       int first, int last) noexcept
    {
        for (int i = 0; i < 8; ++i)
            if (S.ring[i] != nullptr && allActive[i] == 0.0)
                return first;
        const int rows = (last - first) / 8 * 8;
        if (rows == 0)
            return first;
        const int length = S.ringLength;
        alignas (64) double unused[8];   // where the lanes without a run in place store
        double* target[8];
        int step[8];
        for (int i = 0; i < 8; ++i)
        {
            const int index = S.windowIndex[i];
            const bool inPlace = S.ring[i] != nullptr && index + rows <= length;
            target[i] = inPlace ? S.ring[i] + index : unused;
            step[i] = inPlace ? 8 : 0;
            if (inPlace)
                for (int k = 0; k < rows; k += 8)
                    prefetchRingLine (S.ring[i], index + k, length);
        }
        for (int b = 0; b < rows; b += 8)
        {
            __m512d row[8], lane[8];
            for (int k = 0; k < 8; ++k)
                row[k] = _mm512_loadu_pd (levels + (first + b + k) * 8);
            transpose8x8 (row, lane);
            for (int i = 0; i < 8; ++i)
            {
                _mm512_storeu_pd (target[i], lane[i]);
                target[i] += step[i];
            }
        }
        for (int i = 0; i < 8; ++i)
        {
            double* ring = S.ring[i];
            if (ring == nullptr)
                continue;
            int index = S.windowIndex[i];
            if (step[i] == 0)
            {
                for (int r = first; r < first + rows; ++r)
                {
                    ring[index] = levels[r * 8 + i];
                    index = index + 1 == length ? 0 : index + 1;
                }
            }
            else
            {
                index += rows;
            }
            S.windowIndex[i] = index == length ? 0 : index;
            S.windowCount[i] += rows;
        }
        return first + rows;
    }
   #endif

    // Writes the levels of rows [first, last) of a chunk into the lanes' rise-window rings, each
    // lane only the rows where it was active (its fade above zero). A lane active on every row
    // (allActive) is copied without looking at its fades.
    template <int Lanes>
    HWY_INLINE void writeRings (ClipperLanes& S, const double* levels, const double* fades, const double* allActive,
                                int first, int last) noexcept
    {
        const int length = S.ringLength;
       #if HWY_TARGET == HWY_AVX3
        if constexpr (Lanes == 8)
            first = writeRingsByBlocks (S, levels, allActive, first, last);
       #endif
        for (int i = 0; i < Lanes; ++i)
        {
            double* ring = S.ring[i];
            if (ring == nullptr)   // a lane without a channel is never active
                continue;
            int index = S.windowIndex[i];
            int written = 0;
            if (allActive[i] != 0.0)
            {
                for (int r = first; r < last;)
                {
                    const int span = std::min (last - r, length - index);
                    for (int k = 0; k < span; ++k)
                        ring[index + k] = levels[(r + k) * Lanes + i];
                    r += span;
                    index += span;
                    if (index == length)
                        index = 0;
                }
                written = last - first;
            }
            else
            {
                for (int r = first; r < last; ++r)
                {
                    if (! (fades[r * Lanes + i] > 0.0))
                        continue;
                    ring[index] = levels[r * Lanes + i];
                    index = index + 1 == length ? 0 : index + 1;
                    ++written;
                }
            }
            for (int k = 0; k < written; k += 8)
                prefetchRingLine (ring, (S.windowIndex[i] + k) % length, length);
            S.windowIndex[i] = index;
            S.windowCount[i] += written;
        }
    }

    // Each element's level one row (one sample of its lane) before: the newest row of the
    // vector before, then this vector's rows but its newest (where a row is narrower than the
    // vector, only AVX-512 shifts across the whole vector in one step).
    template <int Lanes, class D, class V>
    HWY_INLINE V rowBefore (D, V level, V levelBefore) noexcept
    {
        constexpr int width = (int) hn::MaxLanes (D());
        if constexpr (Lanes == width)
            return levelBefore;
       #if HWY_TARGET == HWY_AVX3
        else
            return V { _mm512_castsi512_pd (_mm512_alignr_epi64 (_mm512_castpd_si512 (level.raw),
                                                                 _mm512_castpd_si512 (levelBefore.raw), width - Lanes)) };
       #endif
    }

    // The work of a chunk of samples is split into passes. Only the stabiliser's state (detector,
    // envelope, over-term smoothing, rise window and controller) and the flavours' filters run
    // sample after sample, one vector of lanes per sample; everything without state from sample
    // to sample (the drive gain, the raw over term, the gain reduction, the clip curve and its
    // statistics) runs over the chunk's samples and lanes as one flat array in the target's
    // widest vectors, so that one or two channels fill them too. Each value is computed by the
    // same operations whatever the vector, so the result depends neither on the lane count nor
    // on the chunking.
    template <int Lanes, int Flavor>
    void clip (ClipperLanes& S, const ClipperConstants& C, const double* drive, double* tile, int count, int stride) noexcept
    {
        const hn::CappedTag<double, Lanes> d;
        static_assert (hn::MaxLanes (decltype (d)()) == (size_t) Lanes);
        const hn::ScalableTag<double> df;
        constexpr int width = (int) hn::MaxLanes (decltype (df)());
        static_assert (width % Lanes == 0);
        using VF = hn::Vec<decltype (df)>;
        constexpr int chunkElements = 256;
        constexpr int chunk = chunkElements / Lanes;   // samples per chunk

        // Row-wide constants (the stabiliser's state) ...
        const auto zero = hn::Zero (d), one = hn::Set (d, 1.0);
        const auto onLevel = hn::Set (d, detectorOnLevel), offLevel = hn::Set (d, detectorOffLevel);
        const auto fadeStep = hn::Set (d, C.fadeStep), attack = hn::Set (d, C.attack), release = hn::Set (d, C.release);
        const auto overRelease = hn::Set (d, C.overRelease), overKeep = hn::Set (d, 1.0 - C.overRelease);
        const auto keep = hn::Set (d, 1.0 - C.attack);
        // ... and full-width ones (the flat passes).
        const auto zeroF = hn::Zero (df), oneF = hn::Set (df, 1.0);
        const auto largest = hn::Set (df, largestLevel), smallest = hn::Set (df, -largestLevel);
        const auto onLevelF = hn::Set (df, detectorOnLevel), riseFloor = hn::Set (df, riseFloorLevel);
        const auto overScale = hn::Set (df, C.transientFactor * overTermScale);
        const auto ratioToDb1000 = hn::Set (df, 2.0 * 20.0 * overTermRiseScale / ln10);   // 20 log10 (r) x 1000 per atanh (s)
        const auto seriesLimit = hn::Set (df, 0.02), three = hn::Set (df, largestOverTermDb), floorLevel = hn::Set (df, levelFloor);
        const auto ceiling = hn::Set (df, C.ceiling), floorCeiling = hn::Set (df, -C.ceiling);
        const auto steadyGain = hn::Set (df, C.drive);

        auto position = hn::Load (d, S.position), velocity = hn::Load (d, S.velocity);
        auto overTerm = hn::Load (d, S.overTerm), envelope = hn::Load (d, S.envelope);
        auto on = hn::Gt (hn::Load (d, S.detectorOn), zero);
        auto fade = hn::Load (d, S.detectorFade);
        auto positionGain = hn::Load (d, S.positionGain);
        auto peak = zeroF, overs = zeroF;
        auto filteredPeak = zero;   // SHARP: of the quiet chunks' filtered samples, by lane

        const int interval = C.controllerInterval;
        int untilUpdate = (int) ((interval - S.sampleCounter % interval) % interval);

        // Sample k of lane i at [k * Lanes + i], each array padded to whole vectors; the level
        // array has the previous sample's levels in its first row.
        // One block, so that the sample-after-sample loop reaches every array from one register.
        struct alignas (64) ChunkArrays
        {
            double levelStore[ClipperLanes::maxLanes + chunkElements];
            double rawOverTerms[chunkElements];
            double fades[chunkElements];
            double overTerms[chunkElements];
            double positionGains[chunkElements];
            double allActive[ClipperLanes::maxLanes];
            double drives[chunkElements];
            double copied[chunkElements];   // the chunk when the tile cannot be worked on in place
        } arrays;
        double* const levelStore = arrays.levelStore;
        double* const rawOverTerms = arrays.rawOverTerms;
        double* const fades = arrays.fades;
        double* const overTerms = arrays.overTerms;
        double* const positionGains = arrays.positionGains;
        double* const allActive = arrays.allActive;
        double* const drives = arrays.drives;
        double* const copied = arrays.copied;
        static_assert (width <= ClipperLanes::maxLanes);
        double* const current = levelStore + width;   // the chunk's levels
        double* const levels = current - Lanes;       // the row before the chunk's, then the chunk's
        std::fill (levelStore, levelStore + width, 0.0);
        hn::StoreU (hn::Load (d, S.previousLevel), d, levels);

        // While the stabiliser is busy the over term is worked out in the drive's pass, from
        // levels still in registers; a chunk that then turns out quiet does not use it. The
        // first chunk guesses from the fades, each later one from the chunk before.
        constexpr bool overTermsInDrivePass = Lanes == width || HWY_TARGET == HWY_AVX3;
        bool busy = ! hn::AllFalse (d, hn::Gt (fade, zero));

        for (int start = 0; start < count; start += chunk)
        {
            const int n = std::min (chunk, count - start);
            const int elements = n * Lanes;
            const int padded = (elements + width - 1) / width * width;

            // The chunk as one flat array: the tile itself where its rows are contiguous and
            // fill whole vectors, else a zero-padded copy.
            const bool inPlace = stride == Lanes && elements == padded;
            double* const work = inPlace ? tile + start * Lanes : copied;
            if (! inPlace)
            {
                for (int j = 0; j < n; ++j)
                    hn::Store (hn::LoadU (d, tile + (start + j) * stride), d, copied + j * Lanes);
                std::fill (copied + elements, copied + padded, 0.0);
            }
            if (drive != nullptr)
            {
                for (int j = 0; j < n; ++j)
                    hn::Store (hn::Set (d, drive[start + j]), d, drives + j * Lanes);
                std::fill (drives + elements, drives + padded, 0.0);
            }

            // The raw over term of a vector of samples: the steep rise from the sample before,
            // taken only where the level rises above the floor.
            const auto rawOverTerm = [&] (VF level, VF previous)
            {
                const auto rising = hn::And (hn::Gt (level, riseFloor), hn::Gt (level, previous));
                auto t = zeroF;
                if (! hn::AllFalse (df, rising))
                {
                    const auto p = hn::Max (previous, floorLevel);
                    const auto s = hn::Div (hn::Sub (level, p), hn::Add (level, p));
                    const auto s2 = hn::Mul (s, s);
                    // Below the cap s stays under 0.012, where the next term, s^10 / 11,
                    // is below 1e-20 of the sum.
                    auto series = hn::MulAdd (s2, hn::Set (df, 1.0 / 9.0), hn::Set (df, 1.0 / 7.0));
                    series = hn::MulAdd (s2, series, hn::Set (df, 1.0 / 5.0));
                    series = hn::MulAdd (s2, series, hn::Set (df, 1.0 / 3.0));
                    series = hn::MulAdd (s2, series, oneF);
                    const auto db1000 = hn::Mul (hn::Mul (s, series), ratioToDb1000);
                    auto term = hn::Min (three, hn::Mul (hn::Max (zeroF, hn::Sub (db1000, oneF)), overScale));
                    // Beyond the series' range every flavour's term is at its cap of 3.
                    term = hn::IfThenElse (hn::Lt (s, seriesLimit), term, three);
                    t = hn::IfThenElseZero (rising, term);
                }
                return t;
            };

            // The drive gain, with the level clipped to a finite range and NaN taken as silence.
            auto loudest = zeroF;
            const bool overTermsDone = overTermsInDrivePass && busy;
            auto levelBefore = hn::LoadU (df, current - width);   // its newest row: the row before
            for (int e = 0; e < padded; e += width)
            {
                const auto gain = drive == nullptr ? steadyGain : hn::Load (df, drives + e);
                auto v = hn::Mul (gain, hn::Load (df, work + e));
                v = hn::Min (hn::Max (hn::IfThenElseZero (hn::Eq (v, v), v), smallest), largest);
                const auto level = hn::Abs (v);
                loudest = hn::Max (loudest, level);
                hn::Store (v, df, work + e);
                hn::StoreU (level, df, current + e);
                if constexpr (overTermsInDrivePass)
                {
                    if (overTermsDone)
                        hn::Store (rawOverTerm (level, rowBefore<Lanes> (df, level, levelBefore)), df, rawOverTerms + e);
                    levelBefore = level;
                }
            }

            // The gain reduction of the over term and the controller's position, faded in and
            // out with the detector: 1 where the fade is zero, so vectors without a fade are left
            // as they are. A quiet chunk has no reduction (nor the fades it reads).
            const auto reduced = [&] (int e)
            {
                const auto y = hn::Load (df, work + e);
                const auto fadesHere = hn::Load (df, fades + e);
                if (hn::AllFalse (df, hn::Gt (fadesHere, zeroF)))
                    return y;
                const auto overTermsHere = hn::Load (df, overTerms + e);
                auto overGain = oneF;
                if (! hn::AllFalse (df, hn::Gt (overTermsHere, zeroF)))
                    overGain = gainOfOverTerm (df, overTermsHere);
                const auto reduction = hn::Mul (overGain, hn::Load (df, positionGains + e));
                const auto g = hn::Add (hn::Mul (hn::Sub (reduction, oneF), fadesHere), oneF);
                return hn::Mul (g, y);
            };

            // A chunk where every detector is off and stays off, with nothing left to fade,
            // leaves the stabiliser as it is: no gain reduction, no state but the last level.
            const bool quiet = hn::AllFalse (d, hn::Gt (fade, zero)) && hn::AllFalse (df, hn::Ge (loudest, onLevelF));
            busy = ! quiet;
            if (quiet)
            {
                untilUpdate = ((untilUpdate - n) % interval + interval) % interval;
            }
            else
            {
                if (! overTermsDone)
                    for (int e = 0; e < padded; e += width)
                        hn::Store (rawOverTerm (hn::LoadU (df, current + e), hn::LoadU (df, levels + e)), df, rawOverTerms + e);

                // The stabiliser's state, sample after sample.
                auto everyRowActive = hn::Eq (zero, zero);
                auto wasActive = hn::Gt (fade, zero);   // the row before's lanes with a fade
                int written = 0;   // the rows before this one are in the rings
                for (int j = 0; j < n; ++j)
                {
                    const bool update = untilUpdate == 0;
                    untilUpdate = update ? interval - 1 : untilUpdate - 1;

                    const auto level = hn::LoadU (d, current + j * Lanes);

                    // The detector with its hysteresis, and its fade in and out. The fade never
                    // goes below zero, and a lane is active exactly while its fade is above zero
                    // (the rings' writer relies on it); a fade that reaches zero clears the state.
                    on = hn::Ge (level, hn::IfThenElse (on, offLevel, onLevel));
                    const auto wasFading = wasActive;
                    fade = hn::IfThenElse (on, hn::Min (one, hn::Add (fade, fadeStep)), hn::Max (zero, hn::Sub (fade, fadeStep)));
                    hn::Store (fade, d, fades + j * Lanes);   // the rings' writer may read this row below
                    const auto active = hn::Gt (fade, zero);
                    wasActive = active;
                    const auto cleared = hn::AndNot (active, wasFading);
                    if (! hn::AllFalse (d, cleared))
                    {
                        position = hn::IfThenZeroElse (cleared, position);
                        velocity = hn::IfThenZeroElse (cleared, velocity);
                        overTerm = hn::IfThenZeroElse (cleared, overTerm);
                        envelope = hn::IfThenZeroElse (cleared, envelope);
                        positionGain = hn::IfThenElse (cleared, one, positionGain);
                    }
                    everyRowActive = hn::And (everyRowActive, active);

                    if (! hn::AllFalse (d, active))
                    {
                        // The envelope: a fast attack, the flavour's release. Both steps, and the
                        // over term's below, are one multiply-add from the value before (the
                        // level's share is computed aside), since they run sample after sample.
                        const auto followed = hn::IfThenElse (hn::Lt (envelope, level),
                                                              hn::MulAdd (envelope, keep, hn::Mul (level, attack)),
                                                              hn::Mul (envelope, release));
                        envelope = hn::IfThenElse (active, followed, envelope);

                        // The over term: steep rises between consecutive samples, smoothed.
                        const auto t = hn::Load (d, rawOverTerms + j * Lanes);
                        const auto smoothed = hn::IfThenElse (hn::Gt (t, overTerm), t,
                                                              hn::MulAdd (overTerm, overRelease, hn::Mul (t, overKeep)));
                        overTerm = hn::IfThenElse (active, smoothed, overTerm);

                        // The controller on its updates, once per millisecond, after the rise
                        // windows took every level up to this one.
                        if (update)
                        {
                            hn::Store (hn::IfThenElseZero (everyRowActive, one), d, allActive);
                            writeRings<Lanes> (S, current, fades, allActive, written, j + 1);
                            written = j + 1;
                            everyRowActive = hn::Eq (zero, zero);

                            const int length = S.ringLength;
                            alignas (64) double P[ClipperLanes::maxLanes], Vel[ClipperLanes::maxLanes];
                            alignas (64) double env[ClipperLanes::maxLanes], over[ClipperLanes::maxLanes];
                            alignas (64) double gain[ClipperLanes::maxLanes];
                            alignas (64) double levelNow[ClipperLanes::maxLanes], activeLanes[ClipperLanes::maxLanes];
                            hn::Store (position, d, P);
                            hn::Store (velocity, d, Vel);
                            hn::Store (envelope, d, env);
                            hn::Store (overTerm, d, over);
                            hn::Store (positionGain, d, gain);
                            hn::Store (level, d, levelNow);
                            hn::Store (hn::IfThenElseZero (active, one), d, activeLanes);
                            for (int i = 0; i < Lanes; ++i)
                            {
                                if (activeLanes[i] == 0.0)
                                    continue;
                                const double L = levelNow[i];
                                const double old = S.ring[i][S.windowIndex[i]];
                                double rise = 0.0;
                                if (S.windowCount[i] >= length && L > riseFloorLevel && L > old)
                                    rise = std::min (largestWindowRiseDb, 20.0 * std::log10 (std::max (levelFloor, L) / std::max (levelFloor, old)));
                                S.transientRise[i] = rise;

                                const double E = 20.0 * std::log10 (std::max (envelopeFloor, env[i]));
                                if (E > controllerGateDb)
                                {
                                    const double a = (std::max (0.0, E) + rise - P[i]) * C.controllerGain
                                                   + (over[i] - P[i]) * C.stiffness - C.damping * Vel[i];
                                    Vel[i] = Vel[i] + a * C.controllerStep;
                                    P[i] = P[i] + Vel[i] * C.controllerStep;
                                    if (P[i] < 0.0)
                                    {
                                        P[i] = 0.0;
                                        if (Vel[i] < 0.0)
                                            Vel[i] = 0.0;
                                    }
                                    gain[i] = std::pow (10.0, -P[i] / 20.0);
                                }
                            }
                            position = hn::Load (d, P);
                            velocity = hn::Load (d, Vel);
                            positionGain = hn::Load (d, gain);
                        }
                    }

                    hn::Store (overTerm, d, overTerms + j * Lanes);
                    hn::Store (positionGain, d, positionGains + j * Lanes);
                }
                hn::Store (hn::IfThenElseZero (everyRowActive, one), d, allActive);
                writeRings<Lanes> (S, current, fades, allActive, written, n);
                std::fill (fades + elements, fades + padded, 0.0);
                std::fill (overTerms + elements, overTerms + padded, 0.0);
                std::fill (positionGains + elements, positionGains + padded, 1.0);

                // SHARP filters between the gain reduction and the curve, so it takes the
                // reduction in a pass of its own; the others take it in the statistics' pass.
                if constexpr (Flavor == sharp)
                    for (int e = 0; e < padded; e += width)
                        hn::Store (reduced (e), df, work + e);
            }

            // SHARP's peaking filter before the curve, noting the largest magnitude it gives.
            auto filteredLoudest = zero;
            if constexpr (Flavor == sharp)
            {
                auto x1 = hn::Load (d, S.pre[0]), x2 = hn::Load (d, S.pre[1]);
                auto y1 = hn::Load (d, S.pre[2]), y2 = hn::Load (d, S.pre[3]);
                for (int j = 0; j < n; ++j)
                {
                    const auto y = biquad (d, C.pre, hn::Load (d, work + j * Lanes), x1, x2, y1, y2);
                    filteredLoudest = hn::Max (filteredLoudest, hn::Abs (y));
                    hn::Store (y, d, work + j * Lanes);
                }
                hn::Store (x1, d, S.pre[0]);
                hn::Store (x2, d, S.pre[1]);
                hn::Store (y1, d, S.pre[2]);
                hn::Store (y2, d, S.pre[3]);
            }

            // The statistics of what enters the curve (the padding left out), the curve, and
            // the flavour's ceiling (for VINTAGE after its filter, in the next pass).
            const auto curve = [&] (auto y)
            {
                y = shape<Flavor> (df, y, hn::Abs (y));
                if constexpr (Flavor != vintage)
                    y = hn::Min (hn::Max (y, floorCeiling), ceiling);
                return y;
            };
           #if HWY_TARGET == HWY_AVX3
            // Below the knee the curve and the ceiling leave a sample as it is (every knee is
            // below every ceiling), and at high drive it is the samples near the knee, a
            // minority, that keep the vectors of the bend busy: the samples above it are
            // gathered into whole vectors (compressed in registers) for the curve and expanded
            // back into place, each meeting exactly the operations it meets in place.
            alignas (64) double bendSamples[chunkElements + width];
            unsigned char bendMasks[chunkElements / width];   // which lanes of each vector bend
            int bent = 0;
            bool expandInFilter = false;
            // Vector v of the chunk with its bent samples back in place; `taken` counts the bent
            // samples of the vectors before it.
            const auto withBent = [&] (auto y, int v, int& taken)
            {
                const auto bends = bendMasks[v];
                y = decltype (y) { _mm512_mask_expand_pd (y.raw, bends, hn::LoadU (df, bendSamples + taken).raw) };
                taken += __builtin_popcount (bends);
                return y;
            };
           #endif
            // The padding is 0 here too, so it adds nothing to either statistic.
            const auto statistics = [&] (int e)
            {
                // (without SHARP, only reached in a chunk that is not quiet)
                const auto y = [&] { if constexpr (Flavor == sharp) return hn::Load (df, work + e); else return reduced (e); }();
               #if HWY_TARGET == HWY_AVX3
                if constexpr (Flavor != sharp)
                    hn::Store (y, df, work + e);   // the samples that do not bend stay as they are
               #endif
                const auto magnitude = hn::Abs (y);
                peak = hn::Max (peak, magnitude);
                overs = hn::Add (overs, hn::IfThenElseZero (hn::Gt (magnitude, ceiling), oneF));
               #if HWY_TARGET == HWY_AVX3
                const auto bends = hn::Not (hn::Le (magnitude, kneeOf<Flavor> (df, y)));   // NaN too, as in place
                bendMasks[e / width] = (unsigned char) bends.raw;
                hn::StoreU (decltype (y) { _mm512_maskz_compress_pd (bends.raw, y.raw) }, df, bendSamples + bent);
                bent += (int) hn::CountTrue (df, bends);
               #else
                hn::Store (curve (y), df, work + e);
               #endif
            };
            // In a quiet chunk every level is below the detector's, so below every knee and
            // ceiling: the curve and the ceiling leave the samples as they are, and the largest
            // of them is already known (the padding is 0). After SHARP's filter that holds
            // while what it gives stays at its knee, which is below its ceiling.
            if (Flavor != sharp && quiet)
            {
                peak = hn::Max (peak, loudest);
            }
            else if (Flavor == sharp && quiet && hn::AllFalse (d, hn::Gt (filteredLoudest, hn::Set (d, sharpKnee))))
            {
                filteredPeak = hn::Max (filteredPeak, filteredLoudest);
            }
            else
            {
                for (int e = 0; e < padded; e += width)
                    statistics (e);
               #if HWY_TARGET == HWY_AVX3
                const int bentPadded = (bent + width - 1) / width * width;
                std::fill (bendSamples + bent, bendSamples + bentPadded, 0.0);   // 0 stays 0
                for (int k = 0; k < bentPadded; k += width)
                    hn::Store (curve (hn::Load (df, bendSamples + k)), df, bendSamples + k);
                // (VINTAGE puts them back in its filter's pass where a row is a whole vector)
                expandInFilter = Flavor == vintage && Lanes == width;
                for (int e = 0, k = 0; e < padded && ! expandInFilter; e += width)
                    if (bendMasks[e / width] != 0)
                        hn::Store (withBent (hn::Load (df, work + e), e / width, k), df, work + e);
               #endif
            }

            // VINTAGE's peaking filter after the curve, then the ceiling.
            if constexpr (Flavor == vintage)
            {
                const auto rowCeiling = hn::Set (d, C.ceiling), rowFloor = hn::Set (d, -C.ceiling);
                auto x1 = hn::Load (d, S.post[0]), x2 = hn::Load (d, S.post[1]);
                auto y1 = hn::Load (d, S.post[2]), y2 = hn::Load (d, S.post[3]);
               #if HWY_TARGET == HWY_AVX3
                int k = 0;   // the bent samples before this row
               #endif
                const auto curvedRow = [&] (int j)
                {
                    auto x = hn::Load (d, work + j * Lanes);
                   #if HWY_TARGET == HWY_AVX3
                    if constexpr (Lanes == width)
                        if (expandInFilter)
                            x = withBent (x, j, k);
                   #endif
                    return x;
                };
                for (int j = 0; j < n; ++j)
                {
                    const auto y = biquad (d, C.post, curvedRow (j), x1, x2, y1, y2);
                    hn::Store (hn::Min (hn::Max (y, rowFloor), rowCeiling), d, work + j * Lanes);
                }
                hn::Store (x1, d, S.post[0]);
                hn::Store (x2, d, S.post[1]);
                hn::Store (y1, d, S.post[2]);
                hn::Store (y2, d, S.post[3]);
            }

            if (! inPlace)
                for (int j = 0; j < n; ++j)
                    hn::StoreU (hn::Load (d, copied + j * Lanes), d, tile + (start + j) * stride);

            // The last levels become the previous ones of the next chunk.
            hn::StoreU (hn::LoadU (d, current + (n - 1) * Lanes), d, levels);
        }

        S.sampleCounter += count;
        hn::Store (position, d, S.position);
        hn::Store (velocity, d, S.velocity);
        hn::Store (overTerm, d, S.overTerm);
        hn::Store (envelope, d, S.envelope);
        hn::Store (hn::IfThenElseZero (on, one), d, S.detectorOn);
        hn::Store (fade, d, S.detectorFade);
        hn::Store (hn::LoadU (d, levels), d, S.previousLevel);
        hn::Store (positionGain, d, S.positionGain);

        // The statistics of every row folded into their lanes.
        alignas (64) double peaks[width], counts[width], filteredPeaks[Lanes];
        hn::Store (peak, df, peaks);
        hn::Store (overs, df, counts);
        hn::Store (filteredPeak, d, filteredPeaks);
        for (int e = 0; e < width; ++e)
        {
            S.peak[e % Lanes] = std::max (S.peak[e % Lanes], peaks[e]);
            S.overs[e % Lanes] += counts[e];
        }
        for (int i = 0; i < Lanes; ++i)
            S.peak[i] = std::max (S.peak[i], filteredPeaks[i]);
    }

    template <int Lanes, int Flavor>
    constexpr ClipFunction entry() noexcept
    {
        if constexpr (Lanes <= (int) HWY_LANES (double))
            return &clip<Lanes, Flavor>;
        else
            return nullptr;
    }

    template <int Flavor>
    constexpr ClipperKernels::PerFlavor row() noexcept
    {
        return { { entry<1, Flavor>(), entry<2, Flavor>(), entry<4, Flavor>(), entry<8, Flavor>() } };
    }

    const ClipperKernels& clipperTable() noexcept
    {
        static constexpr ClipperKernels table { (int) HWY_LANES (double), { row<vintage>(), row<modern>(), row<sharp>() } };
        return table;
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace q85p::simd
{
    const ClipperKernels& clipperKernels() noexcept
    {
        switch (activeTarget())
        {
           #if HWY_TARGETS & HWY_AVX3
            case Target::avx512: return N_AVX3::clipperTable();
           #endif
           #if HWY_TARGETS & HWY_AVX2
            case Target::avx2: return N_AVX2::clipperTable();
           #endif
           #if HWY_TARGETS & HWY_SSE4
            case Target::sse4: return N_SSE4::clipperTable();
           #endif
            default: break;
        }
        return HWY_STATIC_DISPATCH (clipperTable)();
    }
}
#endif
