#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The validation trials that may be switched off, each with the reason it gives. A trial that is
// disabled without an entry here, or with another reason, fails the run: turning a check off is
// a decision on record, never a quiet pass.
namespace q85validate
{
    struct DisabledTrial
    {
        const char* name;
        const char* reason;
    };

    inline const std::vector<DisabledTrial> acceptedDisabledTrials {};

    /** True when the trial of this name may be disabled for exactly this reason. */
    inline bool isDisabledOnRecord (const juce::String& name, const juce::String& reason)
    {
        for (const auto& entry : acceptedDisabledTrials)
            if (name == entry.name && reason == entry.reason)
                return true;
        return false;
    }
}
