#pragma once

// Highway configuration shared by every SIMD kernel file; included before any Highway header.
// The kernels use Highway's headers only (no library), with their own run-time dispatch
// (SimdDispatch.h): AVX-512, AVX2 (with FMA), SSE4 and a portable fallback are compiled.

#ifndef HWY_DISABLED_TARGETS
 #define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif

// Header-only use: nothing may call into Highway's library (its failure reporter).
#ifndef HWY_IS_DEBUG_BUILD
 #define HWY_IS_DEBUG_BUILD 0
#endif

#include <hwy/detect_targets.h>

// Unrolls a loop over the taps of a kernel whose length the compiler knows, so that the tests
// of which taps exist vanish.
#if defined (__clang__)
 #define Q85_UNROLL_TAPS _Pragma ("unroll")
#else
 #define Q85_UNROLL_TAPS _Pragma ("GCC unroll 40")
#endif

#include "signal/SimdDispatch.h"

namespace q85p::simd
{
    constexpr bool isCompiled (Target target) noexcept
    {
        switch (target)
        {
            case Target::avx512: return (HWY_TARGETS & HWY_AVX3) != 0;
            case Target::avx2:   return (HWY_TARGETS & HWY_AVX2) != 0;
            case Target::sse4:   return (HWY_TARGETS & HWY_SSE4) != 0;
            case Target::portable: break;
        }
        return true;
    }
}
