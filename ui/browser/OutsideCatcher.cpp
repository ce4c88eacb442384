#include "ui/browser/OutsideCatcher.h"

#include "ui/browser/VTBankBrowser.h"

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
}

bool OutsideCatcher::hitTest (int, int)
{
    return false;
}

void OutsideCatcher::visibilityChanged()
{
}

void OutsideCatcher::timerCallback()
{
    stopTimer();
}
