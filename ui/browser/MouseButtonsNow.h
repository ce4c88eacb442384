#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Whether a mouse button is down at this moment. JUCE's real-time modifier query asks the X
// server for the pointer (and overwrites JUCE's own modifier flags with its answer), so a press
// that JUCE received but the server did not make, as in tests, would never show. This asks
// JUCE's mouse sources instead, behind a seam that headless tests replace. Message thread.
namespace q85p
{
    struct MouseButtonPress
    {
        bool down = false;       // left, right or middle
        juce::Time pressTime;    // last mouse-down of the first source with a button down
    };

    /** The Desktop's mouse sources, or the installed probe. */
    MouseButtonPress mouseButtonPressNow();

    /** Tests only: answers in place of the mouse sources; an empty function removes it. */
    void setMouseButtonProbe (std::function<MouseButtonPress()> probe);
}
