#pragma once

#include "signal/SimdDispatch.h"

#include <gtest/gtest.h>

// Runs a check once with the kernels of every SIMD target this machine can run.
namespace q85test
{
    inline constexpr q85p::simd::Target allSimdTargets[] { q85p::simd::Target::portable, q85p::simd::Target::sse4,
                                                           q85p::simd::Target::avx2, q85p::simd::Target::avx512 };

    template <typename Check>
    void forEverySimdTarget (Check&& check)
    {
        for (auto target : allSimdTargets)
        {
            if (! q85p::simd::overrideTarget (target))
                continue;
            SCOPED_TRACE (q85p::simd::targetName (target));
            check();
        }
        q85p::simd::clearOverride();
    }
}
