#pragma once

#include "shared/PresetKeys.h"
#include "shared/PresetSnapshot.h"

#include <array>

class PresetSession;

/** The two compare slots A (0) and B (1) of one processor. A slot holds parameter values
    without BYPASS and without the action parameters, the name it started from, the values it
    counts as not modified, and the loaded-preset record to bring back when switching to it.

    Message thread only; the slots have no lock of their own. They belong to a PresetSession,
    whose lock covers the loaded-preset record that switchTo writes and whose operations hold
    it when they read or change names and baselines. */
class ABSlots
{
public:
    explicit ABSlots (PresetSession& ownerSession) : owner (ownerSession) {}

    /** Every parameter's current plain value, the action parameters included. */
    ParameterValueMap captureBaseline() const;

    /** The active slot takes the live state under this name; its preset record stays. */
    void storeActive (const juce::String& name);

    /** Both slots take the same live state, name, baseline and loaded-preset record. */
    void seedBoth (const juce::String& name);

    /** The inactive slot takes the live state with the active slot's name and baseline. */
    void copyToOther();

    enum SwitchResult { nothingDone = 0, seededEmptyTarget = 1, appliedStoredTarget = 2 };

    /** Makes target (0 or 1) the active slot; returns a SwitchResult. */
    int switchTo (int target);

    /** The baseline of a slot; any index is clamped to 0..1. */
    ParameterValueMap& baselineFor (int slotIndex) noexcept;
    const ParameterValueMap& baselineFor (int slotIndex) const noexcept;

    /** True when the inactive slot is filled and one of its values that `values` also holds
        differs by more than max(|x|, 1) x 0.00001. */
    bool otherSlotDiffers (const ParameterValueMap& values) const;

    /** Follows a renamed, moved or saved preset file (or a folder holding one) into the slots.
        Called with the processor lock held. */
    void followRename (const juce::String& oldPath, const juce::String& newPath, const juce::String& newName,
                       juce::int64 oldTime, juce::int64 newTime);

    /** The active index, clamped, so a stray value never indexes past the two slots. */
    int activeIndex() const noexcept { return active <= 0 ? 0 : 1; }

    PresetSession& owner;
    std::array<PresetSnapshot, 2> slot;
    std::array<bool, 2> filled { false, false };
    int active = 0;
    std::array<juce::String, 2> startedFrom { juce::String (q85p::initialSlotName), juce::String (q85p::initialSlotName) };
    std::array<ParameterValueMap, 2> baseline;
    std::array<LoadedPresetInfo, 2> preset;

    JUCE_DECLARE_NON_COPYABLE (ABSlots)
};
