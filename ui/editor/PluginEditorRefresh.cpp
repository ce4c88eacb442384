// The editor keeps in step with the processor by polling: the meter readouts every 16 ms, the
// overlays every 100 ms, the host state and a restore every 100 ms, the window size every
// 500 ms. The audio thread only writes values that these read.

#include "ui/editor/PluginEditor.h"

#include "platform/Clock.h"
#include "shared/ParameterIds.h"
#include "shared/PresetKeys.h"

#include <cmath>

namespace
{
    constexpr float dialFloorDb = -140.0f;
    constexpr float switchOnAbove = 0.5f;
}

void PluginEditor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case readoutTimer:   refreshReadouts(); break;
        case overlayTimer:   overlayWatchdog(); break;
        case hostStateTimer: updateHostState(); syncFromProcessor(); upkeepHelpLine(); break;
        case sizeTimer:      checkWindowSize(); break;
        default:             break;
    }
}

void PluginEditor::refreshReadouts()
{
    const auto* match = parameterFor (q85p::ids::match);
    const auto isMatchEngaged = [match] { return match != nullptr && match->getValue() > switchOnAbove; };

    // MATCH found no reference to capture, or the meters were reset under it: it lets go, as
    // one whole gesture, so that it can be pressed again.
    if (processor.meters.match.invalid.exchange (0) != 0 && isMatchEngaged())
        matchAttachment.setValueAsCompleteGesture (0.0f);

    // The readouts are stamped with the high-resolution clock; without audio they age.
    const double now = platform::highResolutionMilliseconds();
    const bool fresh = ! processor.readouts.isStale (now);
    const auto published = processor.readouts.read();

    driveDial.setMetersStale (! fresh);
    driveDial.setPeakDb (fresh ? published.dialLevel : dialFloorDb);
    driveDial.setClipDepth (fresh ? published.dialDepth : 0.0f);

    // The panel follows on every second tick. Only the parity of the count matters.
    readoutTick = (readoutTick + 1) & 1;
    if (readoutTick != 0)
        return;

    ReadoutPanel::Values values;
    values.pkIn = fresh ? published.peakIn : dialFloorDb;
    values.clipDepth = fresh ? published.clipDepth : 0.0f;
    values.clipPct = fresh ? published.clipPercent : 0.0f;
    values.trimDb = 0.0f - processor.rawTrim.load();
    values.tp = fresh ? published.truePeak : dialFloorDb;
    values.tpMax = published.truePeakMax;
    values.lufsI = published.integratedLoudness;
    values.lra = published.loudnessRange;
    values.lfePeak = published.lfePeak;
    values.balFront = fresh ? published.clipBalanceFront : 0.0f;
    values.balSurround = fresh ? published.clipBalanceSurround : 0.0f;
    values.balHeight = fresh ? published.clipBalanceHeight : 0.0f;
    values.alarmsArmed = published.alarmsArmed;

    // With MATCH engaged the row shows how far the held match drifted, else what it would take.
    const bool matchEngaged = isMatchEngaged();
    const float live = processor.meters.loudnessDifference();
    const float shown = matchEngaged && std::isfinite (live) ? live - processor.meters.match.capturedDifference.load() : live;
    values.matchEngaged = matchEngaged;
    values.matchValid = fresh && std::isfinite (shown);
    values.matchDelta = values.matchValid ? shown : 0.0f;

    // No wrapper builds the editor again for another bus layout: a layout with other rows
    // gets a panel of its own, before this tick's values and flash go to the panel shown.
    const auto label = processor.getChannelFormatLabel();
    if (label != topStrip.getChannelFormat())
    {
        topStrip.setChannelFormat (label);
        if (const auto flags = processor.getLayoutFlags(); ! (flags == readoutLayout))
            replaceReadoutPanel (flags);
    }

    if (matchEngaged && ! matchWasOn && std::isfinite (live))
        readoutPanel->startMatchFlash();
    matchWasOn = matchEngaged;

    readoutPanel->update (values);
}

void PluginEditor::overlayWatchdog()
{
    // An About window that closed itself hid before it cleared its flag, so its visibility
    // change found it still open; the controls come back here.
    if (versionWindow.isOpen == 0 && ! modKeysCard.isVisible() && ! hiddenForOverlay.empty())
    {
        hideChildrenForOverlay (true);
        repaint();
    }
}

void PluginEditor::updateHostState()
{
    if (! processor.hostStateDirty)
        return;
    processor.hostStateDirty = false;
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withNonParameterStateChanged (true));
}

void PluginEditor::syncFromProcessor()
{
    const int restored = processor.restoreGeneration.load();
    if (restored == generation)
        return;

    // A restore on a host thread posts the slots' seeding before it counts: it is due now, and
    // the copy button below must see the seeded slots.
    processor.slotSeeder.handleUpdateNowIfNeeded();
    generation = restored;

    baseline = processor.getPublishedBaseline();
    juce::String name;
    {
        const juce::ScopedLock lock (processor.processorLock);
        if (baseline.empty())
            baseline = processor.abSlots.baselineFor (processor.abSlots.activeIndex());
        name = processor.loadedName;
    }
    if (name.isEmpty())
        name = q85p::initialSlotName;

    if (bankBar != nullptr)
        bankBar->setPresetName (name);
    if (bankBrowser != nullptr)
    {
        bankBrowser->setLoadedName (name);
        bankBrowser->hideSavePanel();
    }

    topStrip.updateCopyButton();
    applyStoredIntensity (false);
    followRestoredWidth();
    storeWindowWidth();
}
