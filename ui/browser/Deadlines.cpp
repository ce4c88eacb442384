/*
 * Sets and tests tick deadlines; a delay above 2^31 ms would read as already passed.
 */
#include "ui/browser/Deadlines.h"

#include "platform/Clock.h"

namespace q85p
{
    juce::uint32 deadlineAfter (juce::uint32 ms) noexcept
    {
        const auto deadline = (juce::uint32) (platform::millisecondCounter() + ms);
        return deadline == 0 ? 1u : deadline;
    }

    bool hasPassed (juce::uint32 deadline) noexcept
    {
        // Strictly later: deadline 0xfffffff0 and tick 0x10 differ by 32, so it has passed.
        return deadline != 0 && (juce::int32) (platform::millisecondCounter() - deadline) > 0;
    }
}
