#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** Press and hold on a list for a second opens its context menu: the press is replayed as a
    right-button press through onHold. Moving more than 6 px or releasing cancels. Attached to
    one list as a mouse listener. Message thread. */
class HoldToMenu : public juce::MouseListener,
                   private juce::Timer
{
public:
    HoldToMenu();
    ~HoldToMenu() override;

    /** Receives the replayed press. */
    std::function<void (const juce::MouseEvent&)> onHold;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The hold's second is up (public so tests can run it without waiting). */
    void timerCallback() override;
    bool isTiming() const { return isTimerRunning(); }

    std::optional<juce::MouseEvent> press;    // the press being timed
    bool armed = false;                        // a qualifying press is being timed
    bool fired = false;                        // the hold fired for the press of firedPressTime
    juce::Time firedPressTime;
};
