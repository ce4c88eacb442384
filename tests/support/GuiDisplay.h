#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Tests with real windows (files named *GuiTest.cpp, label gui) run on the X display that
// scripts/with-display.sh starts (Xvfb with twm). Without a display such a test fails when the
// environment variable CI is set and is skipped otherwise.
namespace q85test
{
    /** True when an X display can be opened. */
    bool hasDisplay();

    /** True when the environment variable CI is set. */
    bool runsUnderCi();

    /** A real window on the desktop, holding the component (filling it) while it lives.
        Message thread. */
    class DesktopWindow
    {
    public:
        DesktopWindow (juce::Component& content, juce::Rectangle<int> screenBounds);
        ~DesktopWindow();

        DesktopWindow (const DesktopWindow&) = delete;
        DesktopWindow& operator= (const DesktopWindow&) = delete;

        /** True once the window server has mapped the window (waits up to about five seconds). */
        bool waitUntilShowing();

        juce::Component& window() noexcept { return frame; }

    private:
        struct Frame : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff000000)); }
            void resized() override;
            void broughtToFront() override { mapped = true; }   // JUCE's answer to the window's MapNotify
            bool mapped = false;
        };

        Frame frame;
        juce::Component& content;
    };
}

#define Q85_REQUIRE_DISPLAY()                                                         \
    do                                                                                \
    {                                                                                 \
        if (! q85test::hasDisplay())                                                  \
        {                                                                             \
            if (q85test::runsUnderCi())                                               \
                FAIL() << "no X display (run the tests through scripts/test.sh)";     \
            else                                                                      \
                GTEST_SKIP() << "no X display";                                       \
        }                                                                             \
    } while (false)
