#pragma once

#include <juce_core/juce_core.h>

// Deadlines on the platform's 32-bit millisecond tick, where 0 means "no deadline". Comparing
// by the signed difference keeps them right across the tick's wrap (about every 49 days).
namespace q85p
{
    /** The tick ms milliseconds from now; a result of 0 becomes 1, so it never reads as none. */
    juce::uint32 deadlineAfter (juce::uint32 ms) noexcept;

    /** True when the tick is past the deadline (0 is never passed: there is none). */
    bool hasPassed (juce::uint32 deadline) noexcept;
}
