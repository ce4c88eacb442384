/*
 * Builds the A/B help-line messages from slot numbers 0 and 1, where 1 - slot gives the other one:
 * copying from 0 reads "copied A over B".
 */
#include "ui/editor/EditorMessages.h"

namespace q85p::messages
{
namespace
{
    // Any number but 1 reads as A.
    juce::String slotLetter (int slot) { return slot == 1 ? "B" : "A"; }
}

    juce::String slotCopied (int from)
    {
        return "A/B - copied " + slotLetter (from) + " over " + slotLetter (1 - from) + "; both slots now match.";
    }

    juce::String slotRecalled (int target, const juce::String& name)
    {
        return "A/B - now on " + slotLetter (target) + ": " + name + ".";
    }

    juce::String slotStarted (int target)
    {
        return "A/B - " + slotLetter (target) + " started from " + slotLetter (1 - target) + "; change something, then compare.";
    }
}
