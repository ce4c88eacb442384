// The A/B slots, the preset name and its modified mark as the editor shows them, and the two
// overlays (the About window and the reference card) over a blurred picture of the editor.

#include "ui/editor/PluginEditor.h"

#include "shared/ParameterIds.h"
#include "ui/editor/EditorMessages.h"
#include "ui/editor/HelpTexts.h"

namespace
{
    constexpr int blurKernelSize = 7;
    constexpr float blurStrength = 3.0f;
}

//==============================================================================
void PluginEditor::captureBaseline()
{
    baseline = processor.captureParameterValues();
    // A baseline taken before a restore this editor has not seen never replaces the restored one.
    processor.updatePublishedBaseline (baseline, generation);
}

void PluginEditor::updateModifiedMark()
{
    processor.updatePublishedBaseline (baseline, generation);
    if (bankBar == nullptr || baseline.empty())
        return;

    // BYPASS and the action parameters never count as a change of the preset.
    bool modified = false;
    for (const auto& [id, value] : baseline)
    {
        if (id == q85p::ids::bypass || PluginProcessor::isActionParameterId (id))
            continue;
        const auto* parameter = processor.valueTreeState.getParameter (id);
        if (parameter == nullptr)
            continue;
        // Exact, and a value that is not a number always differs.
        if (! (parameter->convertFrom0to1 (parameter->getValue()) == value))
        {
            modified = true;
            break;
        }
    }
    bankBar->setModified (modified);
}

void PluginEditor::presetLoaded (const juce::String& name)
{
    if (bankBar != nullptr)
        bankBar->setPresetName (name);
    if (bankBrowser != nullptr)
        bankBrowser->setLoadedName (name);

    captureBaseline();
    processor.session.setActiveSlotBaseline (baseline);
    if (bankBar != nullptr)
        bankBar->setModified (false);

    // The preset's display intensity takes effect; a change is news for the host.
    applyStoredIntensity (true);
    topStrip.updateCopyButton();
}

void PluginEditor::copyToOtherSlot()
{
    if (bankBar == nullptr)
        return;

    const int copiedFrom = processor.session.copyToOtherSlot (bankBar->getPresetName(), baseline);
    showMessage (q85p::messages::slotCopied (copiedFrom), messageMs);
    topStrip.updateCopyButton();
}

void PluginEditor::switchToSlot (int target)
{
    if (bankBar == nullptr || target == processor.abSlots.activeIndex())
    {
        topStrip.updateCopyButton();
        return;
    }

    const auto outcome = processor.session.switchToSlot (target, bankBar->getPresetName(), baseline);
    if (outcome.result == ABSlots::nothingDone)
    {
        // An index outside the two slots: nothing happened, so nothing is said.
        topStrip.updateCopyButton();
        return;
    }

    if (outcome.result == ABSlots::appliedStoredTarget)
    {
        bankBar->setPresetName (outcome.name);
        if (bankBrowser != nullptr)
        {
            bankBrowser->setLoadedName (outcome.name);
            bankBrowser->hideSavePanel();
        }
        // The slot's own baseline, BYPASS at its live value: switching never shows BYPASS
        // as a modification.
        baseline = outcome.baseline;
        showMessage (q85p::messages::slotRecalled (target, outcome.name), messageMs);
    }
    else
    {
        showMessage (q85p::messages::slotStarted (target), messageMs);
    }

    topStrip.updateCopyButton();
    updateModifiedMark();
}

//==============================================================================
void PluginEditor::takeBackdropSnapshot()
{
    // The picture shows neither a menu the overlay closes nor a help line halfway through a fade.
    inlineMenu.dismiss();
    if (isMessageShowing())
        tooltipStrip.resetTo (tooltipStrip.getRequested());
    else
        tooltipStrip.resetTo (helpLinesOn() ? q85p::help::introLine : juce::String());

    auto picture = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    juce::ImageConvolutionKernel blur (blurKernelSize);
    blur.createGaussianBlur (blurStrength);
    blur.applyToImage (picture, picture, picture.getBounds());
    backdropSnapshot = picture;
}

void PluginEditor::hideChildrenForOverlay (bool restore)
{
    if (restore)
    {
        for (auto& child : hiddenForOverlay)
            if (child != nullptr)
                child->setVisible (true);
        hiddenForOverlay.clear();
        return;
    }

    inlineMenu.dismiss();

    // A second overlay over the first hides nothing more.
    if (! hiddenForOverlay.empty())
        return;

    for (auto* child : getChildren())
    {
        const bool overlay = child == &versionWindow || child == &modKeysCard || child == &modKeysCard.backdrop;
        if (overlay || ! child->isVisible() || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            continue;
        hiddenForOverlay.emplace_back (child);
        child->setVisible (false);
    }
}

void PluginEditor::showAbout()
{
    takeBackdropSnapshot();
    hideChildrenForOverlay (false);
    versionWindow.isOpen = 1;
    versionWindow.setVisible (true);
    versionWindow.toFront (true);
    repaint();
}

void PluginEditor::showModKeys()
{
    takeBackdropSnapshot();
    hideChildrenForOverlay (false);
    modKeysCard.backdrop.setVisible (true);
    modKeysCard.setVisible (true);
    modKeysCard.backdrop.toFront (false);
    modKeysCard.toFront (false);
    repaint();
}

void PluginEditor::componentVisibilityChanged (juce::Component& component)
{
    if (&component != &versionWindow && &component != &modKeysCard)
        return;
    if (versionWindow.isOpen != 0 || modKeysCard.isVisible())
        return;

    hideChildrenForOverlay (true);
    repaint();
}
