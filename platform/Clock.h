#pragma once

#include <cstdint>

// The clocks the plug-in reads: a high-resolution monotonic counter (block timing, readout
// staleness, alarm flashes) and a millisecond tick (message deadlines). Tests install their
// own source so that nothing depends on how fast the machine is.
namespace platform
{
    class ClockSource
    {
    public:
        virtual ~ClockSource() = default;
        virtual std::int64_t highResolutionTicks() noexcept = 0;
        virtual std::int64_t highResolutionTicksPerSecond() noexcept = 0;
        virtual std::uint32_t millisecondCounter() noexcept = 0;
    };

    /** Real-time safe: the current high-resolution tick count. */
    std::int64_t highResolutionTicks() noexcept;

    /** Real-time safe: ticks per second of highResolutionTicks. */
    std::int64_t highResolutionTicksPerSecond() noexcept;

    /** Real-time safe: highResolutionTicks in milliseconds. */
    double highResolutionMilliseconds() noexcept;

    /** Real-time safe: a millisecond tick that wraps at 2^32. */
    std::uint32_t millisecondCounter() noexcept;

    /** Replaces the system clock (null restores it). The source must outlive its use. */
    void setClockSource (ClockSource* source) noexcept;
}
