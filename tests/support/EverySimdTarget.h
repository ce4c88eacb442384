#pragma once

#include "signal/SimdDispatch.h"

#include <gtest/gtest.h>

// Runs a check once with the kernels of every SIMD target this machine runs (CPUID, and the wide
// registers its operating system saves). A target the machine runs whose kernels cannot be
// chosen fails the test: a target left out of the build, or a dispatch that refuses it, would
// otherwise leave its kernels untested while everything passes.
namespace q85test
{
    /** Switches the kernels to a target; the dispatch's own switch unless a test of this loop
        plants a refusal. */
    using ChooseSimdTarget = bool (*) (q85p::simd::Target);

    template <typename Check>
    void forEverySimdTarget (Check&& check, ChooseSimdTarget choose = q85p::simd::overrideTarget)
    {
        for (auto target : q85p::simd::everyTarget)
        {
            if (! q85p::simd::machineRuns (target))
                continue;
            SCOPED_TRACE (q85p::simd::targetName (target));
            if (! choose (target) || q85p::simd::activeTarget() != target)
            {
                ADD_FAILURE() << "this machine runs " << q85p::simd::targetName (target)
                              << ", but its kernels could not be chosen, so they were not checked";
                continue;
            }
            check();
        }
        q85p::simd::clearOverride();
    }
}
