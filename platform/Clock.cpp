/*
 * Forwards the free clock functions to the ClockSource held in an atomic pointer, at first the
 * monotonic system one. The release store in setClockSource pairs with their acquire loads, so a
 * thread that sees a new source also sees it fully set up.
 */
#include "platform/Clock.h"

#include <atomic>
#include <ctime>

namespace platform
{
namespace
{
    class MonotonicClock final : public ClockSource
    {
    public:
        std::int64_t highResolutionTicks() noexcept override
        {
            timespec t {};
            ::clock_gettime (CLOCK_MONOTONIC, &t);
            return static_cast<std::int64_t> (t.tv_sec) * 1000000000 + t.tv_nsec;
        }

        std::int64_t highResolutionTicksPerSecond() noexcept override { return 1000000000; }

        std::uint32_t millisecondCounter() noexcept override
        {
            // The cast keeps the low 32 bits, so 4294967296 ms, about 49.7 days, reads as 0.
            return static_cast<std::uint32_t> (highResolutionTicks() / 1000000);
        }
    };

    MonotonicClock systemClock;
    std::atomic<ClockSource*> currentSource { &systemClock };
}

std::int64_t ClockSource::wallClockSeconds() noexcept
{
    return static_cast<std::int64_t> (std::time (nullptr));
}

std::int64_t wallClockSeconds() noexcept             { return currentSource.load (std::memory_order_acquire)->wallClockSeconds(); }
std::int64_t highResolutionTicks() noexcept          { return currentSource.load (std::memory_order_acquire)->highResolutionTicks(); }
std::int64_t highResolutionTicksPerSecond() noexcept { return currentSource.load (std::memory_order_acquire)->highResolutionTicksPerSecond(); }
std::uint32_t millisecondCounter() noexcept          { return currentSource.load (std::memory_order_acquire)->millisecondCounter(); }

double highResolutionMilliseconds() noexcept
{
    // One load serves both calls, so ticks and rate come from the same source even if
    // setClockSource swaps it meanwhile.
    auto* source = currentSource.load (std::memory_order_acquire);
    // At 1000000000 ticks per second, 1500000 ticks give 1.5 ms.
    return static_cast<double> (source->highResolutionTicks()) * 1000.0
         / static_cast<double> (source->highResolutionTicksPerSecond());
}

void setClockSource (ClockSource* source) noexcept
{
    currentSource.store (source != nullptr ? source : &systemClock, std::memory_order_release);
}
}
