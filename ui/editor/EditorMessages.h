#pragma once

#include <juce_core/juce_core.h>

// The editor's own messages in its help line, written once.
namespace q85p::messages
{
    /** The copy button copied slot `from` (0 A, 1 B) over the other one. */
    juce::String slotCopied (int from);
    /** The A/B toggle brought back slot `target`'s stored setting, which started from `name`. */
    juce::String slotRecalled (int target, const juce::String& name);
    /** The A/B toggle moved to the empty slot `target`, which took the current setting. */
    juce::String slotStarted (int target);
}
