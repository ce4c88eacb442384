// The 2x polyphase FIR kernels of the oversampler, compiled once per SIMD target.
// Audio thread: no allocation, no locks.

#include "signal/SimdTargets.h"

// Compilers need many minutes to optimise these unrolled kernels with the sanitizers on, and
// the sanitizer builds never time them: clang's (the fuzzing tools) take them unoptimised,
// GCC's (the memory and thread checks) at -O1, where -O2 took it over a quarter of an hour.
#if defined (__clang__) && defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #pragma clang optimize off
 #endif
#elif defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #pragma GCC optimize ("O1")
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "signal/OversamplingSimd.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "signal/SimdKernels.h"
#include "signal/Transpose8x8-inl.h"

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    // Each new row goes to row p and p + R of a doubled ring of R rows, so the newest R rows
    // are always contiguous, newest first, and nothing is ever shifted.
    template <int Width, class D>
    HWY_INLINE void pushRow (D d, double* HWY_RESTRICT ring, int& position, int rows, const double* HWY_RESTRICT row)
    {
        constexpr int lanes = (int) hn::MaxLanes (D());
        position = (position == 0 ? rows : position) - 1;
        for (int v = 0; v < Width; v += lanes)
        {
            const auto x = hn::LoadU (d, row + v);
            hn::StoreU (x, d, ring + position * Width + v);
            hn::StoreU (x, d, ring + (position + rows) * Width + v);
        }
    }

    // The same pointer, but the compiler cannot tell: what is read through it inside a loop is
    // read there, not hoisted out of the loop into broadcast registers that then spill to the
    // stack and come back as one load per multiply-add.
    template <typename T>
    HWY_INLINE const T* keptInMemory (const T* p)
    {
        asm volatile ("" : "+r" (p));
        return p;
    }

#if HWY_TARGET != HWY_SCALAR   // (its vectors are one lane: never wider than a group)
    // Where a group is narrower than the widest vector, the kernels compute several
    // consecutive outputs in one vector: a load of the ring at row r then holds row r of
    // `rowsPerVector` consecutive windows, newest first. These put such a vector's rows back
    // into the order of time.
    template <int Width, class D, class V>
    HWY_INLINE V reverseRows (D d, V v)
    {
        constexpr int rowsPerVector = (int) hn::MaxLanes (D()) / Width;
        if constexpr (rowsPerVector == 2)
        {
            return hn::ConcatLowerUpper (d, v, v);
        }
        else
        {
            static_assert (rowsPerVector == 4 && Width == 2);
            alignas (64) static constexpr std::int64_t order[] { 6, 7, 4, 5, 2, 3, 0, 1 };
            return hn::TableLookupLanes (v, hn::SetTableIndices (d, order));
        }
    }

    // The even and odd outputs of consecutive inputs (newest first in each vector) as output
    // rows in the order of time: even, odd, even, odd, ...
    template <int Width, class D, class V>
    HWY_INLINE void storeInterleaved (D d, V even, V odd, double* HWY_RESTRICT out)
    {
        constexpr int lanes = (int) hn::MaxLanes (D());
        constexpr int rowsPerVector = lanes / Width;
        if constexpr (rowsPerVector == 2)
        {
            hn::StoreU (hn::ConcatUpperUpper (d, odd, even), d, out);
            hn::StoreU (hn::ConcatLowerLower (d, odd, even), d, out + lanes);
        }
        else
        {
            static_assert (rowsPerVector == 4 && Width == 2);
            alignas (64) static constexpr std::int64_t order[] { 2, 3, 6, 7, 0, 1, 4, 5 };
            const auto indices = hn::SetTableIndices (d, order);
            hn::StoreU (hn::TableLookupLanes (hn::ConcatUpperUpper (d, odd, even), indices), d, out);
            hn::StoreU (hn::TableLookupLanes (hn::ConcatLowerLower (d, odd, even), indices), d, out + lanes);
        }
    }

#endif
}
HWY_AFTER_NAMESPACE();

#include "signal/FirPairs-inl.h"

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
    // Every output's sum runs in fixed chains (even and odd phase each split by the parity of
    // the tap pair in the up direction, four chains by tap index modulo 4 in the down direction),
    // always in the same order, so an output is the same to the bit whether it was computed
    // alone or together with its neighbours, whatever the block boundaries and the vector.
    // Taps is the tap count when known at compile time (the three designed stages), or 0. The
    // designed stages over a group that fills the widest vector take the pair form instead
    // (FirPairs-inl.h), which keeps the same guarantee.

    // Up: output 2s = 2 sum c[2m] x[s - m], output 2s + 1 = 2 sum c[2m + 1] x[s - m] (the kernel
    // comes scaled by 2), m < half, plus c[taps - 1] x[s - half] in the even phase of an odd
    // count; the ring holds x newest first.
    template <int Width, int Taps>
    void interpolate (double* HWY_RESTRICT ring, int& positionRef, const double* HWY_RESTRICT c, int tapsArgument,
                      const double* HWY_RESTRICT in, int inSamples, double* HWY_RESTRICT out) noexcept
    {
        const hn::CappedTag<double, Width> d;
        constexpr int lanes = (int) hn::MaxLanes (decltype (d)());
        const hn::ScalableTag<double> df;
        constexpr int widest = (int) hn::MaxLanes (decltype (df)());
        if constexpr (Taps > 0 && Width == widest && widest >= 8)
        {
            interpolateInPairs<Taps> (d, ring, positionRef, c, in, inSamples, out);
            return;
        }
        const int taps = Taps > 0 ? Taps : tapsArgument;
        const int half = (taps - 1) / 2;
        const bool oddTaps = (taps & 1) != 0;
        const bool lastInChain1 = (half & 1) != 0;
        const int rows = interpolationRingRows (taps);
        int position = positionRef;
        int s = 0;
        if constexpr (widest > Width)
        {
            // Several consecutive inputs in one vector: each load of the ring is row m of all
            // their windows. The next inputs go into the ring before these are summed, so that
            // no load waits for the stores just made (the ring has room for both).
            constexpr int perVector = widest / Width;
            const auto pushInputs = [&] (int first)
            {
                for (int k = 0; k < perVector; ++k)
                    pushRow<Width> (d, ring, position, rows, in + (first + k) * Width);
            };
            if (perVector <= inSamples)
                pushInputs (0);
            for (; s + perVector <= inSamples; s += perVector)
            {
                const double* h = ring + position * Width;
                if (s + 2 * perVector <= inSamples)
                    pushInputs (s + perVector);
                auto e0 = hn::Zero (df), e1 = hn::Zero (df), o0 = hn::Zero (df), o1 = hn::Zero (df);
                int m = 0;
                Q85_UNROLL_TAPS
                for (; m + 1 < half; m += 2)
                {
                    const auto h0 = hn::LoadU (df, h + m * Width);
                    e0 = hn::MulAdd (h0, hn::Set (df, c[2 * m]), e0);
                    o0 = hn::MulAdd (h0, hn::Set (df, c[2 * m + 1]), o0);
                    const auto h1 = hn::LoadU (df, h + (m + 1) * Width);
                    e1 = hn::MulAdd (h1, hn::Set (df, c[2 * m + 2]), e1);
                    o1 = hn::MulAdd (h1, hn::Set (df, c[2 * m + 3]), o1);
                }
                if (m < half)
                {
                    const auto h0 = hn::LoadU (df, h + m * Width);
                    e0 = hn::MulAdd (h0, hn::Set (df, c[2 * m]), e0);
                    o0 = hn::MulAdd (h0, hn::Set (df, c[2 * m + 1]), o0);
                }
                if (oddTaps)
                {
                    const auto hl = hn::LoadU (df, h + half * Width);
                    if (lastInChain1)
                        e1 = hn::MulAdd (hl, hn::Set (df, c[taps - 1]), e1);
                    else
                        e0 = hn::MulAdd (hl, hn::Set (df, c[taps - 1]), e0);
                }
                storeInterleaved<Width> (df, hn::Add (e0, e1), hn::Add (o0, o1), out + 2 * s * Width);
            }
        }
        else
        {
            // Two input samples at a time: every history row loaded serves both. The newer
            // output (s + 1) takes row r as tap pair m = r, the older one (s) as m = r - 1.
            for (; s + 1 < inSamples; s += 2)
            {
                pushRow<Width> (d, ring, position, rows, in + s * Width);
                pushRow<Width> (d, ring, position, rows, in + (s + 1) * Width);
                const double* h = ring + position * Width;
                for (int v = 0; v < Width; v += lanes)
                {
                    auto ne0 = hn::Zero (d), ne1 = hn::Zero (d), no0 = hn::Zero (d), no1 = hn::Zero (d);
                    auto pe0 = hn::Zero (d), pe1 = hn::Zero (d), po0 = hn::Zero (d), po1 = hn::Zero (d);
                    Q85_UNROLL_TAPS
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
        }

        for (; s < inSamples; ++s)
        {
            pushRow<Width> (d, ring, position, rows, in + s * Width);
            const double* h = ring + position * Width;
            for (int v = 0; v < Width; v += lanes)
            {
                auto e0 = hn::Zero (d), e1 = hn::Zero (d), o0 = hn::Zero (d), o1 = hn::Zero (d);
                Q85_UNROLL_TAPS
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

    // Down: output k = sum c[j] x[2k + 1 - j]. The inputs are kept in two rings, the even ones
    // x[2k] and the odd ones x[2k + 1], both newest first, so that tap j = 2i reads the odd
    // ring and tap j = 2i + 1 the even ring at row i, and consecutive outputs read consecutive
    // rows. Chain j mod 4: 0 and 2 for the odd ring (i even, odd), 1 and 3 for the even ring.
    template <int Width, int Taps>
    void decimate (double* HWY_RESTRICT ring, int& positionRef, const double* HWY_RESTRICT c, int tapsArgument,
                   const double* HWY_RESTRICT in, int inSamples, double* HWY_RESTRICT out) noexcept
    {
        const hn::CappedTag<double, Width> d;
        constexpr int lanes = (int) hn::MaxLanes (decltype (d)());
        const hn::ScalableTag<double> df;
        constexpr int widest = (int) hn::MaxLanes (decltype (df)());
        if constexpr (Taps > 0 && Width == widest && widest >= 8)
        {
            decimateInPairs<Taps> (d, ring, positionRef, c, in, inSamples, out);
            return;
        }
        const int taps = Taps > 0 ? Taps : tapsArgument;
        const int rows = decimationRingRows (taps);
        double* const evenRing = ring;
        double* const oddRing = ring + 2 * rows * Width;
        int position = positionRef;
        const int pairs = inSamples / 2;
        int k = 0;

        const auto push = [&] (int pair)
        {
            int p = position;
            pushRow<Width> (d, evenRing, p, rows, in + (2 * pair) * Width);
            pushRow<Width> (d, oddRing, position, rows, in + (2 * pair + 1) * Width);
        };

        if constexpr (widest > Width)
        {
            // Several consecutive outputs in one vector, newest first; as in the up direction,
            // the next inputs go into the rings before these outputs are summed.
            constexpr int perVector = widest / Width;
            const auto pushInputs = [&] (int first)
            {
                for (int q = 0; q < perVector; ++q)
                    push (first + q);
            };
            if (perVector <= pairs)
                pushInputs (0);
            for (; k + perVector <= pairs; k += perVector)
            {
                const double* odd = oddRing + position * Width;
                const double* even = evenRing + position * Width;
                if (k + 2 * perVector <= pairs)
                    pushInputs (k + perVector);
                auto a0 = hn::Zero (df), a1 = hn::Zero (df), a2 = hn::Zero (df), a3 = hn::Zero (df);
                Q85_UNROLL_TAPS
                for (int i = 0; 2 * i < taps; i += 2)
                {
                    a0 = hn::MulAdd (hn::LoadU (df, odd + i * Width), hn::Set (df, c[2 * i]), a0);
                    if (2 * i + 1 < taps)
                        a1 = hn::MulAdd (hn::LoadU (df, even + i * Width), hn::Set (df, c[2 * i + 1]), a1);
                    if (2 * i + 2 < taps)
                        a2 = hn::MulAdd (hn::LoadU (df, odd + (i + 1) * Width), hn::Set (df, c[2 * i + 2]), a2);
                    if (2 * i + 3 < taps)
                        a3 = hn::MulAdd (hn::LoadU (df, even + (i + 1) * Width), hn::Set (df, c[2 * i + 3]), a3);
                }
                const auto sum = hn::Add (hn::Add (a0, a1), hn::Add (a2, a3));
                hn::StoreU (reverseRows<Width> (df, sum), df, out + k * Width);
            }
        }
        else
        {
            // Two outputs at a time: the newer (k + 1) takes row r as i = r, the older (k) as
            // i = r - 1, so every row loaded serves both.
            for (; k + 1 < pairs; k += 2)
            {
                push (k);
                push (k + 1);
                const double* odd = oddRing + position * Width;
                const double* even = evenRing + position * Width;
                for (int v = 0; v < Width; v += lanes)
                {
                    auto n0 = hn::Zero (d), n1 = hn::Zero (d), n2 = hn::Zero (d), n3 = hn::Zero (d);
                    auto p0 = hn::Zero (d), p1 = hn::Zero (d), p2 = hn::Zero (d), p3 = hn::Zero (d);
                    Q85_UNROLL_TAPS
                    for (int r = 0; 2 * r < taps + 2; r += 2)
                    {
                        // Row r (even): newer chains 0 and 1, older chains 2 and 3.
                        const auto oa = hn::LoadU (d, odd + r * Width + v);
                        const auto ea = hn::LoadU (d, even + r * Width + v);
                        if (2 * r < taps)
                            n0 = hn::MulAdd (oa, hn::Set (d, c[2 * r]), n0);
                        if (2 * r + 1 < taps)
                            n1 = hn::MulAdd (ea, hn::Set (d, c[2 * r + 1]), n1);
                        if (r >= 1)
                        {
                            p2 = hn::MulAdd (oa, hn::Set (d, c[2 * r - 2]), p2);
                            if (2 * r - 1 < taps)
                                p3 = hn::MulAdd (ea, hn::Set (d, c[2 * r - 1]), p3);
                        }
                        // Row r + 1 (odd): newer chains 2 and 3, older chains 0 and 1.
                        if (2 * r < taps)
                        {
                            const auto ob = hn::LoadU (d, odd + (r + 1) * Width + v);
                            const auto eb = hn::LoadU (d, even + (r + 1) * Width + v);
                            if (2 * r + 2 < taps)
                                n2 = hn::MulAdd (ob, hn::Set (d, c[2 * r + 2]), n2);
                            if (2 * r + 3 < taps)
                                n3 = hn::MulAdd (eb, hn::Set (d, c[2 * r + 3]), n3);
                            p0 = hn::MulAdd (ob, hn::Set (d, c[2 * r]), p0);
                            if (2 * r + 1 < taps)
                                p1 = hn::MulAdd (eb, hn::Set (d, c[2 * r + 1]), p1);
                        }
                    }
                    hn::StoreU (hn::Add (hn::Add (p0, p1), hn::Add (p2, p3)), d, out + k * Width + v);
                    hn::StoreU (hn::Add (hn::Add (n0, n1), hn::Add (n2, n3)), d, out + (k + 1) * Width + v);
                }
            }
        }

        for (; k < pairs; ++k)
        {
            push (k);
            const double* odd = oddRing + position * Width;
            const double* even = evenRing + position * Width;
            for (int v = 0; v < Width; v += lanes)
            {
                auto a0 = hn::Zero (d), a1 = hn::Zero (d), a2 = hn::Zero (d), a3 = hn::Zero (d);
                Q85_UNROLL_TAPS
                for (int i = 0; 2 * i < taps; i += 2)
                {
                    a0 = hn::MulAdd (hn::LoadU (d, odd + i * Width + v), hn::Set (d, c[2 * i]), a0);
                    if (2 * i + 1 < taps)
                        a1 = hn::MulAdd (hn::LoadU (d, even + i * Width + v), hn::Set (d, c[2 * i + 1]), a1);
                    if (2 * i + 2 < taps)
                        a2 = hn::MulAdd (hn::LoadU (d, odd + (i + 1) * Width + v), hn::Set (d, c[2 * i + 2]), a2);
                    if (2 * i + 3 < taps)
                        a3 = hn::MulAdd (hn::LoadU (d, even + (i + 1) * Width + v), hn::Set (d, c[2 * i + 3]), a3);
                }
                hn::StoreU (hn::Add (hn::Add (a0, a1), hn::Add (a2, a3)), d, out + k * Width + v);
            }
        }
        positionRef = position;
    }

    // Between one array per channel and the kernels' rows (sample s of lane l at
    // [s * Width + l]). Pure moves, so every target gives the same.
    template <int Width>
    void toRows (const double* const* channels, int samples, double* HWY_RESTRICT rows) noexcept
    {
        int s = 0;
       #if HWY_TARGET == HWY_AVX3
        if constexpr (Width == 8)
        {
            for (; s + 8 <= samples; s += 8)
            {
                __m512d in[8], out[8];
                for (int l = 0; l < 8; ++l)
                    in[l] = channels[l] != nullptr ? _mm512_loadu_pd (channels[l] + s) : _mm512_setzero_pd();
                transpose8x8 (in, out);
                for (int k = 0; k < 8; ++k)
                    _mm512_storeu_pd (rows + (s + k) * 8, out[k]);
            }
        }
       #endif
       #if HWY_TARGET != HWY_SCALAR
        if constexpr (Width == 2 || Width == 4)
        {
            const hn::ScalableTag<double> d;
            constexpr int lanes = (int) hn::MaxLanes (d);
            const auto from = [&] (int l) { return channels[l] != nullptr ? hn::LoadU (d, channels[l] + s) : hn::Zero (d); };
            for (; s + lanes <= samples; s += lanes)
            {
                if constexpr (Width == 2)
                    hn::StoreInterleaved2 (from (0), from (1), d, rows + s * 2);
                else
                    hn::StoreInterleaved4 (from (0), from (1), from (2), from (3), d, rows + s * 4);
            }
        }
       #endif
        for (; s < samples; ++s)
            for (int l = 0; l < Width; ++l)
                rows[s * Width + l] = channels[l] != nullptr ? channels[l][s] : 0.0;
    }

    template <int Width>
    void fromRows (const double* HWY_RESTRICT rows, int samples, double* const* channels) noexcept
    {
        int s = 0;
       #if HWY_TARGET == HWY_AVX3
        if constexpr (Width == 8)
        {
            for (; s + 8 <= samples; s += 8)
            {
                __m512d in[8], out[8];
                for (int k = 0; k < 8; ++k)
                    in[k] = _mm512_loadu_pd (rows + (s + k) * 8);
                transpose8x8 (in, out);
                for (int l = 0; l < 8; ++l)
                    if (channels[l] != nullptr)
                        _mm512_storeu_pd (channels[l] + s, out[l]);
            }
        }
       #endif
       #if HWY_TARGET != HWY_SCALAR
        if constexpr (Width == 2 || Width == 4)
        {
            const hn::ScalableTag<double> d;
            constexpr int lanes = (int) hn::MaxLanes (d);
            using V = hn::Vec<decltype (d)>;
            const auto to = [&] (int l, V v) { if (channels[l] != nullptr) hn::StoreU (v, d, channels[l] + s); };
            for (; s + lanes <= samples; s += lanes)
            {
                if constexpr (Width == 2)
                {
                    V a, b;
                    hn::LoadInterleaved2 (d, rows + s * 2, a, b);
                    to (0, a);
                    to (1, b);
                }
                else
                {
                    V a, b, c, e;
                    hn::LoadInterleaved4 (d, rows + s * 4, a, b, c, e);
                    to (0, a);
                    to (1, b);
                    to (2, c);
                    to (3, e);
                }
            }
        }
       #endif
        for (; s < samples; ++s)
            for (int l = 0; l < Width; ++l)
                if (channels[l] != nullptr)
                    channels[l][s] = rows[s * Width + l];
    }

    template <int Width>
    constexpr OversamplingKernels::PerWidth row() noexcept
    {
        return { { &interpolate<Width, 65>, &interpolate<Width, 49>, &interpolate<Width, 33>, &interpolate<Width, 0> },
                 { &decimate<Width, 65>, &decimate<Width, 49>, &decimate<Width, 33>, &decimate<Width, 0> },
                 &toRows<Width>, &fromRows<Width> };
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
