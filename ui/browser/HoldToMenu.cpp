#include "ui/browser/HoldToMenu.h"

HoldToMenu::HoldToMenu() = default;

HoldToMenu::~HoldToMenu()
{
    stopTimer();
}

void HoldToMenu::mouseDown (const juce::MouseEvent&)
{
}

void HoldToMenu::mouseDrag (const juce::MouseEvent&)
{
}

void HoldToMenu::mouseUp (const juce::MouseEvent&)
{
}

void HoldToMenu::timerCallback()
{
    stopTimer();
}
