// Keys, press-and-hold, the click catcher, hover help, field hints and the status line.

#include "ui/browser/VTBankBrowser.h"

#include "ui/browser/Deadlines.h"

namespace
{
    constexpr juce::uint32 statusShownMs = 4000;
}

void VTBankBrowser::postMessage (const juce::String& text)
{
    if (! isVisible())
    {
        // Closed: the editor's help line shows it; nothing waits for the next opening.
        if (onMessage)
            onMessage (text);
        return;
    }
    setStatusText (text);
    if (savePanel.isVisible())
        setPanelMessage (text);
}

void VTBankBrowser::setStatusText (const juce::String& text)
{
    statusText = text;
    statusDeadline = q85p::deadlineAfter (statusShownMs);
    repaint();
}

void VTBankBrowser::setPanelMessage (const juce::String& text)
{
    // The panel keeps a posted sentence as long as the status line does, before hints return.
    panelMessageDeadline = q85p::deadlineAfter (statusShownMs);
    savePanel.setMessage (text);
}

bool VTBankBrowser::isOpenWithoutPanel() const
{
    return isVisible() && ! isPanelShowing();
}

bool VTBankBrowser::isCatcherHolding() const
{
    return outsideCatcher.holdUntil != 0 && ! q85p::hasPassed (outsideCatcher.holdUntil);
}

bool VTBankBrowser::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key, nullptr);
}

bool VTBankBrowser::keyStateChanged (bool)
{
    return isVisible() && isPanelShowing();
}

bool VTBankBrowser::handleKey (const juce::KeyPress&, juce::Component*)
{
    return false;
}

juce::Component* VTBankBrowser::nextPanelFocus (juce::Component*, bool)
{
    return nullptr;
}

void VTBankBrowser::updateOutsideCatcher()
{
}

bool VTBankBrowser::isInfoLineClickable (juce::Point<int>) const
{
    return false;
}

void VTBankBrowser::mouseMove (const juce::MouseEvent&)
{
}

void VTBankBrowser::mouseUp (const juce::MouseEvent&)
{
}

void VTBankBrowser::helpTextForHover()
{
}

juce::String VTBankBrowser::hoverDescription (const juce::StringArray&, const juce::String&)
{
    return {};
}

void VTBankBrowser::updateSavePanelHints()
{
}

juce::String VTBankBrowser::savePanelHint (int) const
{
    return {};
}
