// The 2x polyphase FIR kernels of the oversampler, compiled once per SIMD target.
// Audio thread: no allocation, no locks.

#include "signal/SimdTargets.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "signal/OversamplingSimd.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "signal/SimdKernels.h"

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    // Each new sample goes to row p and p + R of a doubled ring of R = ringRows (taps) rows,
    // so the newest R rows are always contiguous, newest first, and nothing is ever shifted.
    template <int Width, class D>
    HWY_INLINE void pushRow (D d, double* HWY_RESTRICT ring, int& position, int taps, const double* HWY_RESTRICT row)
    {
        constexpr int lanes = (int) hn::MaxLanes (D());
        const int rows = ringRows (taps);
        position = (position == 0 ? rows : position) - 1;
        for (int v = 0; v < Width; v += lanes)
        {
            const auto x = hn::LoadU (d, row + v);
            hn::StoreU (x, d, ring + position * Width + v);
            hn::StoreU (x, d, ring + (position + rows) * Width + v);
        }
    }

    // Every output's sum runs in fixed chains (even and odd phase each split by the parity of
    // the tap pair in the up direction, four chains by tap index modulo 4 in the down direction),
    // always in the same order, so an output is the same to the bit whether it was computed
    // alone or together with its neighbour, whatever the block boundaries. Taps is the tap count
    // when known at compile time (the three designed stages), or 0.

    template <int Width, int Taps>
    void interpolate (double* HWY_RESTRICT ring, int& positionRef, const double* HWY_RESTRICT c, int tapsArgument,
                      const double* HWY_RESTRICT in, int inSamples, double* HWY_RESTRICT out) noexcept
    {
        const hn::CappedTag<double, Width> d;
        constexpr int lanes = (int) hn::MaxLanes (decltype (d)());
        const int taps = Taps > 0 ? Taps : tapsArgument;
        const int half = (taps - 1) / 2;
        const bool oddTaps = (taps & 1) != 0;
        const bool lastInChain1 = (half & 1) != 0;
        int position = positionRef;
        int s = 0;

        // Two input samples at a time: every history row loaded serves both. The newer output
        // (s + 1) takes row r as tap pair m = r, the older one (s) as m = r - 1.
        for (; s + 1 < inSamples; s += 2)
        {
            pushRow<Width> (d, ring, position, taps, in + s * Width);
            pushRow<Width> (d, ring, position, taps, in + (s + 1) * Width);
            const double* h = ring + position * Width;
            for (int v = 0; v < Width; v += lanes)
            {
                auto ne0 = hn::Zero (d), ne1 = hn::Zero (d), no0 = hn::Zero (d), no1 = hn::Zero (d);
                auto pe0 = hn::Zero (d), pe1 = hn::Zero (d), po0 = hn::Zero (d), po1 = hn::Zero (d);
                for (int r = 0; r <= half; r += 2)
                {
                    // Row r (even): newer chain 0, older chain 1. Row r + 1 (odd): newer chain 1, older chain 0.
                    const auto ha = hn::LoadU (d, h + r * Width + v);
                    if (r < half)
                    {
                        ne0 = hn::MulAdd (ha, hn::Set (d, c[2 * r]), ne0);
                        no0 = hn::MulAdd (ha, hn::Set (d, c[2 * r + 1]), no0);
                    }
                    if (r >= 1)
                    {
                        pe1 = hn::MulAdd (ha, hn::Set (d, c[2 * r - 2]), pe1);
                        po1 = hn::MulAdd (ha, hn::Set (d, c[2 * r - 1]), po1);
                    }
                    if (r + 1 <= half)
                    {
                        const auto hb = hn::LoadU (d, h + (r + 1) * Width + v);
                        if (r + 1 < half)
                        {
                            ne1 = hn::MulAdd (hb, hn::Set (d, c[2 * r + 2]), ne1);
                            no1 = hn::MulAdd (hb, hn::Set (d, c[2 * r + 3]), no1);
                        }
                        pe0 = hn::MulAdd (hb, hn::Set (d, c[2 * r]), pe0);
                        po0 = hn::MulAdd (hb, hn::Set (d, c[2 * r + 1]), po0);
                    }
                }
                if (oddTaps)
                {
                    const auto cLast = hn::Set (d, c[taps - 1]);
                    const auto hn0 = hn::LoadU (d, h + half * Width + v);
                    const auto hp0 = hn::LoadU (d, h + (half + 1) * Width + v);
                    if (lastInChain1)
                    {
                        ne1 = hn::MulAdd (hn0, cLast, ne1);
                        pe1 = hn::MulAdd (hp0, cLast, pe1);
                    }
                    else
                    {
                        ne0 = hn::MulAdd (hn0, cLast, ne0);
                        pe0 = hn::MulAdd (hp0, cLast, pe0);
                    }
                }
                hn::StoreU (hn::Add (pe0, pe1), d, out + (2 * s) * Width + v);
                hn::StoreU (hn::Add (po0, po1), d, out + (2 * s + 1) * Width + v);
                hn::StoreU (hn::Add (ne0, ne1), d, out + (2 * s + 2) * Width + v);
                hn::StoreU (hn::Add (no0, no1), d, out + (2 * s + 3) * Width + v);
            }
        }

        for (; s < inSamples; ++s)
        {
            pushRow<Width> (d, ring, position, taps, in + s * Width);
            const double* h = ring + position * Width;
            for (int v = 0; v < Width; v += lanes)
            {
                auto e0 = hn::Zero (d), e1 = hn::Zero (d), o0 = hn::Zero (d), o1 = hn::Zero (d);
                for (int m = 0; m < half; m += 2)
                {
                    const auto h0 = hn::LoadU (d, h + m * Width + v);
                    e0 = hn::MulAdd (h0, hn::Set (d, c[2 * m]), e0);
                    o0 = hn::MulAdd (h0, hn::Set (d, c[2 * m + 1]), o0);
                    if (m + 1 < half)
                    {
                        const auto h1 = hn::LoadU (d, h + (m + 1) * Width + v);
                        e1 = hn::MulAdd (h1, hn::Set (d, c[2 * m + 2]), e1);
                        o1 = hn::MulAdd (h1, hn::Set (d, c[2 * m + 3]), o1);
                    }
                }
                if (oddTaps)
                {
                    if (lastInChain1)
                        e1 = hn::MulAdd (hn::LoadU (d, h + half * Width + v), hn::Set (d, c[taps - 1]), e1);
                    else
                        e0 = hn::MulAdd (hn::LoadU (d, h + half * Width + v), hn::Set (d, c[taps - 1]), e0);
                }
                hn::StoreU (hn::Add (e0, e1), d, out + (2 * s) * Width + v);
                hn::StoreU (hn::Add (o0, o1), d, out + (2 * s + 1) * Width + v);
            }
        }
        positionRef = position;
    }

    template <int Width, int Taps>
    void decimate (double* HWY_RESTRICT ring, int& positionRef, const double* HWY_RESTRICT c, int tapsArgument,
                   const double* HWY_RESTRICT in, int inSamples, double* HWY_RESTRICT out) noexcept
    {
        const hn::CappedTag<double, Width> d;
        constexpr int lanes = (int) hn::MaxLanes (decltype (d)());
        const int taps = Taps > 0 ? Taps : tapsArgument;
        int position = positionRef;
        int s = 0;

        // Two outputs at a time: the newer takes row r as tap j = r (chain r mod 4), the older
        // as j = r - 2 (chain (r + 2) mod 4).
        for (; s + 3 < inSamples; s += 4)
        {
            for (int k = 0; k < 4; ++k)
                pushRow<Width> (d, ring, position, taps, in + (s + k) * Width);
            const double* h = ring + position * Width;
            for (int v = 0; v < Width; v += lanes)
            {
                auto n0 = hn::Zero (d), n1 = hn::Zero (d), n2 = hn::Zero (d), n3 = hn::Zero (d);
                auto p0 = hn::Zero (d), p1 = hn::Zero (d), p2 = hn::Zero (d), p3 = hn::Zero (d);
                for (int r = 0; r < taps + 2; r += 4)
                {
                    const auto ha = hn::LoadU (d, h + r * Width + v);
                    if (r < taps)
                        n0 = hn::MulAdd (ha, hn::Set (d, c[r]), n0);
                    if (r >= 2)
                        p2 = hn::MulAdd (ha, hn::Set (d, c[r - 2]), p2);
                    if (r + 1 < taps + 2)
                    {
                        const auto hb = hn::LoadU (d, h + (r + 1) * Width + v);
                        if (r + 1 < taps)
                            n1 = hn::MulAdd (hb, hn::Set (d, c[r + 1]), n1);
                        if (r + 1 >= 2)
                            p3 = hn::MulAdd (hb, hn::Set (d, c[r - 1]), p3);
                    }
                    if (r + 2 < taps + 2)
                    {
                        const auto hc = hn::LoadU (d, h + (r + 2) * Width + v);
                        if (r + 2 < taps)
                            n2 = hn::MulAdd (hc, hn::Set (d, c[r + 2]), n2);
                        p0 = hn::MulAdd (hc, hn::Set (d, c[r]), p0);
                    }
                    if (r + 3 < taps + 2)
                    {
                        const auto hd = hn::LoadU (d, h + (r + 3) * Width + v);
                        if (r + 3 < taps)
                            n3 = hn::MulAdd (hd, hn::Set (d, c[r + 3]), n3);
                        p1 = hn::MulAdd (hd, hn::Set (d, c[r + 1]), p1);
                    }
                }
                hn::StoreU (hn::Add (hn::Add (p0, p1), hn::Add (p2, p3)), d, out + (s / 2) * Width + v);
                hn::StoreU (hn::Add (hn::Add (n0, n1), hn::Add (n2, n3)), d, out + (s / 2 + 1) * Width + v);
            }
        }

        for (; s + 1 < inSamples; s += 2)
        {
            pushRow<Width> (d, ring, position, taps, in + s * Width);
            pushRow<Width> (d, ring, position, taps, in + (s + 1) * Width);
            const double* h = ring + position * Width;
            for (int v = 0; v < Width; v += lanes)
            {
                auto a0 = hn::Zero (d), a1 = hn::Zero (d), a2 = hn::Zero (d), a3 = hn::Zero (d);
                for (int j = 0; j < taps; j += 4)
                {
                    a0 = hn::MulAdd (hn::LoadU (d, h + j * Width + v), hn::Set (d, c[j]), a0);
                    if (j + 1 < taps)
                        a1 = hn::MulAdd (hn::LoadU (d, h + (j + 1) * Width + v), hn::Set (d, c[j + 1]), a1);
                    if (j + 2 < taps)
                        a2 = hn::MulAdd (hn::LoadU (d, h + (j + 2) * Width + v), hn::Set (d, c[j + 2]), a2);
                    if (j + 3 < taps)
                        a3 = hn::MulAdd (hn::LoadU (d, h + (j + 3) * Width + v), hn::Set (d, c[j + 3]), a3);
                }
                hn::StoreU (hn::Add (hn::Add (a0, a1), hn::Add (a2, a3)), d, out + (s / 2) * Width + v);
            }
        }
        positionRef = position;
    }

    template <int Width>
    constexpr OversamplingKernels::PerWidth row() noexcept
    {
        return { { &interpolate<Width, 65>, &interpolate<Width, 49>, &interpolate<Width, 33>, &interpolate<Width, 0> },
                 { &decimate<Width, 65>, &decimate<Width, 49>, &decimate<Width, 33>, &decimate<Width, 0> } };
    }

    const OversamplingKernels& oversamplingTable() noexcept
    {
        static constexpr OversamplingKernels table { { row<2>(), row<4>(), row<8>() } };
        return table;
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace q85p::simd
{
    const OversamplingKernels& oversamplingKernels() noexcept
    {
        switch (activeTarget())
        {
           #if HWY_TARGETS & HWY_AVX3
            case Target::avx512: return N_AVX3::oversamplingTable();
           #endif
           #if HWY_TARGETS & HWY_AVX2
            case Target::avx2: return N_AVX2::oversamplingTable();
           #endif
           #if HWY_TARGETS & HWY_SSE4
            case Target::sse4: return N_SSE4::oversamplingTable();
           #endif
            default: break;
        }
        return HWY_STATIC_DISPATCH (oversamplingTable)();
    }
}
#endif
