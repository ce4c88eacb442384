// The TRIM knob: pointer, value arc and full-scale dot by value, drag and fine drag, the wheel,
// double-click, gestures opened for another control; and the editable label's editor.

#include "ControlTestSupport.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"
#include "ui/theme/TrimKnob.h"

namespace ids = q85p::ids;

namespace
{
    // Pixels per unit in the painted pictures: the 56-unit knob becomes 336 pixels across. Sample
    // points stay in units.
    constexpr float scale = 6.0f;
    // The middle of the 56 by 56 knob made in SetUp; the two have to change together.
    const juce::Point<float> centre { 28.0f, 28.0f };

    // Calls the knob's mouse handlers directly with made-up events, so no window is needed.
    // Results are read in three ways: the painted picture, the log of gesture events sent for the
    // parameter, and the values passed to onValueChange.
    class TrimKnobTest : public q85test::ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            knob = std::make_unique<TrimKnob> (theme, parameter (ids::trim));
            knob->setSize (56, 56);
            knob->onValueChange = [this] (float db) { changes.push_back (db); };
        }

        void TearDown() override
        {
            // The knob holds a gesture on the base fixture's parameter if a test left one open,
            // and its destructor closes it, so it has to go first.
            knob.reset();
            ControlTest::TearDown();
        }

        q85test::DesignPicture picture() { return paintAt (*knob, {}, scale); }

        // A whole press, one move and a release. The offset is in the knob's units with y pointing
        // down, so a negative y drags up. The modifiers go on the press and the move; the release
        // is made without them.
        void drag (juce::Point<float> by, juce::ModifierKeys mods = q85test::leftButton)
        {
            const juce::Point<float> down { 28.0f, 28.0f };
            knob->mouseDown (q85test::mouseEventAt (*knob, down, mods));
            knob->mouseDrag (q85test::dragEventAt (*knob, down, down + by, mods));
            knob->mouseUp (q85test::mouseEventAt (*knob, down + by));
        }

        void wheel (const juce::MouseWheelDetails& details)
        {
            knob->mouseWheelMove (q85test::mouseEventAt (*knob, centre), details);
        }

        std::unique_ptr<TrimKnob> knob;
        std::vector<float> changes;
    };
}

TEST_F (TrimKnobTest, PointerArcAndDotFollowTheValue)
{
    // The pointer lies under the centre dot's glow, which may shift it by a unit.
    const auto pointer = theme.colourAt (0.55f).getARGB();
    // Zero degrees is straight up, and the angle falls by 10 for each dB: 150 - 10 x 0 = 150, 150
    // - 10 x 15 = 0, 150 - 10 x 30 = -150.
    const auto at = [] (float radius, float degrees) { return q85p::pointOnCircle (centre, radius, degrees); };
    const auto isPointer = [&] (const q85test::DesignPicture& p, float degrees) { return q85test::nearlyArgb (p.at (at (12.0f, degrees)), pointer); };

    // 0 dB points to +150 degrees, with no value arc.
    auto p = picture();
    // Radius 12 samples the pointer and radius 22 the ring that carries the value arc and the
    // full-scale dot, so the two can be checked apart at the same angle.
    EXPECT_TRUE (isPointer (p, 150.0f));
    EXPECT_FALSE (isPointer (p, 0.0f));
    EXPECT_NE (p.at (at (22.0f, 90.0f)), pointer) << "no value arc at 0 dB";
    q85test::saveSnapshot (p.image, "controls", "trim-knob-0");

    // 15 dB points straight up; the arc runs from there to +150.
    setPlain (ids::trim, 15.0f);
    p = picture();
    EXPECT_TRUE (isPointer (p, 0.0f));
    EXPECT_FALSE (isPointer (p, 150.0f));
    // With the arc covering 0 to 150 degrees, 90 lies on it and -90 lies off it.
    EXPECT_EQ (p.at (at (22.0f, 90.0f)), pointer);
    EXPECT_NE (p.at (at (22.0f, -90.0f)), pointer);
    EXPECT_NE (p.at (at (22.0f, -150.0f)), theme.colourAt (0.95f).getARGB()) << "no full-scale dot";
    q85test::saveSnapshot (p.image, "controls", "trim-knob-15");

    // 30 dB points to -150 and lights the full-scale dot there.
    setPlain (ids::trim, 30.0f);
    p = picture();
    EXPECT_TRUE (isPointer (p, -150.0f));
    // The dot sits at the pointer's angle but on the outer ring, and its colour level of 0.95
    // tells it from the arc's 0.55.
    EXPECT_EQ (p.at (at (22.0f, -150.0f)), theme.colourAt (0.95f).getARGB());
    EXPECT_EQ (p.at (centre), pointer) << "centre dot";
    q85test::saveSnapshot (p.image, "controls", "trim-knob-30");
}

TEST_F (TrimKnobTest, DragLowersAttenuationRightAndUp)
{
    // The result is from - 0.3 x (units right + units up), held within 0 to 30. Ten up from 10
    // gives 10 - 3 = 7; ten up and ten right from 5 would give -1 and stops at 0; forty down from
    // 25 would give 37 and stops at 30. Ctrl or the right button divides the rate by ten.
    struct Case { const char* what; float from; juce::Point<float> by; juce::ModifierKeys mods; float to; };
    const Case cases[] = {
        { "10 up", 10.0f, { 0.0f, -10.0f }, q85test::leftButton, 7.0f },
        { "10 right and 10 down cancel", 10.0f, { 10.0f, 10.0f }, q85test::leftButton, 10.0f },
        { "10 left", 10.0f, { -10.0f, 0.0f }, q85test::leftButton, 13.0f },
        { "10 up and 10 right from 5 clamps at 0", 5.0f, { 10.0f, -10.0f }, q85test::leftButton, 0.0f },
        { "far down clamps at 30", 25.0f, { 0.0f, 40.0f }, q85test::leftButton, 30.0f },
        { "Ctrl: 0.03 dB a unit", 10.0f, { 0.0f, -10.0f }, q85test::ctrlLeft, 9.7f },
        { "right button: fine", 10.0f, { 0.0f, -10.0f }, q85test::rightButton, 9.7f },
    };
    for (const auto& c : cases)
    {
        setPlain (ids::trim, c.from);
        drag (c.by, c.mods);
        EXPECT_FLOAT_EQ (knob->currentValue(), c.to) << c.what;
        // A drag that ends on its starting value still opens and closes a gesture but sends no
        // value between them. Each string covers its own case only, which relies on setPlain
        // leaving the log empty for the next drag.
        EXPECT_EQ (log.kinds (ids::trim), c.to == c.from ? "be" : "bse") << c.what;
        EXPECT_FALSE (knob->dragging);
    }
}

TEST_F (TrimKnobTest, WheelUpLowersByAtLeastOneInterval)
{
    using q85test::wheelNotch;
    using q85test::wheelOf;
    // The wheel moves the value against its direction at 4.5 dB per unit of travel. A travel of
    // 0.01 asks for 0.045 dB, less than half of the 0.1 dB step, and would round back to 10.0; one
    // full step is taken instead, giving 9.9.
    struct Case { const char* what; float from; juce::MouseWheelDetails wheel; float to; const char* sent; };
    const Case cases[] = {
        { "a notch up: 4.5 dB a unit", 10.0f, wheelOf (wheelNotch), 9.1f, "bse" },
        { "a notch down", 10.0f, wheelOf (-wheelNotch), 10.9f, "bse" },
        { "reversed", 10.0f, wheelOf (wheelNotch, true), 10.9f, "bse" },
        { "a step that rounds away still moves", 10.0f, wheelOf (0.01f), 9.9f, "bse" },
        { "at 0 up stays", 0.0f, wheelOf (wheelNotch), 0.0f, "" },
        { "at 30 down stays", 30.0f, wheelOf (-wheelNotch), 30.0f, "" },
        { "inertial", 10.0f, wheelOf (wheelNotch, false, true), 10.0f, "" },
    };
    for (const auto& c : cases)
    {
        setPlain (ids::trim, c.from);
        wheel (c.wheel);
        EXPECT_FLOAT_EQ (knob->currentValue(), c.to) << c.what;
        // Unlike a drag, a wheel event that cannot change the value opens no gesture at all, so
        // the log stays empty at either end of the range.
        EXPECT_EQ (log.kinds (ids::trim), c.sent) << c.what;
    }

    setPlain (ids::trim, 10.0f);
    // Sent while the wheel setting is still on, so the held button alone has to stop it. The
    // setting is switched off only afterwards, for the second event.
    knob->mouseWheelMove (q85test::mouseEventAt (*knob, centre, q85test::leftButton), wheelOf (wheelNotch));
    const q85test::WheelSetting off (false);
    wheel (wheelOf (wheelNotch));
    EXPECT_EQ (knob->currentValue(), 10.0f) << "a button held, then the setting off";
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (TrimKnobTest, DoubleClickGoesToZeroAndChangesAreReported)
{
    setPlain (ids::trim, 12.0f);
    knob->mouseDoubleClick (q85test::mouseEventAt (*knob, centre, {}, 2));
    EXPECT_EQ (knob->currentValue(), 0.0f);
    EXPECT_EQ (log.kinds (ids::trim), "bse");
    // onValueChange reports changes from outside as well as the knob's own, so setPlain's 12 comes
    // first. The extra parentheses keep the comma in the list from splitting the macro's
    // arguments.
    EXPECT_EQ (changes, (std::vector<float> { 12.0f, 0.0f })) << "the host's change, then the double-click";
}

TEST_F (TrimKnobTest, GestureOpenedForAnotherControlIsClosedByTheDestructor)
{
    // Opens a gesture with no mouse involved, as another control would. No release follows, so
    // without the destructor's help the host would see a begin with no end.
    knob->beginGesture();
    EXPECT_TRUE (knob->dragging);
    knob->setValueInGesture (4.0f);
    knob->setValueInGesture (5.0f);
    // The closing event has to be sent during destruction. The log then shows both sets inside one
    // gesture, and the value is read from the parameter because the knob is gone.
    knob.reset();
    EXPECT_EQ (log.kinds (ids::trim), "bsse");
    EXPECT_FLOAT_EQ (plain (ids::trim), 5.0f);
}

TEST_F (TrimKnobTest, HoverHelpOnEnterAndExit)
{
    // A starting text that differs from both expected ones, so the empty string after the exit
    // proves that the callback ran.
    juce::String shown = "untouched";
    knob->onHelp = [&] (juce::String text) { shown = text; };
    knob->mouseEnter (q85test::mouseEventAt (*knob, centre));
    EXPECT_EQ (shown, q85p::help::trimKnob);
    knob->mouseExit (q85test::mouseEventAt (*knob, centre));
    EXPECT_EQ (shown, juce::String());
}

//==============================================================================
namespace
{
    // These labels stand alone on the stack: no parameter, theme or window is involved, and the
    // editor is opened by a direct call.
    class EditableValueLabelTest : public q85test::UiTest
    {
    protected:
        // Counts editors being hidden. labelTextChanged is pure virtual in the listener, hence the
        // empty body.
        struct HiddenWatch : juce::Label::Listener
        {
            void labelTextChanged (juce::Label*) override {}
            void editorHidden (juce::Label*, juce::TextEditor&) override { ++hidden; }
            int hidden = 0;
        };
    };
}

TEST_F (EditableValueLabelTest, EditorOpensWithTheOwnersTextSelectedAndNoOutline)
{
    EditableValueLabel label;
    label.setSize (52, 15);
    label.setEditable (true, false, false);
    label.setJustificationType (juce::Justification::centredRight);
    // Both editing colours are set on the label, and the checks below expect them on the editor,
    // which is a separate component.
    label.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffe99b));
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff1a1200));
    // Supplies what the editor starts with. The label's own text is never set, so finding "-4.5"
    // in the editor shows that it came from here.
    label.textForEditing = [] { return juce::String ("-4.5"); };

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<EditableValueLabel::TabAwareEditor*> (editor), nullptr);
    EXPECT_EQ (editor->getText(), "-4.5");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4)) << "typing replaces it";
    EXPECT_EQ (editor->getText(), "-4.5");
    EXPECT_EQ (label.getText(), juce::String()) << "the label's own text is untouched";
    EXPECT_NE (dynamic_cast<EditableValueLabel::NoOutlineEditorLookAndFeel*> (&editor->getLookAndFeel()), nullptr);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xffffe99b));
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff1a1200));
    // The highlight is the editing text colour with its alpha lowered to 0x4c, 76 of 255 or about
    // 30 percent.
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x4cffe99b));
    EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centredRight);
}

TEST_F (EditableValueLabelTest, DestructorClosesAnOpenEditorWhileItsLookAndFeelLives)
{
    // Declared outside the block because the label's destructor still calls it at the closing
    // brace.
    HiddenWatch watch;
    {
        EditableValueLabel label;
        label.setSize (52, 15);
        label.addListener (&watch);
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    }
    // juce::Label would delete the editor without hiding it, after the look-and-feel was gone.
    EXPECT_EQ (watch.hidden, 1);
}
