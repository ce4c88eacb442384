// The interface fixture's events work without a display: a handler called directly sees what a
// real mouse would have given it.

#include "support/UiTest.h"

namespace
{
    struct Recording : juce::Component
    {
        void mouseDown (const juce::MouseEvent& e) override { down.push_back (e.position); mods = e.mods; clicks = e.getNumberOfClicks(); }
        void mouseDrag (const juce::MouseEvent& e) override { dragDistance = e.getOffsetFromDragStart(); }

        std::vector<juce::Point<float>> down;
        juce::ModifierKeys mods;
        int clicks = 0;
        juce::Point<int> dragDistance;
    };

    class UiFixture : public q85test::UiTest {};
}

TEST_F (UiFixture, MouseEventsReachHandlersCalledDirectly)
{
    Recording component;
    component.setSize (100, 50);

    component.mouseDown (q85test::mouseEventAt (component, { 10.5f, 20.0f }, juce::ModifierKeys::shiftModifier, 2));
    ASSERT_EQ (component.down.size(), 1u);
    EXPECT_EQ (component.down[0], juce::Point<float> (10.5f, 20.0f));
    EXPECT_TRUE (component.mods.isShiftDown());
    EXPECT_EQ (component.clicks, 2);

    component.mouseDrag (q85test::dragEventAt (component, { 10.0f, 20.0f }, { 13.0f, 40.0f }));
    EXPECT_EQ (component.dragDistance, juce::Point<int> (3, 20));

    // The fixture's clock stands still until the test moves it.
    const auto start = platform::millisecondCounter();
    clock.advanceMilliseconds (250.0);
    EXPECT_EQ (platform::millisecondCounter() - start, 250u);
}
