// The SIMD target loop the kernel tests run through: it checks with every target this machine
// runs, each one in use while its check runs, and fails when one of them was left out.

#include "signal/SimdKernels.h"
#include "support/EverySimdTarget.h"

#include <gtest/gtest-spi.h>

#include <vector>

namespace
{
    using q85p::simd::Target;

    Target widestTargetOfTheMachine()
    {
        auto widest = Target::portable;
        for (auto target : q85p::simd::everyTarget)
            if (q85p::simd::machineRuns (target))
                widest = target;
        return widest;
    }

    // Planted refusals: the dispatch switching to every target but one.
    bool refuseThePortableTarget (Target target) { return target != Target::portable && q85p::simd::overrideTarget (target); }
    bool refuseTheWidestTarget (Target target) { return target != widestTargetOfTheMachine() && q85p::simd::overrideTarget (target); }
    bool claimThePortableTarget (Target target) { return target == Target::portable || q85p::simd::overrideTarget (target); }
}

TEST (EverySimdTarget, RunsTheCheckWithEveryTargetTheMachineRuns)
{
    std::vector<Target> expected, ran;
    for (auto target : q85p::simd::everyTarget)
        if (q85p::simd::machineRuns (target))
            expected.push_back (target);

    q85test::forEverySimdTarget ([&ran] { ran.push_back (q85p::simd::activeTarget()); });
    EXPECT_EQ (ran, expected);
    EXPECT_EQ (q85p::simd::activeTarget(), widestTargetOfTheMachine()) << "the best target again afterwards";
}

TEST (EverySimdTarget, FailsWhenATargetTheMachineRunsIsLeftOut)
{
    EXPECT_NONFATAL_FAILURE (q85test::forEverySimdTarget ([] {}, refuseThePortableTarget),
                             "this machine runs portable, but its kernels could not be chosen");
    EXPECT_NONFATAL_FAILURE (q85test::forEverySimdTarget ([] {}, refuseTheWidestTarget), "could not be chosen");
    // A switch that claims it chose the portable kernels but leaves the best ones in use.
    if (q85p::simd::activeTarget() != Target::portable)
        EXPECT_NONFATAL_FAILURE (q85test::forEverySimdTarget ([] {}, claimThePortableTarget), "could not be chosen");
}

// The tables the dispatch hands out are the chosen target's own: their vectors are as wide.
TEST (EverySimdTarget, EachTargetRunsKernelsOfItsOwnWidth)
{
    q85test::forEverySimdTarget ([]
    {
        const int lanes = q85p::simd::clipperKernels().maxLanes;
        switch (q85p::simd::activeTarget())
        {
            case Target::avx512:   EXPECT_EQ (lanes, 8); break;
            case Target::avx2:     EXPECT_EQ (lanes, 4); break;
            case Target::sse4:     EXPECT_EQ (lanes, 2); break;
            case Target::portable: EXPECT_LE (lanes, 2); break;
        }
    });
}
