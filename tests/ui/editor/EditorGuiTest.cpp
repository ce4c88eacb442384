// The editor in a real window: the keyboard focus around the inline menu and after clicks on
// children, the arrow keys during a drag, and the bank bar's hover help, with events sent
// through the window's peer as the window server would send them.

#include "EditorTestSupport.h"

#include "support/GuiDisplay.h"
#include "support/MessagePump.h"
#include "shared/ParameterIds.h"
#include "ui/editor/HelpTexts.h"

namespace
{
    class EditorGui : public q85test::EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            if (! q85test::hasDisplay())
                return;
            openEditor();
            window = std::make_unique<q85test::DesktopWindow> (*editor, juce::Rectangle<int> (100, 100, 780, 577));
        }

        void TearDown() override
        {
            release();
            window.reset();
            EditorTest::TearDown();
        }

        juce::ComponentPeer& peer() { return *window->window().getPeer(); }

        void send (juce::Point<float> position, juce::ModifierKeys buttons)
        {
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::Time::currentTimeMillis());
        }

        void press (juce::Point<float> position)
        {
            send (position, {});
            send (position, juce::ModifierKeys::leftButtonModifier);
            pressed = position;
        }

        void release()
        {
            if (pressed.has_value())
                send (*pressed, {});
            pressed.reset();
        }

        void click (juce::Point<float> position)
        {
            press (position);
            release();
        }

        bool key (int keyCode) { return peer().handleKeyPress (juce::KeyPress (keyCode)); }

        /** Gives the editor the keyboard focus once the window manager has let its window have
            it (which takes a while on a busy machine); keys sent before go nowhere. */
        bool focusEditor()
        {
            return q85test::pumpMessagesWithin (5000, [this]
            {
                editor->grabKeyboardFocus();
                return editor->hasKeyboardFocus (false);
            });
        }

        /** The centre of a child, in the window's (the peer's) coordinates. */
        juce::Point<float> centreOf (juce::Component& child)
        {
            return window->window().getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
        }

        std::unique_ptr<q85test::DesktopWindow> window;
        std::optional<juce::Point<float>> pressed;
    };
}

TEST_F (EditorGui, TheMenuTakesTheFocusAndGivesItBackWhenItCloses)
{
    Q85_REQUIRE_DISPLAY();
    ASSERT_TRUE (window->waitUntilShowing());
    ASSERT_TRUE (focusEditor());

    editor->showInlineMenu (editor->getTopStrip(), { 655, 36 },
                            { InlineMenu::Item (1, "One"), InlineMenu::Item (2, "Two") }, [] (int) {});
    auto& menu = editor->getInlineMenu();
    EXPECT_TRUE (menu.hasKeyboardFocus (false));

    // Keys go to the menu now: Down highlights, they do not step DRIVE.
    const auto driveBefore = plainValue (q85p::ids::drive);
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (menu.getHighlightRow(), 0);
    EXPECT_EQ (plainValue (q85p::ids::drive), driveBefore);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (menu.isVisible());
    EXPECT_TRUE (editor->hasKeyboardFocus (false));

    // Closed by a click on the backdrop, the same.
    editor->showInlineMenu (*editor, { 100, 100 }, { InlineMenu::Item (1, "One") }, [] (int) {});
    EXPECT_TRUE (menu.hasKeyboardFocus (false));
    click ({ 600.0f, 300.0f });
    EXPECT_FALSE (menu.isVisible());
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
}

TEST_F (EditorGui, ArrowKeysReachTheEditorAfterAClickOnAChild)
{
    Q85_REQUIRE_DISPLAY();
    ASSERT_TRUE (window->waitUntilShowing());
    ASSERT_TRUE (focusEditor());

    for (auto* child : { (juce::Component*) &editor->getDriveDial(), (juce::Component*) &editor->getReadoutPanel(),
                         (juce::Component*) &editor->getTopStrip(), (juce::Component*) editor->getBankBar() })
    {
        setPlainValue (q85p::ids::flavor, 0.0f);
        // On the bank bar, the gap between its left arrow and its name: the name opens the browser.
        auto* bar = editor->getBankBar();
        click (child == bar ? window->window().getLocalPoint (bar, juce::Point<int> (bar->leftArrow.getRight(), bar->getHeight() / 2)).toFloat()
                            : centreOf (*child));
        EXPECT_TRUE (editor->hasKeyboardFocus (false)) << child->getName();
        EXPECT_TRUE (key (juce::KeyPress::rightKey));
        EXPECT_EQ (plainValue (q85p::ids::flavor), 1.0f);
    }
}

TEST_F (EditorGui, ArrowKeysAreIgnoredWhileAMouseButtonIsDown)
{
    Q85_REQUIRE_DISPLAY();
    ASSERT_TRUE (window->waitUntilShowing());
    ASSERT_TRUE (focusEditor());
    setPlainValue (q85p::ids::drive, 5.0f);
    q85test::GestureLog log (*processor);

    // The press opens the dial's own DRIVE gesture; the keys add nothing to it.
    press (centreOf (editor->getDriveDial()));
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_NEAR (plainValue (q85p::ids::drive), 5.0f, 1.0e-4f);
    EXPECT_EQ (log.kinds (q85p::ids::drive), "b");
    EXPECT_EQ (log.events.size(), 1);

    release();
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_NEAR (plainValue (q85p::ids::drive), 6.0f, 1.0e-4f);
    EXPECT_EQ (log.kinds (q85p::ids::drive), "bebse");
    EXPECT_EQ (log.events.size(), 5);
}

TEST_F (EditorGui, TheBankBarExplainsItselfWhileHovered)
{
    Q85_REQUIRE_DISPLAY();
    ASSERT_TRUE (window->waitUntilShowing());
    PluginProcessor::tooltipsEnabled = 1;

    send (centreOf (editor->getDriveDial()), {});
    send (centreOf (*editor->getBankBar()), {});
    EXPECT_EQ (editor->getTooltipStrip().getRequested(), q85p::help::bankBar);

    // Off the bar its line goes: the dial under the mouse explains itself instead.
    send (centreOf (editor->getDriveDial()), {});
    EXPECT_EQ (editor->getTooltipStrip().getRequested(), q85p::help::driveIdle);
}
