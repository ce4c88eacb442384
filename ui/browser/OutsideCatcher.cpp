/*
 * Closes the open browser on a press outside it, then keeps taking clicks until the hold runs out.
 * hitTest decides which clicks the layer takes; the browser decides when the layer is shown.
 */
#include "ui/browser/OutsideCatcher.h"

#include "ui/browser/Deadlines.h"
#include "ui/browser/VTBankBrowser.h"
#include "ui/editor/InlineMenu.h"

namespace
{
    constexpr juce::uint32 holdMs = 400;
}

OutsideCatcher::OutsideCatcher (VTBankBrowser& owner)
    : browser (owner)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

OutsideCatcher::~OutsideCatcher()
{
    stopTimer();
}

void OutsideCatcher::mouseDown (const juce::MouseEvent&)
{
    if (! browser.isOpenWithoutPanel())
        return;
    // It stays a moment with the browser closed, to swallow a double click's second press.
    holdUntil = q85p::deadlineAfter (holdMs);
    // The deadline is set before this call, because hiding the browser makes it update its catcher
    // at once.
    browser.setOpen (false);
}

bool OutsideCatcher::hitTest (int x, int y)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return false;
    for (auto* child : parent->getChildren())
        if (child->isVisible() && dynamic_cast<InlineMenu*> (child) != nullptr)
            return false;   // an open menu gets its clicks

    if (! browser.isVisible())
        return browser.isCatcherHolding();
    // Lying below the browser, the layer can claim every point: the browser gets its own clicks
    // first.
    if (parent->getIndexOfChildComponent (this) < parent->getIndexOfChildComponent (&browser))
        return true;
    // Lying above it, the layer must leave the browser's area free, compared in the parent's
    // coordinates.
    return ! browser.getBounds().contains (getPosition() + juce::Point<int> (x, y));
}

void OutsideCatcher::visibilityChanged()
{
    if (isVisible() && ! browser.isVisible() && ! browser.isCatcherHolding())
        browser.updateOutsideCatcher();
}

void OutsideCatcher::timerCallback()
{
    stopTimer();
    holdUntil = 0;
    browser.updateOutsideCatcher();
}
