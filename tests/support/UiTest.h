#pragma once

#include "ManualClock.h"
#include "UiPainting.h"
#include "ui/theme/Q85FontLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace q85test
{
    /** Holds the shared font look-and-feel as the Desktop's default while it lives, as an open
        editor does; on leaving it lets go, and when it was the last holder the look-and-feel goes
        and the Desktop's default is reset. Message thread. */
    class FontLookAndFeelScope
    {
    public:
        FontLookAndFeelScope();
        ~FontLookAndFeelScope();

        FontLookAndFeelScope (const FontLookAndFeelScope&) = delete;
        FontLookAndFeelScope& operator= (const FontLookAndFeelScope&) = delete;

        Q85FontLookAndFeel& lookAndFeel() const noexcept { return *fonts; }

    private:
        std::shared_ptr<Q85FontLookAndFeel> fonts;
    };

    /** Base of interface tests: the embedded fonts resolve as in an open editor, and the
        platform clock moves only when the test moves it. */
    class UiTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { fonts = std::make_unique<FontLookAndFeelScope>(); }
        void TearDown() override { fonts.reset(); }

        ManualClock clock;
        std::unique_ptr<FontLookAndFeelScope> fonts;
    };

    /** A mouse event on the component from the Desktop's main mouse source; works without a
        display. Hand it to the component's handlers directly. */
    juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys modifiers = {}, int numberOfClicks = 1,
                                   bool wasDragged = false);

    /** As mouseEventAt, for a drag that started at another position. */
    juce::MouseEvent dragEventAt (juce::Component& component, juce::Point<float> downPosition,
                                  juce::Point<float> position, juce::ModifierKeys modifiers = {});
}
