// The editor's size limits in a real window, from the screen the window server has (under Xvfb
// with twm; also run on a 1920 x 1040 screen of its own): a stored width too large for the screen
// opens at the largest size of the aspect within nine tenths of it.

#include "EditorTestSupport.h"

#include "shared/ParameterIds.h"
#include "support/GuiDisplay.h"
#include "support/MessagePump.h"

#include <cmath>

namespace
{
    class EditorSizeGui : public q85test::EditorTest
    {
    };
}

TEST_F (EditorSizeGui, TheLimitsAndTheOpeningSizeComeFromTheRealScreen)
{
    Q85_REQUIRE_DISPLAY();
    display.reset();
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (screen, nullptr);
    const auto area = screen->userArea;
    const int maxWidth = juce::jmin (3120, (int) (0.9f * (float) area.getWidth()));
    const int maxHeight = juce::jmin (2308, (int) (0.9f * (float) area.getHeight()));
    // The largest size of the aspect within them: the height binds unless the width does first.
    const bool heightBinds = maxHeight * 780.0 / 577.0 <= maxWidth;
    const int width = heightBinds ? (int) std::nearbyint (maxHeight * 780.0 / 577.0) : maxWidth;
    const int height = heightBinds ? maxHeight : (int) std::nearbyint (maxWidth * 577.0 / 780.0);

    processor->valueTreeState.state.setProperty (q85p::ids::windowWidth, 5000, nullptr);
    auto& e = openEditor();
    q85test::DesktopWindow window (e, e.getBounds().withPosition (area.getPosition()));
    ASSERT_TRUE (window.waitUntilShowing());
    q85test::pumpMessagesFor (100);
    tick (PluginEditor::sizeTimer);

    const auto* limits = e.getConstrainer();
    EXPECT_EQ (limits->getMinimumWidth(), 410);
    EXPECT_EQ (limits->getMinimumHeight(), 303);
    EXPECT_EQ (limits->getMaximumWidth(), maxWidth) << area.toString();
    EXPECT_EQ (limits->getMaximumHeight(), maxHeight) << area.toString();
    EXPECT_EQ (e.getWidth(), width) << area.toString();
    EXPECT_EQ (e.getHeight(), height) << area.toString();
    EXPECT_TRUE (e.isResizable());
    q85test::saveSnapshot (q85test::paintComponent (e), "live",
                           "largest-on-" + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()));
}
