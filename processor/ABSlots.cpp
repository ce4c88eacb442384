/*
 * Moves the processor's state in and out of two compare slots, always through the owning session.
 * The arrays run in parallel: one index ties together a slot's values, name, baseline and preset
 * record. The live state is newer than the active slot's stored copy, so switching stores it first
 * and then either applies the other slot or, on a first visit, fills it with the same content.
 */
#include "processor/ABSlots.h"

#include "processor/PresetSession.h"

#include <cmath>

ParameterValueMap ABSlots::captureBaseline() const
{
    return owner.captureParameterValues();
}

void ABSlots::storeActive (const juce::String& name)
{
    const auto a = activeIndex();
    slot[a] = owner.captureSlotState();
    filled[a] = true;
    startedFrom[a] = name;
    baseline[a] = captureBaseline();
}

void ABSlots::seedBoth (const juce::String& name)
{
    // Captured once, before the loop, so both slots are equal even if a parameter moves meanwhile.
    const auto state = owner.captureSlotState();
    const auto values = captureBaseline();
    const auto loaded = owner.getLoadedPresetInfo();

    for (int i = 0; i < 2; ++i)
    {
        slot[i] = state;
        filled[i] = true;
        startedFrom[i] = name;
        baseline[i] = values;
        preset[i] = loaded;
    }
}

void ABSlots::copyToOther()
{
    const auto a = activeIndex();
    const auto o = 1 - a;
    slot[o] = owner.captureSlotState();
    filled[o] = true;
    // Name and baseline come from the active slot, not from the live values, so unsaved edits
    // still count as edits in the copy. With a baseline of 0 and a live value of 3, the other slot
    // gets 3 with baseline 0.
    startedFrom[o] = startedFrom[a];
    baseline[o] = baseline[a];
    // Asked from the owner because preset[a] may be out of date: storeActive does not refresh it.
    preset[o] = owner.getLoadedPresetInfo();
}

int ABSlots::switchTo (int target)
{
    if (target < 0 || target > 1 || target == activeIndex())
        return nothingDone;

    // Must come before the target is applied, which overwrites the live values. Name and baseline
    // stay untouched, so the slot's edits still show as edits on return.
    const auto a = activeIndex();
    slot[a] = owner.captureSlotState();
    filled[a] = true;
    preset[a] = owner.getLoadedPresetInfo();

    if (filled[target])
    {
        // The slot holds no BYPASS, so the host's bypass stays as it is.
        owner.setParametersFromSnapshot (slot[target]);
        owner.restoreLoadedRecord (preset[target]);
        active = target;
        return appliedStoredTarget;
    }

    // The live state already equals what the target receives, so no parameter is set.
    slot[target] = slot[a];
    filled[target] = true;
    startedFrom[target] = startedFrom[a];
    baseline[target] = baseline[a];
    preset[target] = preset[a];
    active = target;
    return seededEmptyTarget;
}

ParameterValueMap& ABSlots::baselineFor (int slotIndex) noexcept
{
    return baseline[slotIndex <= 0 ? 0 : 1];
}

const ParameterValueMap& ABSlots::baselineFor (int slotIndex) const noexcept
{
    return baseline[slotIndex <= 0 ? 0 : 1];
}

bool ABSlots::otherSlotDiffers (const ParameterValueMap& values) const
{
    const auto o = 1 - activeIndex();
    if (! filled[o])
        return false;

    for (const auto& [id, x] : slot[o].values)
    {
        // Ids held by one side only are no difference.
        const auto found = values.find (id);
        if (found == values.end())
            continue;

        // The tolerance is relative, with a floor: 0.01 for a stored 1000, but 0.00001 for 0.2 or
        // 0, where a purely relative one would shrink to nothing.
        const float threshold = std::max (std::abs (x), 1.0f) * 0.00001f;
        if (std::abs (found->second - x) > threshold)
            return true;
    }
    return false;
}

void ABSlots::followRename (const juce::String& oldPath, const juce::String& newPath, const juce::String& newName,
                            juce::int64 oldTime, juce::int64 newTime)
{
    for (int i = 0; i < 2; ++i)
    {
        auto& record = preset[i];
        if (record.path.isEmpty())
            continue;

        if (record.path == oldPath)
        {
            record.path = newPath;
            if (newName.isNotEmpty())
            {
                // Compared before record.name changes below. A slot started from some other name
                // keeps it.
                if (startedFrom[i] == record.name)
                    startedFrom[i] = newName;
                record.name = newName;
            }
        }
        else if (oldPath.isNotEmpty() && newPath.isNotEmpty()
                 && juce::File (record.path).isAChildOf (juce::File (oldPath)))
        {
            // The part below the folder is kept: with "/P/Old" renamed to "/P/New", "/P/Old/Sub/a"
            // becomes "/P/New/Sub/a".
            const juce::File oldFolder (oldPath);
            record.path = juce::File (newPath).getChildFile (juce::File (record.path).getRelativePathFrom (oldFolder))
                              .getFullPathName();
        }
        else
        {
            // An unrelated file can share the old write time by chance, so it must not reach the
            // time update.
            continue;
        }

        // A record with a different time keeps it, and 0 never counts as a match.
        if (oldTime != 0 && record.mtime == oldTime)
            record.mtime = newTime;
    }
}
