// The controls inside the editor: a Shift-drag on the dial moves TRIM with DRIVE through the
// mouse, the controls' hover help reaches the help line, and under LV2 BYPASS only shows.

#include "../editor/EditorTestSupport.h"
#include "ControlTestSupport.h"
#include "shared/ParameterIds.h"
#include "ui/editor/HelpTexts.h"

namespace ids = q85p::ids;

namespace
{
    // Drives the dial by calling its mouse handlers directly, with the press and the release in
    // separate helpers, so a test can look at the processor and the readout while the drag is
    // still held. The editor must be open before either helper is called.
    class EditorControlsTest : public q85test::EditorTest
    {
    protected:
        // A Shift-drag on the dial from y 150 to the given y, one event per position.
        void shiftDrag (std::initializer_list<float> ys)
        {
            // No mouse-up is sent here. Both parameter gestures and the link request stay open
            // until release() is called or the editor is destroyed.
            auto& dial = editor->getDriveDial();
            const juce::Point<float> down { 220.0f, 150.0f };
            dial.mouseDown (q85test::mouseEventAt (dial, down, q85test::shiftLeft));
            for (const auto y : ys)
                dial.mouseDrag (q85test::dragEventAt (dial, down, { 220.0f, y }, q85test::shiftLeft));
        }

        // Ends the drag that shiftDrag() left open. The release is at y 0, far from the last drag
        // position, so the value checks would fail if the dial also took a value from the
        // mouse-up.
        void release()
        {
            auto& dial = editor->getDriveDial();
            dial.mouseUp (q85test::mouseEventAt (dial, { 220.0f, 0.0f }, q85test::shiftLeft));
        }

        // The request is read from the processor's signal path and not from the editor, so it can
        // still be asked for once the editor is gone.
        bool linkHeld() const { return processor->signalPath.getGainSmoother().hasLinkRequest(); }
    };
}

TEST_F (EditorControlsTest, ShiftDragOnTheDialMovesTrimWithDriveInAGestureOfItsOwn)
{
    auto& e = openEditor();
    q85test::GestureLog log (*processor);

    // DRIVE 6 dB is normalised 0.6: 40 units up is 0.8 (11.1 dB), 40 down 0.4 (2.5 dB).
    struct Case { const char* what; float trim; float y; float drive, expectedTrim; };
    // The expected TRIM is the starting TRIM plus the change in DRIVE, held to 0..30. "up" gives
    // 10 + (11.1 - 6) = 15.1 and "down" gives 10 + (2.5 - 6) = 6.5. The last two would reach -1.5
    // and 32.1 without the limits.
    const Case cases[] = {
        { "up", 10.0f, 110.0f, 11.1f, 15.1f },
        { "down", 10.0f, 190.0f, 2.5f, 6.5f },
        { "down past 0 holds TRIM at 0", 2.0f, 190.0f, 2.5f, 0.0f },
        { "up past 30 holds TRIM at 30", 27.0f, 110.0f, 11.1f, 30.0f },
    };
    for (const auto& c : cases)
    {
        setPlainValue (ids::drive, 6.0f);
        setPlainValue (ids::trim, c.trim);
        // Drops whatever the two sets above logged, so the kinds compared below come from the drag
        // alone.
        log.events.clear();

        // The stop at y 140 gives the drag two events, hence two sets in "bsse". In the downward
        // cases it also makes the drag go up 10 units before turning, which must not shift the
        // final values.
        shiftDrag ({ 140.0f, c.y });
        EXPECT_TRUE (linkHeld()) << c.what;
        EXPECT_TRUE (e.getReadoutPanel().getTrimKnob().dragging) << c.what;
        release();

        EXPECT_NEAR (plainValue (ids::drive), c.drive, 1.0e-4f) << c.what;
        EXPECT_NEAR (plainValue (ids::trim), c.expectedTrim, 1.0e-4f) << c.what;
        EXPECT_FALSE (linkHeld()) << c.what;
        EXPECT_FALSE (e.getReadoutPanel().getTrimKnob().dragging) << c.what;
        EXPECT_EQ (log.kinds (ids::drive), "bsse") << c.what;
        // TRIM is held to less than DRIVE: it must begin, set at least once and end, but the
        // number of sets is left open.
        const auto trim = log.kinds (ids::trim);
        EXPECT_TRUE (trim.front() == 'b' && trim.back() == 'e' && trim.find ('s') != std::string::npos) << c.what << ": " << trim;
        // The readout shows TRIM as a reduction, so its sign is the opposite of the parameter's:
        // TRIM 15.1 reads -15.1.
        EXPECT_NEAR (e.getReadoutPanel().getValues().trimDb, -c.expectedTrim, 1.0e-4f) << "the TRIM row follows";
    }

    // Without Shift TRIM stays.
    setPlainValue (ids::trim, 10.0f);
    log.events.clear();
    auto& dial = e.getDriveDial();
    dial.mouseDown (q85test::mouseEventAt (dial, { 220.0f, 150.0f }, q85test::leftButton));
    dial.mouseDrag (q85test::dragEventAt (dial, { 220.0f, 150.0f }, { 220.0f, 110.0f }, q85test::leftButton));
    dial.mouseUp (q85test::mouseEventAt (dial, { 220.0f, 110.0f }));
    EXPECT_EQ (plainValue (ids::trim), 10.0f);
    EXPECT_EQ (log.kinds (ids::trim), "");
    EXPECT_FALSE (linkHeld());
}

// No mouse-up ever comes in this test. The closing "e" of each gesture and the release of the link
// can only come from destroying the editor; without them the host would be left with a gesture
// that never ends.
TEST_F (EditorControlsTest, ClosingTheWindowMidShiftDragEndsBothGesturesAndTheLink)
{
    openEditor();
    setPlainValue (ids::trim, 10.0f);
    q85test::GestureLog log (*processor);
    shiftDrag ({ 120.0f });
    ASSERT_TRUE (linkHeld());

    editor.reset();
    EXPECT_EQ (log.kinds (ids::drive), "bse");
    EXPECT_EQ (log.kinds (ids::trim), "bse");
    EXPECT_FALSE (linkHeld());
}

TEST_F (EditorControlsTest, HoverHelpOfTheControlsReachesTheHelpLine)
{
    PluginProcessor::tooltipsEnabled = 1;
    auto& e = openEditor();
    const auto& strip = e.getTooltipStrip();

    auto& dial = e.getDriveDial();
    // Points are written in design coordinates, and the control's top left corner is taken off to
    // get its local ones: (236, 250) becomes (220, 170) in the dial.
    dial.mouseMove (q85test::mouseEventAt (dial, juce::Point<float> (236.0f, 250.0f) - juce::Point<float> (16.0f, 80.0f)));
    EXPECT_EQ (strip.getRequested(), q85p::help::driveIdle);

    auto& selector = e.getFlavorSelector();
    selector.mouseMove (q85test::mouseEventAt (selector, juce::Point<float> (346.0f, 410.0f) - juce::Point<float> (16.0f, 380.0f)));
    EXPECT_EQ (strip.getRequested(), q85p::help::sharp);

    auto& panel = e.getReadoutPanel();
    panel.mouseMove (q85test::mouseEventAt (panel, juce::Point<float> (560.0f, 130.0f) - juce::Point<float> (450.0f, 80.0f)));
    EXPECT_EQ (strip.getRequested(), q85p::help::pkIn);
    auto& knob = panel.getTrimKnob();
    knob.mouseEnter (q85test::mouseEventAt (knob, { 28.0f, 28.0f }));
    EXPECT_EQ (strip.getRequested(), q85p::help::trimKnob);

    // juce::Button overrides the mouse handlers as protected, so they are called through a
    // Component reference, where they are public.
    auto& bypass = static_cast<juce::Component&> (e.getUtilityRow().getBypassButton());
    bypass.mouseEnter (q85test::mouseEventAt (bypass, { 5.0f, 5.0f }));
    EXPECT_EQ (strip.getRequested(), q85p::help::bypassButton);

    // Leaving a control brings back the intro line.
    bypass.mouseExit (q85test::mouseEventAt (bypass, { 5.0f, 5.0f }));
    EXPECT_EQ (strip.getRequested(), q85p::help::introLine);
}

TEST_F (EditorControlsTest, UnderLv2BypassShowsTheStateButTakesNoClick)
{
    auto& e = openEditor();
    EXPECT_TRUE (e.getUtilityRow().getBypassButton().isEnabled()) << "outside LV2";

    // As JUCE's LV2 wrapper makes its processor.
    editor.reset();
    // The AudioProcessor constructor reads this type, so it has to be set before the processor is
    // made. It is put back right after, or processors made later would take themselves for LV2 as
    // well.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    processor = std::make_unique<PluginProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_LV2);

    auto& lv2 = openEditor();
    auto& bypass = lv2.getUtilityRow().getBypassButton();
    EXPECT_FALSE (bypass.isEnabled());
    EXPECT_TRUE (lv2.getUtilityRow().getMatchButton().isEnabled());

    setPlainValue (ids::bypass, 1.0f);
    EXPECT_TRUE (bypass.getToggleState()) << "the host's state still shows";

    // Made after BYPASS was set, so the log holds only what the click causes.
    q85test::GestureLog log (*processor);
    auto& asComponent = static_cast<juce::Component&> (bypass);
    // Called directly, the click gets as far as the button itself, which has to ignore it because
    // it is disabled.
    asComponent.mouseDown (q85test::mouseEventAt (bypass, { 10.0f, 10.0f }, q85test::leftButton));
    asComponent.mouseUp (q85test::mouseEventAt (bypass, { 10.0f, 10.0f }));
    EXPECT_EQ (plainValue (ids::bypass), 1.0f);
    EXPECT_TRUE (log.events.isEmpty());
}
