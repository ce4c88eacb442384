#pragma once

#include <cstdint>

// The clocks the plug-in reads: a high-resolution monotonic counter (block timing, readout
// staleness, alarm flashes), a millisecond tick (message deadlines) and the wall clock (dates
// written into files). Tests install their own source so that nothing depends on how fast the
// machine is or on the day it runs.
namespace platform
{
    class ClockSource
    {
    public:
        virtual ~ClockSource() = default;
        virtual std::int64_t highResolutionTicks() noexcept = 0;
        virtual std::int64_t highResolutionTicksPerSecond() noexcept = 0;
        virtual std::uint32_t millisecondCounter() noexcept = 0;

        /** Seconds since 1970 (UTC); the system's wall clock unless a source overrides it. */
        virtual std::int64_t wallClockSeconds() noexcept;
    };

    /** Real-time safe: the current high-resolution tick count. */
    std::int64_t highResolutionTicks() noexcept;

    /** Real-time safe: ticks per second of highResolutionTicks. */
    std::int64_t highResolutionTicksPerSecond() noexcept;

    /** Real-time safe: highResolutionTicks in milliseconds. */
    double highResolutionMilliseconds() noexcept;

    /** Real-time safe: a millisecond tick that wraps at 2^32. */
    std::uint32_t millisecondCounter() noexcept;

    /** The wall clock in seconds since 1970 (UTC): for dates written into files, never for
        measuring time, since it jumps when the system's time is set. */
    std::int64_t wallClockSeconds() noexcept;

    /** Replaces the system clock (null restores it). The source must outlive its use. */
    void setClockSource (ClockSource* source) noexcept;
}
