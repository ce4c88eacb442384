/*
 * Times a press on a list and, if it is held nearly still for a second, hands it to onHold as a
 * right-button press. mouseDown stores the event and arms the timer, a drag or release disarms it,
 * and timerCallback fires only while armed.
 */
#include "ui/browser/HoldToMenu.h"

namespace
{
    constexpr int holdMs = 1000;
    constexpr int cancelDistance = 6;

    bool isOnScrollBar (juce::Component* component)
    {
        // The press may land on a part inside the scroll bar, so the parents are searched as well.
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::ScrollBar*> (c) != nullptr)
                return true;
        return false;
    }
}

HoldToMenu::HoldToMenu() = default;

HoldToMenu::~HoldToMenu()
{
    stopTimer();
}

void HoldToMenu::mouseDown (const juce::MouseEvent& e)
{
    stopTimer();
    armed = false;
    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || isOnScrollBar (e.eventComponent))
        return;
    press.emplace (e);
    armed = true;
    startTimer (holdMs);
}

void HoldToMenu::mouseDrag (const juce::MouseEvent& e)
{
    if (! press.has_value())
        return;
    // The distance is rounded first: 6.4 px gives 6 and the hold goes on, 6.6 px gives 7 and
    // cancels it.
    if (juce::roundToInt (press->position.getDistanceFrom (e.position)) > cancelDistance)
    {
        stopTimer();
        armed = false;
    }
}

void HoldToMenu::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
    armed = false;
}

void HoldToMenu::timerCallback()
{
    stopTimer();
    if (! armed || ! press.has_value())
        return;

    const auto& p = *press;
    // The replay keeps the press's own mouse-down time, so the list can tell its click apart.
    const juce::MouseEvent replay (p.source, p.position, p.mods.withFlags (juce::ModifierKeys::rightButtonModifier),
                                   p.pressure, p.orientation, p.rotation, p.tiltX, p.tiltY,
                                   p.eventComponent, p.originalComponent, p.eventTime,
                                   p.mouseDownPosition, p.mouseDownTime, p.getNumberOfClicks(), false);
    // The state is settled before the callback, so code run by onHold already sees fired and
    // firedPressTime.
    firedPressTime = p.mouseDownTime;
    armed = false;
    fired = true;
    if (onHold)
        onHold (replay);
}
