#pragma once

// Which SIMD instruction set the signal path's kernels run with. The kernels are compiled for
// several x86-64 targets; the best one this CPU (and its operating system) supports is chosen
// once at load time, so the plug-in runs on any x86-64 CPU and uses AVX2 or AVX-512 where
// present.
namespace q85p::simd
{
    enum class Target
    {
        portable,  // no SIMD beyond the x86-64 baseline
        sse4,
        avx2,      // with FMA
        avx512
    };

    /** Every target, from the narrowest to the widest. */
    inline constexpr Target everyTarget[] { Target::portable, Target::sse4, Target::avx2, Target::avx512 };

    /** Any thread, real-time safe: the target the kernels run with. */
    Target activeTarget() noexcept;

    /** True when this CPU (CPUID) and its operating system (the wide registers it saves)
        can run the target, whether or not the kernels are compiled for it. */
    bool machineRuns (Target target) noexcept;

    /** True when the kernels are compiled for the target and this machine runs it. */
    bool isAvailable (Target target) noexcept;

    /** "portable", "SSE4", "AVX2" or "AVX-512". */
    const char* targetName (Target target) noexcept;
    const char* activeTargetName() noexcept;

    /** Tests and benchmarks: run the kernels with this target from now on (false when it is
        not available). Not for use while audio is processed. */
    bool overrideTarget (Target target) noexcept;

    /** Back to the best available target. */
    void clearOverride() noexcept;
}
