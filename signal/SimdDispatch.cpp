/*
 * Picks the widest kernel target that is both compiled in and runnable here, and holds the choice
 * in one atomic that readers load cheaply. Detection runs from the widest target down and stores
 * its result on first use; an override replaces that value, and clearing the override runs the
 * detection again.
 */
#include "signal/SimdDispatch.h"

#include "signal/SimdTargets.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
 #include <cpuid.h>
#endif

namespace q85p::simd
{
    namespace
    {
        bool cpuSupports (Target target) noexcept
        {
           #if defined(__x86_64__) || defined(__i386__)
            unsigned a = 0, b = 0, c = 0, d = 0;
            // Without CPUID leaf 1 no feature can be proved, so only the portable target is
            // accepted.
            if (! __get_cpuid (1, &a, &b, &c, &d))
                return target == Target::portable;
            const unsigned leaf1c = c;
            // Stays 0 when leaf 7 does not exist, which makes the AVX2 and AVX-512 tests below
            // fail.
            unsigned leaf7b = 0;
            if (__get_cpuid_count (7, 0, &a, &b, &c, &d))
                leaf7b = b;

            auto has = [] (unsigned reg, int bit) { return (reg >> bit) & 1u; };
            const bool sse4 = has (leaf1c, 9) && has (leaf1c, 19) && has (leaf1c, 20)    // SSSE3, SSE4.1, SSE4.2
                           && has (leaf1c, 1) && has (leaf1c, 25);                       // PCLMUL, AES
            if (target == Target::portable)
                return true;
            if (target == Target::sse4)
                return sse4;

            // The operating system must save the wider registers: XCR0 via xgetbv.
            if (! has (leaf1c, 27) || ! has (leaf1c, 28))   // OSXSAVE, AVX
                return false;
            // xgetbv is an illegal instruction unless OSXSAVE is set, so this must stay below the
            // test above.
            unsigned xcr0 = 0, xcr0High = 0;
            __asm__ volatile ("xgetbv" : "=a" (xcr0), "=d" (xcr0High) : "c" (0));
            // Bits 1 and 2 are the SSE and AVX register state; both must be enabled.
            const bool avxState = (xcr0 & 0x6u) == 0x6u;
            const bool avx2 = sse4 && avxState && has (leaf1c, 12) && has (leaf1c, 29)  // FMA, F16C
                           && has (leaf7b, 3) && has (leaf7b, 5) && has (leaf7b, 8);    // BMI1, AVX2, BMI2
            if (target == Target::avx2)
                return avx2;

            // Bits 5 to 7 cover the mask registers and the two parts of the AVX-512 register
            // state. Requiring avx2 as well makes each target include the narrower ones.
            const bool avx512State = (xcr0 & 0xE0u) == 0xE0u;
            return avx2 && avx512State && has (leaf7b, 16) && has (leaf7b, 17)          // F, DQ
                && has (leaf7b, 30) && has (leaf7b, 31);                                // BW, VL
           #else
            return target == Target::portable;
           #endif
        }

        Target detectBest() noexcept
        {
            // Widest first, as the first match wins.
            for (auto t : { Target::avx512, Target::avx2, Target::sse4 })
                if (isAvailable (t))
                    return t;
            return Target::portable;
        }

        std::atomic<Target>& current() noexcept
        {
            // A function-local static is initialised once, on the first call, even when several
            // threads arrive together or another file's static initialiser calls first.
            static std::atomic<Target> target { detectBest() };
            return target;
        }

        // Decided while the library loads, not on the first audio block.
        [[maybe_unused]] const Target decidedAtLoad = current().load();
    }

    bool machineRuns (Target target) noexcept
    {
        return cpuSupports (target);
    }

    bool isAvailable (Target target) noexcept
    {
        return isCompiled (target) && cpuSupports (target);
    }

    Target activeTarget() noexcept
    {
        // Relaxed is enough because no other data is published through this value.
        return current().load (std::memory_order_relaxed);
    }

    const char* targetName (Target target) noexcept
    {
        switch (target)
        {
            case Target::sse4:   return "SSE4";
            case Target::avx2:   return "AVX2";
            case Target::avx512: return "AVX-512";
            case Target::portable: break;
        }
        return "portable";
    }

    const char* activeTargetName() noexcept
    {
        return targetName (activeTarget());
    }

    bool overrideTarget (Target target) noexcept
    {
        // A refused target leaves the current choice unchanged.
        if (! isAvailable (target))
            return false;
        current().store (target);
        return true;
    }

    void clearOverride() noexcept
    {
        current().store (detectBest());
    }
}
