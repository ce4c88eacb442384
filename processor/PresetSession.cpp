/*
 * Runs the preset session of one processor: it captures and applies snapshots, remembers the
 * loaded preset and keeps the two slots in step with host restores. Parameters and session values
 * live in the value-tree state; the loaded record, published baseline and pending seed data are
 * members guarded by lock. applySnapshot() fills gaps, sets parameters and session values, stores
 * the active slot and publishes its baseline, in that order. A restore enters through
 * handOverRestore(), which seeds the slots at once on the message thread or leaves the data for
 * SlotSeeder.
 */
#include "processor/PresetSession.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "shared/NumberText.h"
#include "shared/ParameterIds.h"
#include "shared/PresetKeys.h"

#include <cmath>

namespace ids = q85p::ids;

namespace
{
    const juce::AudioProcessorParameterWithID* withId (const juce::AudioProcessorParameter* p)
    {
        return dynamic_cast<const juce::AudioProcessorParameterWithID*> (p);
    }

    // Captured and current values both come through this conversion, which lets
    // setParametersFromSnapshot() compare them exactly.
    float plainValueOf (const juce::RangedAudioParameter& p)
    {
        return p.convertFrom0to1 (p.getValue());
    }
}

// The processor and the state are held by reference and must outlive the session. rampSnap may be
// empty.
PresetSession::PresetSession (juce::AudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& stateToUse,
                              std::function<void()> rampSnap)
    : processor (processorToUse), state (stateToUse), requestRampSnap (std::move (rampSnap))
{
}

PresetSession::~PresetSession()
{
    slotSeeder.detach(); // no seeding may run on the message thread while this one is torn down
}

//==============================================================================
juce::String PresetSession::getExtraValue (const juce::String& id) const
{
    // The first match wins. Empty text can mean a missing child or a child with an empty value;
    // callers cannot tell the two apart.
    const juce::ScopedLock scope (lock);
    for (const auto& child : state.state)
        if (child.hasType (ids::extraTag) && child.getProperty (ids::extraIdKey).toString() == id)
            return child.getProperty (ids::extraValueKey).toString();
    return {};
}

void PresetSession::setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type)
{
    const juce::ScopedLock scope (lock);
    // A ValueTree is a handle to shared data, so changes through this copy reach the live state.
    auto tree = state.state;
    bool matched = false;

    // The loop does not stop at the first match: duplicates of an id all take the new value, so
    // none is left holding an old one.
    for (auto child : tree)
    {
        if (child.hasType (type) && child.getProperty (ids::extraIdKey).toString() == id)
        {
            child.setProperty (ids::extraValueKey, value, nullptr);
            matched = true;
        }
    }

    if (! matched)
    {
        juce::ValueTree child (type);
        child.setProperty (ids::extraIdKey, id, nullptr);
        child.setProperty (ids::extraValueKey, value, nullptr);
        tree.appendChild (child, nullptr);
    }
}

juce::var PresetSession::getExtraValueObject (const juce::String& id, const juce::Identifier& type) const
{
    const juce::ScopedLock scope (lock);
    for (const auto& child : state.state)
        if (child.hasType (type) && child.getProperty (ids::extraIdKey).toString() == id)
            return child.getProperty (ids::extraValueKey);
    // Unlike getExtraValue(), a missing child gives the text "-1". It is not a double, so the
    // isDouble() test in captureSnapshot() fails for it.
    return "-1";
}

//==============================================================================
ParameterValueMap PresetSession::captureParameterValues() const
{
    ParameterValueMap values;
    for (const auto* p : processor.getParameters())
        if (const auto* param = withId (p))
            if (const auto* ranged = state.getParameter (param->getParameterID()))
                values[ranged->getParameterID()] = plainValueOf (*ranged);
    return values;
}

PresetSnapshot PresetSession::captureSnapshot (const juce::String& name, const juce::String& note) const
{
    PresetSnapshot snapshot;

    // Actions are left out, as setParametersFromSnapshot() would skip them anyway.
    for (const auto* p : processor.getParameters())
        if (const auto* param = withId (p))
            if (! ids::isActionParameterId (param->getParameterID()))
                if (const auto* ranged = state.getParameter (param->getParameterID()))
                    snapshot.values[ranged->getParameterID()] = plainValueOf (*ranged);

    for (const auto& spec : q85p::getSessionValueSpecs())
    {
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

PresetSnapshot PresetSession::captureSlotState() const
{
    // The name and note are empty because a slot state needs just the parameter values; BYPASS and
    // the session values are then removed.
    auto slotState = captureSnapshot ({}, {});
    slotState.values.erase (ids::bypass);
    slotState.extras.clear();
    return slotState;
}

void PresetSession::setParametersFromSnapshot (const PresetSnapshot& snapshot)
{
    for (const auto& [id, value] : snapshot.values)
    {
        // A non-finite value would pass through the range unclamped and reach the audio path.
        if (ids::isActionParameterId (id) || ! std::isfinite (value))
            continue;

        // An ID unknown to this processor is passed over, and the rest of the snapshot still
        // applies.
        auto* param = state.getParameter (id);
        if (param == nullptr)
            continue;

        const auto current = plainValueOf (*param);
        if (current == value)
            continue;

        // Each changed parameter gets its own complete gesture, so the host sees a finished edit
        // before the next one starts.
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (value));
        param->endChangeGesture();
    }

    // Asked for once after the whole batch, even when no value changed.
    if (requestRampSnap != nullptr)
        requestRampSnap();
}

void PresetSession::applyExtraValues (const PresetSnapshot& snapshot)
{
    const auto found = snapshot.extras.find (ids::intensity);
    if (found == snapshot.extras.end())
        return;

    // Text that holds no number is ignored like an out-of-range one: reading it as 0
    // would turn the display dark.
    const auto number = q85p::parseLeadingNumber (found->second);
    if (! number.has_value() || ! std::isfinite (*number) || *number < 0.0 || *number > 100.0)
        return;

    // The parsed number is stored, not the text, so the session value becomes a double that
    // captureSnapshot() writes through formatNumberText().
    setExtraValue (*number, ids::intensity, ids::extraTag);
}

void PresetSession::applySnapshot (const PresetSnapshot& snapshot, const juce::String& name)
{
    auto target = snapshot;

    for (const auto* p : processor.getParameters())
    {
        const auto* param = withId (p);
        if (param == nullptr)
            continue;

        const auto& id = param->getParameterID();
        if (ids::isActionParameterId (id) || id == ids::bypass)
            continue;

        // A value present in the snapshot wins. With a default of 5, a stored 3 stays 3 and a
        // missing entry becomes 5.
        if (const auto* ranged = state.getParameter (id))
            if (target.values.find (id) == target.values.end())
                target.values[id] = ranged->convertFrom0to1 (ranged->getDefaultValue());
    }

    // The parameters get the filled-up copy, while the session values come from the original, as
    // no defaults are added for those. The baseline is published after the slot is stored because
    // it is read from that slot.
    setParametersFromSnapshot (target);
    applyExtraValues (snapshot);
    abSlots.storeActive (name);
    publishActiveBaseline();
}

bool PresetSession::isFreshInstance() const
{
    // getExtraValue() takes the same lock again below; this works because a juce::CriticalSection
    // can be re-entered by the thread that holds it.
    const juce::ScopedLock scope (lock);
    return ! state.state.hasProperty (ids::windowWidth)
        && getExtraValue (ids::intensity).isEmpty()
        && getExtraValue (ids::windowWidth).isEmpty();
}

//==============================================================================
void PresetSession::writeDefaultPresetIfMissing()
{
    const auto file = q85p::getDefaultPresetFile();
    if (file.existsAsFile())
        return; // an existing Default is never rewritten here

    // The file receives what the parameters hold at this moment, so call this before anything
    // moves them away from the values the Default should have.
    auto snapshot = captureSnapshot (q85p::defaultPresetName, q85p::factoryDefaultNote);
    for (auto& [id, value] : snapshot.values)
        if (auto* parameter = state.getParameter (id))
        {
            // Replaces the captured value with a legal step of the range. In a range of 0 to 10
            // with steps of 0.5, a normalised 0.33 gives 3.3 and is written as 3.5. The limit
            // keeps the input within the 0 to 1 that convertFrom0to1() expects.
            const auto& range = parameter->getNormalisableRange();
            value = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
        }

    // Created as a new file only, so a Default that another instance makes meanwhile is kept;
    // finding one there afterwards is no failure.
    if (q85p::writePresetFile (file, snapshot, &processor, true) || file.existsAsFile())
        return;

    // The lock is taken after the file work is done. The message waits for takePendingMessage(),
    // and a later failure would replace it.
    const juce::ScopedLock scope (lock);
    pendingMessage = q85p::describeDefaultWriteError (file);
}

void PresetSession::applyDefaultPreset()
{
    // Later calls do nothing, so a Default cannot overwrite what the user has changed since the
    // first one.
    if (defaultApplied)
        return;
    defaultApplied = true;  // first, so a failure below is never retried

    PresetSnapshot snapshot;
    if (! q85p::loadPresetFile (q85p::getDefaultPresetFile(), snapshot) || snapshot.values.empty())
        return;

    // Applying the Default never changes BYPASS.
    if (const auto* bypass = state.getParameter (ids::bypass))
        snapshot.values[ids::bypass] = plainValueOf (*bypass);
    else
        snapshot.values.erase (ids::bypass);

    applySnapshot (snapshot, q85p::defaultPresetName);

    {
        // Just the name is recorded; the loaded path and time are not touched here.
        const juce::ScopedLock scope (lock);
        loadedName = q85p::defaultPresetName;
    }

    abSlots.seedBoth (q85p::defaultPresetName);
    publishActiveBaseline();
}

juce::String PresetSession::takePendingMessage()
{
    // Reading and clearing under one lock hands each message out once. The result is empty when
    // nothing is waiting.
    const juce::ScopedLock scope (lock);
    auto message = pendingMessage;
    pendingMessage.clear();
    return message;
}

//==============================================================================
LoadedPresetInfo PresetSession::getLoadedPresetInfo() const
{
    const juce::ScopedLock scope (lock);
    return { loadedPath, loadedName, loadedTime };
}

juce::String PresetSession::getLoadedPresetPath() const
{
    const juce::ScopedLock scope (lock);
    return loadedPath;
}

juce::String PresetSession::getLoadedPresetName() const
{
    const juce::ScopedLock scope (lock);
    return loadedName;
}

juce::int64 PresetSession::getLoadedPresetTime() const
{
    const juce::ScopedLock scope (lock);
    return loadedTime;
}

void PresetSession::setLoadedPreset (const juce::File& file, const juce::String& name)
{
    // The attributes are read before the lock: never hold it across a file operation.
    setLoadedPresetWithTime (file, name, platform::getLastWriteTimeMs (file));
}

void PresetSession::setLoadedPresetWithTime (const juce::File& file, const juce::String& name, juce::int64 timeMs)
{
    const juce::ScopedLock scope (lock);
    loadedPath = file.getFullPathName();
    loadedTime = timeMs;
    loadedName = name;
    orphanedPath.clear();
    orphanedName.clear();
}

// Unlike setLoadedPresetWithTime(), this keeps the orphaned pair, so an orphaned path recorded
// under the same name becomes visible again.
void PresetSession::restoreLoadedRecord (const LoadedPresetInfo& record)
{
    const juce::ScopedLock scope (lock);
    loadedPath = record.path;
    loadedTime = record.mtime;
    loadedName = record.name;
}

void PresetSession::clearLoadedPresetFile()
{
    const juce::ScopedLock scope (lock);
    loadedPath.clear();
    loadedTime = 0;
    orphanedPath.clear();
    orphanedName.clear();
}

void PresetSession::setOrphanedPreset (const juce::String& path, const juce::String& name)
{
    const juce::ScopedLock scope (lock);
    orphanedPath = path;
    orphanedName = name;
}

juce::String PresetSession::getOrphanedPresetPath() const
{
    const juce::ScopedLock scope (lock);
    // The comparison is made on each read, so a changed loaded name hides the path without anyone
    // having to clear it.
    return orphanedName == loadedName ? orphanedPath : juce::String();
}

//==============================================================================
ParameterValueMap PresetSession::getPublishedBaseline() const
{
    const juce::ScopedLock scope (lock);
    return publishedBaseline;
}

void PresetSession::updatePublishedBaseline (const ParameterValueMap& values, int generation)
{
    // A caller that read generation 3 is ignored once a restore has raised it to 4. An empty map
    // is ignored as well, so it cannot wipe the published baseline.
    const juce::ScopedLock scope (lock);
    // A baseline taken before a restore the caller has not seen yet is stale.
    if (! values.empty() && generation == restoreGeneration.load() && publishedBaseline != values)
        publishedBaseline = values;
}

void PresetSession::publishActiveBaseline()
{
    const juce::ScopedLock scope (lock);
    const auto& active = abSlots.baselineFor (abSlots.activeIndex());
    // A slot without a baseline leaves the published one in place.
    if (! active.empty())
        publishedBaseline = active;
}

//==============================================================================
void PresetSession::handOverRestore (const juce::String& seedName, const ParameterValueMap& seedBaseline,
                                     const ParameterValueMap& before)
{
    const juce::ScopedLock scope (lock);

    // Asks for the message manager without creating one on whatever thread the host uses. Without
    // a manager the restore takes the deferred path.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        seedSlotsAfterRestore (seedName, seedBaseline, before);
        return;
    }

    // The latest restore sets the name and the baseline, replacing those of a restore still
    // waiting.
    pendingSeedName = seedName;
    // The values from before the first waiting restore are kept. If one restore goes from X to Y
    // and the next from Y to Z, the slots have still seen neither, so they must be compared with
    // X, not Y.
    if (! seedPending)
    {
        pendingPreRestoreValues = before;
        seedPending = true;
    }
    pendingBaseline = seedBaseline;
    // Several triggers before the callback runs lead to one seeding, which uses the pending data
    // as it then stands.
    slotSeeder.triggerAsyncUpdate();
}

void PresetSession::seedSlotsAfterRestore (const juce::String& name, const ParameterValueMap& restoredBaseline,
                                           const ParameterValueMap& before)
{
    // before must be the state the slots last knew. Tested against restored values, two equal
    // slots would look different and the hidden one would miss the restore.
    if (abSlots.otherSlotDiffers (before))
    {
        // The user was comparing two different states: only the shown slot takes the restore.
        abSlots.storeActive (name);
        // The restored baseline replaces the slot's own after storing, so edits made since the
        // preset was loaded still count as changes.
        if (! restoredBaseline.empty())
            abSlots.baselineFor (abSlots.activeIndex()) = restoredBaseline;
        return;
    }

    abSlots.seedBoth (name);
    // Both slots get the same baseline, so switching between them does not change what counts as
    // edited.
    if (! restoredBaseline.empty())
        abSlots.baseline[0] = abSlots.baseline[1] = restoredBaseline;
}

void PresetSession::SlotSeeder::handleAsyncUpdate()
{
    juce::String name;
    ParameterValueMap baseline, before;
    {
        // Everything pending is taken in one locked step, and seedPending is reset with it. A
        // restore arriving later therefore starts a new set with its own earlier values.
        const juce::ScopedLock scope (owner.lock);
        name = owner.pendingSeedName;
        baseline = owner.pendingBaseline;
        before = std::move (owner.pendingPreRestoreValues);
        // A moved-from map has no guaranteed content, so it is emptied explicitly.
        owner.pendingPreRestoreValues.clear();
        owner.seedPending = false;
    }
    // Runs on the local copies after the lock is released, so a restore on another thread need not
    // wait for the seeding.
    owner.seedSlotsAfterRestore (name, baseline, before);
}
