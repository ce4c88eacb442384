// The stabilizing clipper's per-sample work, several channels per SIMD vector, compiled once
// per SIMD target. Audio thread: no allocation, no locks.
//
// It computes what StabilizingClipper::processChannel computes, with three kinds of shortcut
// that keep every result within rounding of the literal formulas:
// - transcendental functions only where their result is used: the envelope's level in dB and
//   the window's rise only on controller updates (once per millisecond), the tanh of the clip
//   curves only when some lane is above its knee, the over term's gain only while some lane
//   has an over term and a detector fade;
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

#include <algorithm>
#include <array>
#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;
    using namespace stabilizer;

    constexpr double ln10 = 2.302585092994045684;
    constexpr int vintage = 0, modern = 1, sharp = 2;

    // tanh q = 1 - 2 / (e^2q + 1): one exponential and one division. Its absolute error is a few
    // units in the last place of 1, which is all the curves need (they scale it by the width).
    template <class D, class V>
    HWY_INLINE V tanhOfCurve (D d, V q)
    {
        const auto one = hn::Set (d, 1.0);
        const auto e = hn::Exp (d, hn::Min (hn::Add (q, q), hn::Set (d, 700.0)));
        return hn::Sub (one, hn::Div (hn::Set (d, 2.0), hn::Add (e, one)));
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
            const auto knee = hn::IfThenElse (positive, hn::Set (d, kneeUp), hn::Set (d, kneeDown));
            const auto above = hn::Gt (a, knee);
            if (! hn::AllFalse (d, above))
            {
                const auto width = hn::IfThenElse (positive, hn::Set (d, 1.0 - kneeUp), hn::Set (d, 1.0 - kneeDown));
                const auto q = hn::Div (hn::Sub (a, knee), width);
                const auto curve = hn::MulAdd (width, tanhOfCurve (d, q), knee);
                y = hn::IfThenElse (above, hn::CopySign (curve, y), y);
            }
        }
        else
        {
            constexpr double kneeValue = Flavor == modern ? modernKnee : sharpKnee;
            const auto knee = hn::Set (d, kneeValue);
            const auto above = hn::Gt (a, knee);
            if (! hn::AllFalse (d, above))
            {
                const auto width = hn::Set (d, 1.0 - kneeValue);
                const auto q = hn::Mul (hn::Sub (a, knee), hn::Set (d, 1.0 / (1.0 - kneeValue)));
                auto bend = tanhOfCurve (d, q);
                if constexpr (Flavor == sharp)
                {
                    // exp(-q^2) q^3 / 2 is below 1e-16 from q = 6.5 on (and the curve scales it
                    // by the width), so it is left out when no lane above the knee is closer;
                    // capping q keeps huge inputs from making 0 x infinity.
                    if (! hn::AllFalse (d, hn::And (above, hn::Lt (q, hn::Set (d, 6.5)))))
                    {
                        const auto qc = hn::Min (q, hn::Set (d, sharpBumpLimit));
                        const auto q2 = hn::Mul (qc, qc);
                        const auto e = hn::Exp (d, hn::Sub (hn::Zero (d), q2));
                        bend = hn::Sub (bend, hn::Mul (hn::Mul (e, hn::Mul (q2, qc)), hn::Set (d, 0.5)));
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
        V out = hn::Mul (hn::Set (d, f[0]), x);
        out = hn::Add (out, hn::Mul (hn::Set (d, f[1]), x1));
        out = hn::Add (out, hn::Mul (hn::Set (d, f[2]), x2));
        out = hn::Sub (out, hn::Mul (hn::Set (d, f[3]), y1));
        out = hn::Sub (out, hn::Mul (hn::Set (d, f[4]), y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = out;
        return out;
    }

    // 10^(-t/20) for an over term t in [0, 3] (it never leaves that range): e^x for x in
    // [-0.346, 0] by its Taylor series to degree 13, whose remainder is below 1e-17.
    template <class D, class V>
    HWY_INLINE V gainOfOverTerm (D d, V overTerm)
    {
        constexpr auto inverse = []
        {
            std::array<double, 14> c {};
            double factorial = 1.0;
            for (int i = 0; i < 14; ++i)
            {
                factorial *= i > 0 ? i : 1;
                c[(size_t) i] = 1.0 / factorial;
            }
            return c;
        }();
        const auto x = hn::Mul (overTerm, hn::Set (d, -ln10 / 20.0));
        auto sum = hn::Set (d, inverse[13]);
        for (int i = 12; i >= 0; --i)
            sum = hn::MulAdd (sum, x, hn::Set (d, inverse[(size_t) i]));
        return sum;
    }

    // The rise windows' rings, one per lane, are written in batches: each sample's levels and
    // active lanes wait in a small buffer until the next controller update (which reads the
    // rings) or until the buffer is full.
    template <int Lanes>
    struct PendingLevels
    {
        static constexpr int capacity = 64;
        alignas (64) double levels[capacity * Lanes];
        alignas (64) double active[capacity * Lanes];
        int count = 0;

        void flush (ClipperLanes& S) noexcept
        {
            const int length = S.ringLength;
            for (int i = 0; i < Lanes; ++i)
            {
                double* ring = S.ring[i];
                int index = S.windowIndex[i];
                int written = 0;
                for (int k = 0; k < count; ++k)
                {
                    if (active[k * Lanes + i] == 0.0)
                        continue;
                    ring[index] = levels[k * Lanes + i];
                    index = index + 1 == length ? 0 : index + 1;
                    ++written;
                }
                S.windowIndex[i] = index;
                S.windowCount[i] += written;
            }
            count = 0;
        }
    };

    // The work of a sample is split into passes over a short chunk: the stabiliser's state
    // (sequential, cheap), then the gain with its exponential and the clip curve with its tanh
    // (independent from sample to sample, so the processor overlaps many of them), with the
    // flavours' filters as short sequential passes in between.
    template <int Lanes, int Flavor>
    void clip (ClipperLanes& S, const ClipperConstants& C, const double* drive, double* tile, int count, int stride) noexcept
    {
        const hn::CappedTag<double, Lanes> d;
        static_assert (hn::MaxLanes (decltype (d)()) == (size_t) Lanes);
        constexpr int chunk = 32;

        const auto zero = hn::Zero (d), one = hn::Set (d, 1.0);
        const auto largest = hn::Set (d, largestLevel), smallest = hn::Set (d, -largestLevel);
        const auto onLevel = hn::Set (d, detectorOnLevel), offLevel = hn::Set (d, detectorOffLevel);
        const auto riseFloor = hn::Set (d, riseFloorLevel);
        const auto fadeStep = hn::Set (d, C.fadeStep), attack = hn::Set (d, C.attack), release = hn::Set (d, C.release);
        const auto overRelease = hn::Set (d, C.overRelease);
        const auto overScale = hn::Set (d, C.transientFactor * overTermScale);
        const auto ratioToDb1000 = hn::Set (d, 2.0 * 20.0 * overTermRiseScale / ln10);   // 20 log10 (r) x 1000 per atanh (s)
        const auto seriesLimit = hn::Set (d, 0.02), three = hn::Set (d, largestOverTermDb), floorLevel = hn::Set (d, levelFloor);
        const auto ceiling = hn::Set (d, C.ceiling), floorCeiling = hn::Set (d, -C.ceiling);

        auto position = hn::Load (d, S.position), velocity = hn::Load (d, S.velocity);
        auto overTerm = hn::Load (d, S.overTerm), envelope = hn::Load (d, S.envelope);
        auto detectorOn = hn::Load (d, S.detectorOn), fade = hn::Load (d, S.detectorFade);
        auto previous = hn::Load (d, S.previousLevel), positionGain = hn::Load (d, S.positionGain);
        auto peak = hn::Load (d, S.peak), overs = hn::Load (d, S.overs);

        const int interval = C.controllerInterval;
        int untilUpdate = (int) ((interval - S.sampleCounter % interval) % interval);

        PendingLevels<Lanes> pending;
        alignas (64) double driven[chunk * Lanes];       // v, then y
        alignas (64) double fades[chunk * Lanes];
        alignas (64) double overTerms[chunk * Lanes];
        alignas (64) double positionGains[chunk * Lanes];
        bool anyFade[chunk], anyOver[chunk];

        for (int start = 0; start < count; start += chunk)
        {
            const int n = std::min (chunk, count - start);

            // The drive gain, with the level clipped to a finite range and NaN taken as silence.
            auto loudest = zero;
            for (int j = 0; j < n; ++j)
            {
                const int k = start + j;
                auto v = hn::Mul (hn::Set (d, drive[k]), hn::Load (d, tile + k * stride));
                v = hn::Min (hn::Max (hn::IfThenElseZero (hn::Eq (v, v), v), smallest), largest);
                loudest = hn::Max (loudest, hn::Abs (v));
                hn::Store (v, d, driven + j * Lanes);
            }

            // A chunk where every detector is off and stays off, with nothing left to fade,
            // leaves the stabiliser as it is: no gain reduction, no state but the last level.
            if (hn::AllFalse (d, hn::Gt (fade, zero)) && hn::AllFalse (d, hn::Ge (loudest, onLevel)))
            {
                previous = hn::Abs (hn::Load (d, driven + (n - 1) * Lanes));
                untilUpdate = ((untilUpdate - n) % interval + interval) % interval;
                for (int j = 0; j < n; ++j)
                    anyFade[j] = false;
            }
            else
            // The stabiliser's state, sample after sample: detector, envelope, over term, rise
            // window and controller.
            for (int j = 0; j < n; ++j)
            {
                const bool update = untilUpdate == 0;
                untilUpdate = update ? interval - 1 : untilUpdate - 1;

                const auto level = hn::Abs (hn::Load (d, driven + j * Lanes));

                // The detector with its hysteresis, and its fade in and out.
                const auto wasOn = hn::Gt (detectorOn, zero);
                const auto on = hn::Or (hn::And (wasOn, hn::Ge (level, offLevel)), hn::AndNot (wasOn, hn::Ge (level, onLevel)));
                detectorOn = hn::IfThenElseZero (on, one);
                const auto fadingOut = hn::AndNot (on, hn::Gt (fade, zero));
                const auto fadeDown = hn::Sub (fade, fadeStep);
                fade = hn::IfThenElse (on, hn::Min (one, hn::Add (fade, fadeStep)), hn::IfThenElse (fadingOut, fadeDown, fade));
                const auto cleared = hn::And (fadingOut, hn::Le (fadeDown, zero));
                if (! hn::AllFalse (d, cleared))
                {
                    position = hn::IfThenZeroElse (cleared, position);
                    velocity = hn::IfThenZeroElse (cleared, velocity);
                    overTerm = hn::IfThenZeroElse (cleared, overTerm);
                    envelope = hn::IfThenZeroElse (cleared, envelope);
                    fade = hn::IfThenZeroElse (cleared, fade);
                    positionGain = hn::IfThenElse (cleared, one, positionGain);
                }
                const auto active = hn::Or (on, hn::AndNot (cleared, fadingOut));

                if (! hn::AllFalse (d, active))
                {
                    // The envelope: a fast attack, the flavour's release.
                    const auto followed = hn::IfThenElse (hn::Lt (envelope, level),
                                                          hn::Add (envelope, hn::Mul (hn::Sub (level, envelope), attack)),
                                                          hn::Mul (envelope, release));
                    envelope = hn::IfThenElse (active, followed, envelope);

                    // The over term: steep rises between consecutive samples.
                    const auto rising = hn::And (active, hn::And (hn::Gt (level, riseFloor), hn::Gt (level, previous)));
                    auto t = zero;
                    if (! hn::AllFalse (d, rising))
                    {
                        const auto p = hn::Max (previous, floorLevel);
                        const auto s = hn::Div (hn::Sub (level, p), hn::Add (level, p));
                        const auto s2 = hn::Mul (s, s);
                        auto series = hn::MulAdd (s2, hn::Set (d, 1.0 / 11.0), hn::Set (d, 1.0 / 9.0));
                        series = hn::MulAdd (s2, series, hn::Set (d, 1.0 / 7.0));
                        series = hn::MulAdd (s2, series, hn::Set (d, 1.0 / 5.0));
                        series = hn::MulAdd (s2, series, hn::Set (d, 1.0 / 3.0));
                        series = hn::MulAdd (s2, series, one);
                        const auto db1000 = hn::Mul (hn::Mul (s, series), ratioToDb1000);
                        auto term = hn::Min (three, hn::Mul (hn::Max (zero, hn::Sub (db1000, one)), overScale));
                        // Beyond the series' range every flavour's term is at its cap of 3.
                        term = hn::IfThenElse (hn::Lt (s, seriesLimit), term, three);
                        t = hn::IfThenElseZero (rising, term);
                    }
                    const auto smoothed = hn::IfThenElse (hn::Gt (t, overTerm), t, hn::MulAdd (hn::Sub (overTerm, t), overRelease, t));
                    overTerm = hn::IfThenElse (active, smoothed, overTerm);

                    // The rise window (its rings are written in batches), then the controller on
                    // its updates, once per millisecond.
                    hn::Store (level, d, pending.levels + pending.count * Lanes);
                    hn::Store (hn::IfThenElseZero (active, one), d, pending.active + pending.count * Lanes);
                    if (++pending.count == pending.capacity || update)
                        pending.flush (S);

                    if (update)
                    {
                        const int length = S.ringLength;
                        alignas (64) double P[ClipperLanes::maxLanes], Vel[ClipperLanes::maxLanes];
                        alignas (64) double env[ClipperLanes::maxLanes], over[ClipperLanes::maxLanes];
                        alignas (64) double gain[ClipperLanes::maxLanes];
                        alignas (64) double levels[ClipperLanes::maxLanes], activeLanes[ClipperLanes::maxLanes];
                        hn::Store (position, d, P);
                        hn::Store (velocity, d, Vel);
                        hn::Store (envelope, d, env);
                        hn::Store (overTerm, d, over);
                        hn::Store (positionGain, d, gain);
                        hn::Store (level, d, levels);
                        hn::Store (hn::IfThenElseZero (active, one), d, activeLanes);
                        for (int i = 0; i < Lanes; ++i)
                        {
                            if (activeLanes[i] == 0.0)
                                continue;
                            const double L = levels[i];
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

                const auto fading = hn::Gt (fade, zero);
                anyFade[j] = ! hn::AllFalse (d, fading);
                anyOver[j] = anyFade[j] && ! hn::AllFalse (d, hn::Gt (overTerm, zero));
                hn::Store (fade, d, fades + j * Lanes);
                hn::Store (overTerm, d, overTerms + j * Lanes);
                hn::Store (positionGain, d, positionGains + j * Lanes);
                previous = level;
            }

            // The gain reduction of the over term and the controller's position, faded in and
            // out with the detector.
            for (int j = 0; j < n; ++j)
            {
                if (! anyFade[j])
                    continue;
                const auto v = hn::Load (d, driven + j * Lanes);
                auto overGain = one;
                if (anyOver[j])
                    overGain = gainOfOverTerm (d, hn::Load (d, overTerms + j * Lanes));
                const auto reduction = hn::Mul (overGain, hn::Load (d, positionGains + j * Lanes));
                const auto g = hn::Add (hn::Mul (hn::Sub (reduction, one), hn::Load (d, fades + j * Lanes)), one);
                hn::Store (hn::Mul (g, v), d, driven + j * Lanes);
            }

            // SHARP's peaking filter before the curve.
            if constexpr (Flavor == sharp)
            {
                auto x1 = hn::Load (d, S.pre[0]), x2 = hn::Load (d, S.pre[1]);
                auto y1 = hn::Load (d, S.pre[2]), y2 = hn::Load (d, S.pre[3]);
                for (int j = 0; j < n; ++j)
                    hn::Store (biquad (d, C.pre, hn::Load (d, driven + j * Lanes), x1, x2, y1, y2), d, driven + j * Lanes);
                hn::Store (x1, d, S.pre[0]);
                hn::Store (x2, d, S.pre[1]);
                hn::Store (y1, d, S.pre[2]);
                hn::Store (y2, d, S.pre[3]);
            }

            // The statistics of what enters the curve, the curve, and the flavour's ceiling
            // (for VINTAGE after its filter, in the next pass).
            for (int j = 0; j < n; ++j)
            {
                auto y = hn::Load (d, driven + j * Lanes);
                const auto magnitude = hn::Abs (y);
                peak = hn::Max (peak, magnitude);
                overs = hn::Add (overs, hn::IfThenElseZero (hn::Gt (magnitude, ceiling), one));
                y = shape<Flavor> (d, y, magnitude);
                if constexpr (Flavor == vintage)
                    hn::Store (y, d, driven + j * Lanes);
                else
                    hn::Store (hn::Min (hn::Max (y, floorCeiling), ceiling), d, tile + (start + j) * stride);
            }

            // VINTAGE's peaking filter after the curve, then the ceiling.
            if constexpr (Flavor == vintage)
            {
                auto x1 = hn::Load (d, S.post[0]), x2 = hn::Load (d, S.post[1]);
                auto y1 = hn::Load (d, S.post[2]), y2 = hn::Load (d, S.post[3]);
                for (int j = 0; j < n; ++j)
                {
                    const auto y = biquad (d, C.post, hn::Load (d, driven + j * Lanes), x1, x2, y1, y2);
                    hn::Store (hn::Min (hn::Max (y, floorCeiling), ceiling), d, tile + (start + j) * stride);
                }
                hn::Store (x1, d, S.post[0]);
                hn::Store (x2, d, S.post[1]);
                hn::Store (y1, d, S.post[2]);
                hn::Store (y2, d, S.post[3]);
            }
        }

        pending.flush (S);
        S.sampleCounter += count;
        hn::Store (position, d, S.position);
        hn::Store (velocity, d, S.velocity);
        hn::Store (overTerm, d, S.overTerm);
        hn::Store (envelope, d, S.envelope);
        hn::Store (detectorOn, d, S.detectorOn);
        hn::Store (fade, d, S.detectorFade);
        hn::Store (previous, d, S.previousLevel);
        hn::Store (positionGain, d, S.positionGain);
        hn::Store (peak, d, S.peak);
        hn::Store (overs, d, S.overs);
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
