// Typing a TRIM value in a real window: Tab and Shift-Tab commit through a posted message
// before their callbacks run, and a label deleted before that message arrives is left alone.

#include "ControlTestSupport.h"
#include "support/GuiDisplay.h"
#include "support/MessagePump.h"
#include "ui/theme/ReadoutPanel.h"

namespace ids = q85p::ids;

namespace
{
    // Puts the readout panel in a real desktop window, so keys reach the open editor through the
    // window's peer. A test calls show first, since openEditor and press both dereference the
    // window, and then types into the editor it gets back.
    class TrimEntryGui : public q85test::ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            panel = std::make_unique<ReadoutPanel> (theme, parameter (ids::trim), false, false, false);
            holder.addAndMakeVisible (*panel);
            panel->setBounds (0, 0, 234, 370);
        }

        void TearDown() override
        {
            // The window was built on holder, so it goes while holder still has its child. The
            // panel follows before the base fixture is torn down, because it was made from that
            // fixture's theme and parameter. A test may already have reset the panel; resetting it
            // again does nothing.
            window.reset();
            panel.reset();
            ControlTest::TearDown();
        }

        bool show()
        {
            window = std::make_unique<q85test::DesktopWindow> (holder, juce::Rectangle<int> (100, 100, 234, 370));
            return window->waitUntilShowing();
        }

        // A click on the TRIM value opens the editor; it has the keyboard once the window has.
        juce::TextEditor* openEditor()
        {
            auto& label = panel->getTrimLabel();
            static_cast<juce::Component&> (label).mouseUp (q85test::mouseEventAt (label, { 30.0f, 7.0f }));
            auto* editor = label.getCurrentTextEditor();
            if (editor == nullptr)
                return nullptr;
            window->window().toFront (true);
            // The condition asks for focus as well as testing it, so each check tries again. The
            // result is dropped: the editor is returned even if focus never came, and a test that
            // depends on focus asserts it.
            q85test::pumpMessagesWithin (3000, [&] { editor->grabKeyboardFocus(); return editor->hasKeyboardFocus (false); });
            return editor;
        }

        // The key as the window hands it to the focused component.
        void press (const juce::KeyPress& key)
        {
            auto* peer = window->window().getPeer();
            // A fatal assertion leaves only this function, not the calling test.
            ASSERT_NE (peer, nullptr);
            peer->handleKeyPress (key);
        }

        // Declared before the panel and the window, so it is destroyed after both.
        juce::Component holder;
        std::unique_ptr<ReadoutPanel> panel;
        std::unique_ptr<q85test::DesktopWindow> window;
    };
}

TEST_F (TrimEntryGui, TabCommitsTheTypedTextBeforeItsCallback)
{
    Q85_REQUIRE_DISPLAY();
    ASSERT_TRUE (show());
    setPlain (ids::trim, 2.0f);

    auto& label = panel->getTrimLabel();
    std::vector<std::string> calls;
    // Each callback records the parameter at the moment it runs. Were it called ahead of the
    // commit, the entry would read 2.0 instead of 6.0.
    label.onTab = [&] { calls.push_back ("tab at " + juce::String (plain (ids::trim), 1).toStdString()); };
    label.onShiftTab = [&] { calls.push_back ("shift-tab at " + juce::String (plain (ids::trim), 1).toStdString()); };

    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->hasKeyboardFocus (false));
    EXPECT_EQ (editor->getText(), "-2.0");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));
    q85test::saveSnapshot (q85test::paintComponent (*panel, 3.0f, theme.getBaseColour()), "controls", "panel-trim-being-edited");

    editor->insertTextAtCaret ("-6");   // replaces the selection
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FLOAT_EQ (plain (ids::trim), 2.0f) << "the commit is posted";
    EXPECT_TRUE (calls.empty());
    EXPECT_TRUE (q85test::pumpMessagesWithin (3000, [&] { return ! calls.empty(); }));
    EXPECT_EQ (calls, std::vector<std::string> { "tab at 6.0" });
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    // One gesture: begin, a single set, end.
    EXPECT_EQ (log.kinds (ids::trim), "bse");

    calls.clear();
    editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "-6.0");
    // The sign is optional when typing: "-6" gave 6.0 above, and "12" gives 12.0 here.
    editor->insertTextAtCaret ("12");
    press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (q85test::pumpMessagesWithin (3000, [&] { return ! calls.empty(); }));
    EXPECT_EQ (calls, std::vector<std::string> { "shift-tab at 12.0" });
}

TEST_F (TrimEntryGui, ALabelDeletedBeforeThePostedTabIsLeftAlone)
{
    Q85_REQUIRE_DISPLAY();
    ASSERT_TRUE (show());

    auto& label = panel->getTrimLabel();
    bool called = false;
    label.onTab = [&] { called = true; };
    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("9");
    press (juce::KeyPress (juce::KeyPress::tabKey));

    // The Tab message is still waiting when the panel takes its label and editor away. Both label
    // and editor dangle from here on, so the checks below read only the flag, the parameter and
    // the log.
    panel.reset();
    // A fixed spell of pumping, as there is no event to wait for when nothing should happen.
    q85test::pumpMessagesFor (100);
    EXPECT_FALSE (called);
    EXPECT_EQ (plain (ids::trim), 0.0f);
    EXPECT_EQ (log.kinds (ids::trim), "");
}
