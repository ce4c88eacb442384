/*
 * Turns the live parameter values into preset snapshots and back, and records which preset is
 * loaded. Captures read plain values from valueTreeState; applySnapshot() goes the other way: it
 * fills gaps with defaults, sets the parameters, stores the result in the active slot and
 * publishes its baseline. The loaded path, name and time and the orphaned pair are shared state
 * guarded by processorLock. After a host restore, seedSlotsAfterRestore() decides whether one slot
 * or both take the new state.
 */
#include "processor/PluginProcessor.h"

#include "shared/NumberText.h"
#include "shared/ParameterIds.h"
#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"

#include <cmath>
#include <optional>

namespace ids = q85p::ids;

namespace
{
    // Gives null for a parameter without an ID, so callers test the result before using it.
    const juce::AudioProcessorParameterWithID* withId (const juce::AudioProcessorParameter* p)
    {
        return dynamic_cast<const juce::AudioProcessorParameterWithID*> (p);
    }

    // getValue() is normalised, while snapshots and baselines hold values in the parameter's own
    // range: in a linear range of -12 to 12, a normalised 0.75 comes back as 6.
    float plainValueOf (const juce::RangedAudioParameter& p)
    {
        return p.convertFrom0to1 (p.getValue());
    }
}

//==============================================================================
ParameterValueMap PluginProcessor::captureParameterValues() const
{
    // Action parameters and BYPASS are taken too, unlike in captureSlotState().
    ParameterValueMap values;
    for (const auto* p : getParameters())
        if (const auto* param = withId (p))
            if (const auto* ranged = valueTreeState.getParameter (param->getParameterID()))
                values[ranged->getParameterID()] = plainValueOf (*ranged);
    return values;
}

PresetSnapshot PluginProcessor::captureSnapshot (const juce::String& name, const juce::String& note) const
{
    PresetSnapshot snapshot;

    for (const auto* p : getParameters())
        if (const auto* param = withId (p))
            if (! isActionParameterId (param->getParameterID()))
                if (const auto* ranged = valueTreeState.getParameter (param->getParameterID()))
                    snapshot.values[ranged->getParameterID()] = plainValueOf (*ranged);

    for (const auto& spec : q85p::getSessionValueSpecs())
    {
        // An empty session value gets no entry, so the snapshot does not carry a blank text for
        // it.
        auto value = getExtraValue (spec.id);
        if (value.isEmpty())
            continue;

        // A number held as a double is written with a "." whatever the locale.
        if (const auto object = getExtraValueObject (spec.id, ids::extraTag); object.isDouble())
            value = q85p::formatNumberText (static_cast<double> (object));
        snapshot.extras[spec.id] = value;
    }

    snapshot.name = q85p::applyRoleSuffix (name);
    snapshot.note = q85p::applyModeNote (note);
    return snapshot;
}

// Parameters without BYPASS, and no session values. applySnapshot() gives a missing BYPASS no
// default, so applying such a state leaves the current BYPASS alone.
PresetSnapshot PluginProcessor::captureSlotState() const
{
    auto state = captureSnapshot ({}, {});
    state.values.erase (ids::bypass);
    state.extras.clear();
    return state;
}

// A parameter that the snapshot does not name keeps its value here, which is why applySnapshot()
// fills the gaps before calling this.
void PluginProcessor::setParametersFromSnapshot (const PresetSnapshot& snapshot)
{
    for (const auto& [id, value] : snapshot.values)
    {
        // A non-finite value would pass through the range unclamped and reach the audio path.
        if (isActionParameterId (id) || ! std::isfinite (value))
            continue;

        auto* param = valueTreeState.getParameter (id);
        if (param == nullptr)
            continue;

        const auto current = plainValueOf (*param);
        // Exact comparison: a value already in place sends the host neither a gesture nor a
        // change.
        if (current == value)
            continue;

        param->beginChangeGesture();
        // convertTo0to1() first snaps the value into the range, so with a plain range of 0 to 10 a
        // stored 12 arrives as 10, normalised 1.0.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
        param->endChangeGesture();
    }

    requestRampSnap();
}

void PluginProcessor::applyExtraValues (const PresetSnapshot& snapshot)
{
    const auto found = snapshot.extras.find (ids::intensity);
    if (found == snapshot.extras.end())
        return;

    // Text that holds no number is ignored like an out-of-range one: reading it as 0
    // would turn the display dark.
    const auto number = q85p::parseLeadingNumber (found->second);
    // Both ends are accepted, and a value outside is dropped rather than clamped: 100 is stored,
    // 100.5 leaves the current intensity as it is.
    if (! number.has_value() || ! std::isfinite (*number) || *number < 0.0 || *number > 100.0)
        return;

    setExtraValue (*number, ids::intensity, ids::extraTag);
}

// Applies a complete state: a parameter missing from the snapshot returns to its default instead
// of keeping what the previous preset left there.
void PluginProcessor::applySnapshot (const PresetSnapshot& snapshot, const juce::String& name)
{
    // The defaults go into a copy, so the caller's snapshot stays as it was passed in.
    auto target = snapshot;

    for (const auto* p : getParameters())
    {
        const auto* param = withId (p);
        if (param == nullptr)
            continue;

        const auto& id = param->getParameterID();
        // BYPASS is not reset to a default, but a snapshot that carries a BYPASS value still sets
        // it below.
        if (isActionParameterId (id) || id == ids::bypass)
            continue;

        if (const auto* ranged = valueTreeState.getParameter (id))
            if (target.values.find (id) == target.values.end())
                target.values[id] = ranged->convertFrom0to1 (ranged->getDefaultValue());
    }

    setParametersFromSnapshot (target);
    applyExtraValues (snapshot);
    abSlots.storeActive (name);
    publishActiveBaseline();
}

// Does its work once per processor. A Default that fails to load or holds no values leaves the
// parameters, slots and loaded name untouched.
void PluginProcessor::applyDefaultPreset()
{
    if (defaultApplied)
        return;
    defaultApplied = true;  // first, so a failure below is never retried

    PresetSnapshot snapshot;
    if (! q85p::loadPresetFile (q85p::getDefaultPresetFile(), snapshot) || snapshot.values.empty())
        return;

    // Applying the Default never changes BYPASS.
    if (const auto* bypass = valueTreeState.getParameter (ids::bypass))
        snapshot.values[ids::bypass] = plainValueOf (*bypass);
    else
        snapshot.values.erase (ids::bypass);

    // The BYPASS entry now equals the live value, so setParametersFromSnapshot() skips it and the
    // host sees no BYPASS change.
    applySnapshot (snapshot, q85p::defaultPresetName);

    {
        const juce::ScopedLock lock (processorLock);
        loadedName = q85p::defaultPresetName;
    }

    // applySnapshot() stored the active slot alone. Seeding gives the other slot the Default as
    // well, and the baseline is then published again.
    abSlots.seedBoth (q85p::defaultPresetName);
    publishActiveBaseline();
}

bool PluginProcessor::isFreshInstance() const
{
    const juce::ScopedLock lock (processorLock);
    // The width is looked for both as a property of the tree and as a session value; finding
    // either one, or an intensity, means that the instance has stored state.
    return ! valueTreeState.state.hasProperty (ids::windowWidth)
        && getExtraValue (ids::intensity).isEmpty()
        && getExtraValue (ids::windowWidth).isEmpty();
}

//==============================================================================
LoadedPresetInfo PluginProcessor::getLoadedPresetInfo() const
{
    // One lock covers all three, so they describe the same preset. Calling the single getters in
    // turn could mix two presets if a load came in between.
    const juce::ScopedLock lock (processorLock);
    return { loadedPath, loadedName, loadedTime };
}

juce::String PluginProcessor::getLoadedPresetPath() const
{
    const juce::ScopedLock lock (processorLock);
    return loadedPath;
}

juce::String PluginProcessor::getLoadedPresetName() const
{
    const juce::ScopedLock lock (processorLock);
    return loadedName;
}

juce::int64 PluginProcessor::getLoadedPresetTime() const
{
    const juce::ScopedLock lock (processorLock);
    return loadedTime;
}

void PluginProcessor::setLoadedPreset (const juce::File& file, const juce::String& name)
{
    // The attributes are read before the lock: never hold it across a file operation.
    setLoadedPresetWithTime (file, name, platform::getLastWriteTimeMs (file));
}

// Path, time and name change together under the lock, and a newly loaded file ends any orphaned
// record.
void PluginProcessor::setLoadedPresetWithTime (const juce::File& file, const juce::String& name, juce::int64 timeMs)
{
    const juce::ScopedLock lock (processorLock);
    loadedPath = file.getFullPathName();
    loadedTime = timeMs;
    loadedName = name;
    orphanedPath.clear();
    orphanedName.clear();
}

// The name is kept: the preset is no longer tied to a file but can still be shown by name.
void PluginProcessor::clearLoadedPresetFile()
{
    const juce::ScopedLock lock (processorLock);
    loadedPath.clear();
    loadedTime = 0;
    orphanedPath.clear();
    orphanedName.clear();
}

void PluginProcessor::setOrphanedPreset (const juce::String& path, const juce::String& name)
{
    const juce::ScopedLock lock (processorLock);
    orphanedPath = path;
    orphanedName = name;
}

juce::String PluginProcessor::getOrphanedPresetPath() const
{
    const juce::ScopedLock lock (processorLock);
    // The orphaned path counts while the loaded name is the one it was recorded with. Recorded for
    // "Lead", it is withheld once the loaded name is "Pad".
    return orphanedName == loadedName ? orphanedPath : juce::String();
}

//==============================================================================
void PluginProcessor::followBankRename (const juce::String& oldPath, const juce::String& newPath)
{
    // A rename without a new name or times: slot names and times stay.
    const juce::ScopedLock lock (processorLock);
    abSlots.followRename (oldPath, newPath, {}, 0, 0);
}

void PluginProcessor::seedSlotsAfterRestore (const juce::String& name, const ParameterValueMap& restoredBaseline,
                                             const ParameterValueMap& before)
{
    // The other slot is compared with the values from before the restore, because the live
    // parameters already hold the restored ones.
    if (abSlots.otherSlotDiffers (before))
    {
        // The user was comparing two different states: only the shown slot takes the restore.
        abSlots.storeActive (name);
        // An empty baseline means that the restored state brought none, so the slot keeps the one
        // it has.
        if (! restoredBaseline.empty())
            abSlots.baselineFor (abSlots.activeIndex()) = restoredBaseline;
        return;
    }

    // The slots did not differ before the restore, so both follow it.
    abSlots.seedBoth (name);
    if (! restoredBaseline.empty())
        abSlots.baseline[0] = abSlots.baseline[1] = restoredBaseline;
}
