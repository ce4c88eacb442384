// The utility row: INTENSITY is the row's own value, MATCH and BYPASS are their parameters, the
// wheel follows the process-wide setting, hover help by zone, and the reset pill's look.

#include "ControlTestSupport.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/UtilityRow.h"

namespace ids = q85p::ids;
namespace help = q85p::help;

namespace
{
    // Records the wheel events that reach it from the row's children.
    struct ScrollingParent : juce::Component
    {
        // A JUCE component passes unhandled wheel events to its parent, so a count here means that
        // the row and its child let one through. Nothing is forwarded further.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++scrolls; }
        int scrolls = 0;
    };

    // Keeps the row inside a parent that counts scrolls, and collects what the row reports through
    // its two callbacks. The tests send events straight to the row or its children and compare the
    // callbacks, the parameters and the log.
    class UtilityRowTest : public q85test::ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            // The row takes the whole parameter state because it serves two parameters, MATCH and
            // BYPASS. INTENSITY reaches the outside through onIntensityChange.
            row = std::make_unique<UtilityRow> (theme, processor.valueTreeState);
            row->setSize (668, 24);
            parent.addAndMakeVisible (*row);
            row->onIntensityChange = [this] (float v) { intensities.push_back (v); };
            row->onHelp = [this] (juce::String text) { shown = text; };
        }

        void TearDown() override
        {
            // Destroyed while the processor state and theme it was built from still exist; it also
            // leaves its parent at that point.
            row.reset();
            ControlTest::TearDown();
        }

        // Buttons keep their mouse handlers protected; a component's are public.
        static void click (juce::Component& button)
        {
            // Both halves are needed: a JUCE button normally acts on the release, and only after a
            // press.
            button.mouseDown (q85test::mouseEventAt (button, { 10.0f, 10.0f }, q85test::leftButton));
            button.mouseUp (q85test::mouseEventAt (button, { 10.0f, 10.0f }));
        }

        ScrollingParent parent;
        std::unique_ptr<UtilityRow> row;
        std::vector<float> intensities;
        juce::String shown = "untouched";
    };
}

TEST_F (UtilityRowTest, IntensityIsSetQuietlyAndClamped)
{
    EXPECT_EQ (row->getIntensity(), 55.0f);
    row->setIntensity (150.0f);
    EXPECT_EQ (row->getIntensity(), 100.0f);
    row->setIntensity (-3.0f);
    EXPECT_EQ (row->getIntensity(), 0.0f);
    // Neither setIntensity call reached the callback. The double-click below does, so user changes
    // are reported and changes made in code are not.
    EXPECT_TRUE (intensities.empty());

    auto& slider = row->getIntensitySlider();
    slider.mouseDoubleClick (q85test::mouseEventAt (slider, { 40.0f, 10.0f }, {}, 2));
    EXPECT_EQ (row->getIntensity(), 55.0f);
    EXPECT_EQ (intensities, std::vector<float> { 55.0f });

    // No modifier-click reset: an Alt press near the left end moves the thumb there instead.
    slider.mouseDown (q85test::mouseEventAt (slider, { 2.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    slider.mouseUp (q85test::mouseEventAt (slider, { 2.0f, 10.0f }));
    // A reset would have put the value back at 55, so a result under 20 can only come from the
    // thumb moving to the press.
    EXPECT_LT (row->getIntensity(), 20.0f);
}

TEST_F (UtilityRowTest, LayoutFromTheRightEdge)
{
    row->setSize (300, 24);
    // Worked from the right: 300 - 80 = 220 for BYPASS, then a gap of 6 and another 80 gives 134
    // for MATCH. The slider ends 14 before that, at 120, and starts at 29, leaving 91. Its height
    // of 20 is centred in the row's 24.
    EXPECT_EQ (row->getBypassButton().getBounds(), juce::Rectangle<int> (220, 0, 80, 24));
    EXPECT_EQ (row->getMatchButton().getBounds(), juce::Rectangle<int> (134, 0, 80, 24));
    EXPECT_EQ (row->getIntensitySlider().getBounds(), juce::Rectangle<int> (29, 2, 91, 20));
    EXPECT_FALSE (row->getMatchButton().getWantsKeyboardFocus());
    EXPECT_FALSE (row->getBypassButton().getWantsKeyboardFocus());
    EXPECT_FALSE (row->getIntensitySlider().getWantsKeyboardFocus());
}

TEST_F (UtilityRowTest, SwitchesAreTheirParameters)
{
    click (row->getMatchButton());
    EXPECT_EQ (plain (ids::match), 1.0f);
    EXPECT_EQ (log.kinds (ids::match), "bse");
    // The total matches the three MATCH events, so the click touched no other parameter.
    EXPECT_EQ (log.events.size(), 3);

    // Cleared so that the count of six below belongs to the two BYPASS clicks alone.
    log.events.clear();
    click (row->getBypassButton());
    click (row->getBypassButton());
    // The second click undoes the first, yet each is a full gesture of its own.
    EXPECT_EQ (plain (ids::bypass), 0.0f);
    EXPECT_EQ (log.kinds (ids::bypass), "bsebse");
    EXPECT_EQ (log.events.size(), 6);

    // The host's change shows on the button.
    setPlain (ids::bypass, 1.0f);
    EXPECT_TRUE (row->getBypassButton().getToggleState());
}

TEST_F (UtilityRowTest, WheelFollowsTheSettingAndNothingBehindScrolls)
{
    auto& slider = row->getIntensitySlider();
    // Every wheel event gets a later time than the last, because a JUCE slider drops one that
    // carries the same time as its predecessor, taking it for a duplicate.
    juce::int64 time = 1000;
    const auto wheel = [&] (const juce::MouseWheelDetails& details) {
        slider.mouseWheelMove (q85test::eventAtTime (slider, { 40.0f, 10.0f }, time += 100), details);
    };

    wheel (q85test::wheelOf (q85test::wheelNotch));
    EXPECT_GT (row->getIntensity(), 55.0f);
    EXPECT_EQ (intensities.size(), 1u);

    row->setIntensity (55.0f);
    wheel (q85test::wheelOf (q85test::wheelNotch, false, true));
    EXPECT_EQ (row->getIntensity(), 55.0f) << "inertial";
    {
        // The block limits how long the setting is off, so the disabled slider further down is
        // tested on its own.
        const q85test::WheelSetting off (false);
        wheel (q85test::wheelOf (q85test::wheelNotch));
        EXPECT_EQ (row->getIntensity(), 55.0f) << "the setting off";
    }
    // The ignored events are swallowed too: of the three sent so far, two changed nothing and none
    // reached the parent.
    EXPECT_EQ (parent.scrolls, 0);

    // A slider that cannot use the wheel passes it on.
    slider.setEnabled (false);
    wheel (q85test::wheelOf (q85test::wheelNotch));
    EXPECT_EQ (row->getIntensity(), 55.0f);
    EXPECT_EQ (parent.scrolls, 1);
}

TEST_F (UtilityRowTest, HoverHelpBySliderAndButtons)
{
    auto& slider = row->getIntensitySlider();
    row->mouseMove (q85test::mouseEventAt (*row, { 300.0f, 12.0f }));
    EXPECT_EQ (shown, juce::String()) << "the row outside the slider";

    // The row hears the slider's own mouse events.
    slider.mouseMove (q85test::mouseEventAt (slider, { 5.0f, 5.0f }));
    // The event belongs to the slider, and its point is in the slider's coordinates. Read as a
    // point in the row, (5, 5) would fall left of the slider, so the row has to look at where the
    // event came from.
    row->mouseMove (q85test::mouseEventAt (slider, { 5.0f, 5.0f }));
    EXPECT_EQ (shown, help::intensity);
    row->mouseExit (q85test::mouseEventAt (slider, { 5.0f, 5.0f }));
    EXPECT_EQ (shown, juce::String());

    row->mouseEnter (q85test::mouseEventAt (*row, { 60.0f, 12.0f }));
    EXPECT_EQ (shown, help::intensity) << "inside the slider's bounds";

    struct Case { juce::Component& button; const juce::String& text; };
    for (const auto& c : { Case { row->getMatchButton(), help::matchButton }, Case { row->getBypassButton(), help::bypassButton } })
    {
        c.button.mouseEnter (q85test::mouseEventAt (c.button, { 5.0f, 5.0f }));
        // The buttons receive these events themselves, yet their help arrives through the row's
        // own onHelp.
        EXPECT_EQ (shown, c.text);
        c.button.mouseExit (q85test::mouseEventAt (c.button, { 5.0f, 5.0f }));
        EXPECT_EQ (shown, juce::String());
    }
}

TEST_F (UtilityRowTest, RowAndButtonsSnapshot)
{
    setPlain (ids::match, 1.0f);
    const auto image = q85test::paintComponent (*row, 3.0f, theme.getBaseColour());
    // The sun icon's ring left of the slider, in L0.3.
    const auto slider = row->getIntensitySlider().getBounds().toFloat();
    // The icon's centre lies 11.9 units left of the slider at its mid-height. Adding 3.08 to x
    // lands on the right side of the ring, and the factor 3 turns units into pixels at the painted
    // scale.
    const juce::Point<float> sun (slider.getX() - 11.9f, slider.getCentreY());
    const auto onRing = ((sun + juce::Point<float> (3.08f, 0.0f)) * 3.0f).roundToInt();
    EXPECT_EQ (q85test::argbAt (image, onRing.x, onRing.y), theme.colourAt (0.3f).getARGB());
    q85test::saveSnapshot (image, "controls", "utility-row-match-on");
}

TEST_F (UtilityRowTest, PillLightsWithHoverAndPress)
{
    PhosphorPillButton pill ("reset", theme);
    pill.setSize (52, 20);
    struct Case { const char* name; bool highlighted, down; float level; };
    // A pressed pill is drawn as highlighted too. The outline brightens from 0.4 to 0.7 to 0.85.
    for (const auto& c : { Case { "idle", false, false, 0.4f }, Case { "hover", true, false, 0.7f }, Case { "down", true, true, 0.85f } })
    {
        // The states are handed to paintButton directly, so no mouse has to be simulated. At 4
        // pixels a unit the picture is 208 by 80, which puts mid-height at row 40.
        const auto image = q85test::paintPicture (52, 20, 4.0f, theme.getBaseColour(), [&] (juce::Graphics& g) {
            pill.paintButton (g, c.highlighted, c.down);
        });
        // The outline's left end, at mid-height.
        EXPECT_EQ (q85test::argbAt (image, 4, 40), theme.colourAt (c.level).getARGB()) << c.name;
        q85test::saveSnapshot (image, "controls", juce::String ("pill-") + c.name);
    }

    // Hides the fixture's member of the same name; this pill is not part of the row and reports
    // through its own onHover.
    juce::String shown;
    pill.helpText = help::resetPill;
    pill.onHover = [&] (juce::String text) { shown = text; };
    auto& asComponent = static_cast<juce::Component&> (pill);
    asComponent.mouseEnter (q85test::mouseEventAt (pill, { 5.0f, 5.0f }));
    EXPECT_EQ (shown, help::resetPill);
    asComponent.mouseExit (q85test::mouseEventAt (pill, { 5.0f, 5.0f }));
    EXPECT_EQ (shown, juce::String());
}

TEST_F (UtilityRowTest, CtrlOrRightDragFineTunesTheIntensity)
{
    auto& slider = row->getIntensitySlider();
    // Starts from 55 each time and returns the change, so the three drags can be compared. The
    // setter is quiet and adds no callback of its own.
    const auto drag = [&] (juce::ModifierKeys mods) {
        row->setIntensity (55.0f);
        // Ten steps of 20 units to the right.
        const juce::Point<float> down { 50.0f, 10.0f };
        slider.mouseDown (q85test::mouseEventAt (slider, down, mods));
        for (int step = 1; step <= 10; ++step)
            slider.mouseDrag (q85test::dragEventAt (slider, down, { 50.0f + 20.0f * (float) step, 10.0f }, mods));
        // Released where the last move ended, 50 + 20 x 10 = 250, so the release adds no travel.
        slider.mouseUp (q85test::mouseEventAt (slider, { 250.0f, 10.0f }));
        return row->getIntensity() - 55.0f;
    };

    // Within this test the name hides the fixture's plain function.
    const auto plain = drag (q85test::leftButton);
    const auto withCtrl = drag (q85test::ctrlLeft);
    const auto withRight = drag (q85test::rightButton);
    EXPECT_GT (plain, 10.0f);
    EXPECT_GT (withCtrl, 0.0f);
    // Over the same path the ordinary drag gains more than 10 and the fine ones less than 1, at
    // least a tenfold difference. The lower bounds show that fine drags still move the value.
    EXPECT_LT (withCtrl, 1.0f);
    EXPECT_GT (withRight, 0.0f);
    EXPECT_LT (withRight, 1.0f);
}
