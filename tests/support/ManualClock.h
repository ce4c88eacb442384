#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>

// A clock that moves only when a test moves it, with a wall clock that stands still. Installing
// it replaces the platform clock for the whole process until it goes out of scope.
namespace q85test
{
    class ManualClock final : public platform::ClockSource
    {
    public:
        static constexpr std::int64_t ticksPerSecond = 1000000000;  // nanoseconds

        ManualClock() { platform::setClockSource (this); }
        ~ManualClock() override { platform::setClockSource (nullptr); }

        ManualClock (const ManualClock&) = delete;
        ManualClock& operator= (const ManualClock&) = delete;

        void advanceMilliseconds (double ms) noexcept { ticks.fetch_add ((std::int64_t) (ms * 1.0e6)); }
        void setMilliseconds (double ms) noexcept     { ticks.store ((std::int64_t) (ms * 1.0e6)); }
        double milliseconds() const noexcept          { return (double) ticks.load() / 1.0e6; }

        std::int64_t highResolutionTicks() noexcept override         { return ticks.load(); }
        std::int64_t highResolutionTicksPerSecond() noexcept override { return ticksPerSecond; }
        std::uint32_t millisecondCounter() noexcept override          { return (std::uint32_t) (ticks.load() / 1000000); }

        void setWallClockSeconds (std::int64_t seconds) noexcept      { wallSeconds.store (seconds); }
        std::int64_t wallClockSeconds() noexcept override             { return wallSeconds.load(); }

    private:
        std::atomic<std::int64_t> ticks { 1000000000 };  // start away from zero
        std::atomic<std::int64_t> wallSeconds { 1700000000 };
    };
}
