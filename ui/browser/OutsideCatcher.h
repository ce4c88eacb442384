#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VTBankBrowser;

/** A transparent layer behind the open browser, over the rest of the editor: a click on it
    closes the browser, and it stays 400 ms longer to swallow the clicks that follow. Owned by
    the browser, placed in the browser's parent. Message thread. */
class OutsideCatcher : public juce::Component,
                       private juce::Timer
{
public:
    explicit OutsideCatcher (VTBankBrowser& owner);
    ~OutsideCatcher() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void visibilityChanged() override;

    /** The hold is over (public so tests can run it without waiting). */
    void timerCallback() override;
    void startCatcherTimer (int ms) { startTimer (juce::jmax (1, ms)); }
    void stopCatcherTimer() { stopTimer(); }
    bool isHoldTimerRunning() const { return isTimerRunning(); }

    VTBankBrowser& browser;
    juce::uint32 holdUntil = 0;     // millisecond tick; 0 = none
};
