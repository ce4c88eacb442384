// An 8 x 8 transpose of doubles in AVX-512 registers, for the kernels that move between one
// vector per channel and one vector per sample. Included inside a kernel file's per-target
// namespace, once per target (Highway's toggle), so it exists only in the AVX-512 pass.

#if defined (Q85_TRANSPOSE8X8_INL_H_) == defined (HWY_TARGET_TOGGLE)
 #ifdef Q85_TRANSPOSE8X8_INL_H_
  #undef Q85_TRANSPOSE8X8_INL_H_
 #else
  #define Q85_TRANSPOSE8X8_INL_H_
 #endif

 #include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace q85p::simd::HWY_NAMESPACE
{
   #if HWY_TARGET == HWY_AVX3
    /** out[i] lane k = in[k] lane i. */
    HWY_INLINE void transpose8x8 (const __m512d in[8], __m512d out[8]) noexcept
    {
        const __m512i pairsLow = _mm512_setr_epi64 (0, 1, 8, 9, 4, 5, 12, 13);
        const __m512i pairsHigh = _mm512_setr_epi64 (2, 3, 10, 11, 6, 7, 14, 15);
        const __m512i halvesLow = _mm512_setr_epi64 (0, 1, 2, 3, 8, 9, 10, 11);
        const __m512i halvesHigh = _mm512_setr_epi64 (4, 5, 6, 7, 12, 13, 14, 15);
        __m512d t[8], u[8];
        for (int k = 0; k < 8; k += 2)
        {
            t[k] = _mm512_unpacklo_pd (in[k], in[k + 1]);       // lanes 0 2 4 6 of rows k, k + 1
            t[k + 1] = _mm512_unpackhi_pd (in[k], in[k + 1]);   // lanes 1 3 5 7
        }
        for (int h = 0; h < 8; h += 4)
            for (int odd = 0; odd < 2; ++odd)
            {
                // rows h .. h + 3 of lanes (0, 4) and (2, 6), or (1, 5) and (3, 7)
                u[h + odd * 2] = _mm512_permutex2var_pd (t[h + odd], pairsLow, t[h + 2 + odd]);
                u[h + odd * 2 + 1] = _mm512_permutex2var_pd (t[h + odd], pairsHigh, t[h + 2 + odd]);
            }
        // u[0..3]: rows 0-3 of lanes 0/4, 2/6, 1/5, 3/7; u[4..7] the same of rows 4-7
        constexpr int laneOf[4] = { 0, 2, 1, 3 };
        for (int m = 0; m < 4; ++m)
        {
            out[laneOf[m]] = _mm512_permutex2var_pd (u[m], halvesLow, u[m + 4]);
            out[laneOf[m] + 4] = _mm512_permutex2var_pd (u[m], halvesHigh, u[m + 4]);
        }
    }
   #endif
}
HWY_AFTER_NAMESPACE();

#endif
