// The readout panel: row texts and the areas an update repaints, the alarms and their
// boundaries, the blocks of each layout, the MATCH flash, hover help, and typed TRIM values.

#include "ControlTestSupport.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/ReadoutPanel.h"

#include <cmath>

namespace ids = q85p::ids;
namespace help = q85p::help;
using Values = ReadoutPanel::Values;

namespace
{
    // Top left corner of the panel in design coordinates, taken off design points to get the
    // panel's local ones.
    const juce::Point<float> origin { ReadoutPanel::originX, ReadoutPanel::originY };

    // Hears every area the panel asks to repaint (its children's included), in panel coordinates.
    struct RepaintRecorder final : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // A repaint of the whole panel is noted as an area with negative size, which no row can
        // have, so it can't pass for a row's repaint in the comparisons. Returning true lets JUCE
        // carry the repaint on as usual.
        bool invalidateAll() override { areas.push_back ({ 0, 0, -1, -1 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
        void releaseResources() override {}
        std::vector<juce::Rectangle<int>> areas;
    };

    // The three flags the panel's constructor takes to decide which blocks it shows, with a name
    // for the snapshot files.
    struct Layout
    {
        const char* name;
        bool hasLfe, moreThanFour, hasHeight;
    };
    constexpr Layout stereo { "stereo", false, false, false };
    constexpr Layout surround51 { "5.1", true, true, false };
    constexpr Layout immersive714 { "7.1.4", true, true, true };

    // Holds a panel bound to the TRIM parameter. Tests feed it through update() and then look at
    // it in four ways: the row texts from rowsFor(), the areas it asks to repaint, the help text
    // it sends, and the painted picture.
    class ReadoutPanelTest : public q85test::ControlTest
    {
    protected:
        // Each test starts with the stereo panel; those that need the other rows call build()
        // again.
        void SetUp() override
        {
            ControlTest::SetUp();
            build (stereo);
        }

        // The panel goes before the base takes down the theme and parameter it was built on.
        void TearDown() override
        {
            panel.reset();
            ControlTest::TearDown();
        }

        void build (Layout layout)
        {
            // Destroyed first on purpose: a plain assignment would make the new panel while the
            // old one was still bound to the same TRIM. References to the old panel's children and
            // its repaint recorder end here too.
            panel.reset();
            panel = std::make_unique<ReadoutPanel> (theme, parameter (ids::trim), layout.hasLfe, layout.moreThanFour, layout.hasHeight);
            // Kept for rowIndex(), which has to know which optional rows this panel has.
            lfe = layout.hasLfe;
            moreThanFour = layout.moreThanFour;
            panel->setBounds (450, 80, 234, 370);
            // JUCE drops repaints of a component that isn't visible, so without this the recorder
            // would hear nothing.
            panel->setVisible (true);
            panel->onHelp = [this] (const juce::String& text) { shown = text; };
            panel->onReset = [this] { ++resets; };
        }

        // Starts recording repaints; the recorder belongs to the panel.
        RepaintRecorder& recordRepaints()
        {
            // setCachedComponentImage takes ownership, so there is no delete here. The returned
            // reference lasts only until the panel is rebuilt or destroyed; call build() before
            // this, not after.
            auto* recorder = new RepaintRecorder();
            panel->setCachedComponentImage (recorder);
            recorder->areas.clear();   // setting it repaints the whole panel
            return *recorder;
        }

        juce::String textOf (const char* rowLabel)
        {
            return rowFor (rowLabel).text;
        }

        // The rows are worked out afresh from the values the panel holds now, so the answer
        // follows the last update() or TRIM change.
        ReadoutPanel::Row rowFor (const char* rowLabel)
        {
            const auto rows = panel->rowsFor (panel->getValues());
            const auto index = rowIndex (rowLabel);
            return index < (int) rows.size() ? rows[(size_t) index] : ReadoutPanel::Row();
        }

        // Rows in paint order; the LFE rows only where the layout has them.
        int rowIndex (const juce::String& rowLabel) const
        {
            juce::StringArray names { "PK IN", "CLIP DEPTH", "CLIP %", "TRIM", "TP", "TP MAX", "LUFS-I", "DRIFT", "LRA" };
            if (panel->showsLfeBlock() && lfe)
                names.add ("LFE PEAK");
            if (panel->showsLfeBlock() && moreThanFour)
                names.add ("CLIP BAL");
            // The lamp stays last, so its index depends on the layout: 9 in stereo, 11 in 5.1,
            // after LFE PEAK and CLIP BAL. This list has to keep the order of
            // ReadoutPanel::rowsFor(), or the tests would read the wrong row.
            names.add ("lamp");
            return names.indexOf (rowLabel);
        }

        // Gives the last help text the panel sent. If the move sends nothing, that is the text
        // from before, so leaving a zone must send an empty string to pass.
        juce::String hover (float designY, float designX = 560.0f)
        {
            panel->mouseMove (q85test::mouseEventAt (*panel, juce::Point<float> (designX, designY) - origin));
            return shown;
        }

        q85test::DesignPicture picture (float scale = 3.0f) { return paintAt (*panel, origin, scale); }

        std::unique_ptr<ReadoutPanel> panel;
        bool lfe = false, moreThanFour = false;
        // A text no help gives, to tell "never called" from "called with nothing".
        juce::String shown = "untouched";
        int resets = 0;
    };

    // Turns a row's design area into what the recorder hears: moved to the panel's corner and cut
    // to its bounds, because JUCE cuts a repaint to the component before passing it on.
    juce::Rectangle<int> inPanel (juce::Rectangle<int> design)
    {
        return design.translated (-450, -80).getIntersection ({ 0, 0, 234, 370 });
    }
}

TEST_F (ReadoutPanelTest, RowTextsFromValues)
{
    // The only layout here with all the rows, heights in CLIP BAL included.
    build (immersive714);

    struct Case { const char* row; std::function<void (Values&)> set; const char* text; };
    // A row's text holds its state as well as its number. "|N" stands before the values that have
    // an alarm while it is unlit, DRIFT starts with M, or with D once MATCH is engaged, and the
    // lamp has just "on" or "off". A change of state therefore changes the text, which is what
    // triggers a repaint. At -120 dB and below PK IN shows dashes.
    const Case cases[] = {
        { "PK IN", [] (Values&) {}, "-- dB" },
        { "PK IN", [] (Values& v) { v.pkIn = -120.0f; }, "-- dB" },
        { "PK IN", [] (Values& v) { v.pkIn = -119.9f; }, "-119.9 dB" },
        { "PK IN", [] (Values& v) { v.pkIn = 0.0f; }, "+0.0 dB" },
        { "PK IN", [] (Values& v) { v.pkIn = -3.26f; }, "-3.3 dB" },
        { "CLIP DEPTH", [] (Values& v) { v.clipDepth = 2.5f; }, "|N2.5 dB" },
        { "CLIP %", [] (Values& v) { v.clipPct = 1.04f; }, "1.0 %" },
        { "TRIM", [] (Values&) {}, "0.0 dB" },
        { "TRIM", [] (Values& v) { v.trimDb = -4.5f; }, "-4.5 dB" },
        { "TP", [] (Values& v) { v.tp = 0.5f; }, "+0.500 dB" },
        { "TP", [] (Values& v) { v.tp = -1.2344f; }, "-1.234 dB" },
        { "TP MAX", [] (Values&) {}, "|N-- dB" },
        { "LUFS-I", [] (Values&) {}, "|N-100.0" },
        { "LUFS-I", [] (Values& v) { v.lufsI = -14.04f; }, "|N-14.0" },
        { "DRIFT", [] (Values&) {}, "M-" },
        { "DRIFT", [] (Values& v) { v.matchValid = true; v.matchDelta = 1.25f; }, "M1.2" },
        { "DRIFT", [] (Values& v) { v.matchEngaged = true; v.matchValid = true; v.matchDelta = -0.3f; }, "D-0.3" },
        { "LRA", [] (Values& v) { v.lra = 6.0f; }, "6.0 LU" },
        { "LFE PEAK", [] (Values&) {}, "-140.0 dB" },
        { "CLIP BAL", [] (Values& v) { v.balFront = 50.0f; v.balSurround = 33.3f; v.balHeight = 16.7f; }, "50.0|33.3|16.7" },
        { "lamp", [] (Values&) {}, "off" },
    };
    for (const auto& c : cases)
    {
        // Fresh values for each case, so only what the case sets differs from the defaults.
        Values v;
        c.set (v);
        panel->update (v);
        EXPECT_EQ (textOf (c.row), c.text) << c.row;
    }
}

TEST_F (ReadoutPanelTest, UpdateRepaintsOnlyChangedRows)
{
    auto& repaints = recordRepaints();
    Values v;
    panel->update (v);
    EXPECT_TRUE (repaints.areas.empty()) << "the defaults again: nothing";

    v.pkIn = -6.0f;
    v.clipPct = 0.5f;
    panel->update (v);
    // The text height is asked of the theme, so the expected area below follows the font in use.
    const auto font13 = theme.font (13.0f).getHeight();
    // One area for each changed row, in row order; the rows in between must not appear.
    EXPECT_EQ (repaints.areas, (std::vector<juce::Rectangle<int>> {
                                   inPanel (rowFor ("PK IN").area), inPanel (rowFor ("CLIP %").area) }));
    // The area holds the value's glow: 14 above the font's top, 14 below its descent.
    EXPECT_EQ (rowFor ("PK IN").area,
               juce::Rectangle<float> (450.0f, 135.0f - font13 - 14.0f, 234.0f, 28.0f + 1.35f * font13).getSmallestIntegerContainer());

    // A value that moves without changing its text costs nothing.
    repaints.areas.clear();
    v.pkIn = -6.01f;
    panel->update (v);
    EXPECT_TRUE (repaints.areas.empty());

    // A NaN never compares equal, and repaints only when its text changes.
    v.lra = std::nanf ("");
    // The second update brings the same NaN. Comparing values would find a change again, while
    // comparing texts finds none, so LRA appears once.
    panel->update (v);
    panel->update (v);
    EXPECT_EQ (repaints.areas, std::vector<juce::Rectangle<int>> { inPanel (rowFor ("LRA").area) });
}

TEST_F (ReadoutPanelTest, TruePeakOverZeroLightsTheAlarm)
{
    auto& repaints = recordRepaints();
    Values v;
    v.alarmsArmed = true;
    v.tpMax = -0.2f;
    panel->update (v);
    // The first update changed the TP MAX text and was recorded; clearing leaves only the step
    // over zero.
    repaints.areas.clear();

    v.tpMax = 0.1f;
    panel->update (v);
    // Crossing zero changes two texts: TP MAX, with a new number and prefix, and the lamp, from
    // "off" to "on".
    EXPECT_EQ (repaints.areas, (std::vector<juce::Rectangle<int>> {
                                   inPanel (rowFor ("TP MAX").area), inPanel (rowFor ("lamp").area) }));
    EXPECT_EQ (hover (258.0f), help::tpMaxAlarm);
    EXPECT_EQ (hover (97.0f, 521.0f), help::alarmLampLit);

    auto p = picture();
    EXPECT_EQ (p.at ({ 520.0f, 97.0f }), theme.colourAt (0.7f).getARGB()) << "the lamp glows";

    // Not armed: the same readings raise nothing.
    v.alarmsArmed = false;
    // TP MAX still holds 0.1 here. Only the arming changed, so the number stays on show while the
    // prefix, the help texts and the lamp go back to idle.
    panel->update (v);
    EXPECT_EQ (textOf ("TP MAX"), "|N+0.100 dB");
    EXPECT_EQ (hover (258.0f), help::truePeakMax);
    EXPECT_EQ (hover (97.0f, 521.0f), help::alarmLampIdle);
    p = picture();
    EXPECT_EQ (p.at ({ 520.0f, 97.0f }), theme.colourAt (0.3f).getARGB()) << "the lamp stays dim";
}

// Each limit is strict: a reading right on 3.0, 0 or -8 is still quiet, and the smallest step
// above it lights the alarm.
TEST_F (ReadoutPanelTest, AlarmBoundaries)
{
    struct Case { const char* what; std::function<void (Values&)> set; const char* row; bool lit; };
    const Case cases[] = {
        { "clip depth 3.0", [] (Values& v) { v.clipDepth = 3.0f; }, "CLIP DEPTH", false },
        { "clip depth 3.01", [] (Values& v) { v.clipDepth = 3.01f; }, "CLIP DEPTH", true },
        { "TP MAX 0", [] (Values& v) { v.tpMax = 0.0f; }, "TP MAX", false },
        { "TP MAX 0.001", [] (Values& v) { v.tpMax = 0.001f; }, "TP MAX", true },
        { "LUFS-I -8", [] (Values& v) { v.lufsI = -8.0f; }, "LUFS-I", false },
        { "LUFS-I -7.99", [] (Values& v) { v.lufsI = -7.99f; }, "LUFS-I", true },
    };
    for (const auto& c : cases)
    {
        Values v;
        v.alarmsArmed = true;
        c.set (v);
        panel->update (v);
        // The prefix is the first two characters of the row's text. The same state is then checked
        // on the lamp and in anyAlarmLit(), which works from the values alone, so the three can't
        // drift apart.
        EXPECT_EQ (textOf (c.row).substring (0, 2), ReadoutPanel::alarmPrefix (c.lit)) << c.what;
        EXPECT_EQ (textOf ("lamp"), c.lit ? "on" : "off") << c.what;
        EXPECT_EQ (ReadoutPanel::anyAlarmLit (v), c.lit) << c.what;
    }

    // Two alarms at once: each row gives its own alarm help, and neither hides the other.
    Values v;
    v.alarmsArmed = true;
    v.clipDepth = 3.5f;
    v.lufsI = -6.0f;
    panel->update (v);
    EXPECT_EQ (hover (150.0f), help::clipDepthAlarm);
    EXPECT_EQ (hover (300.0f), help::lufsIAlarm);
    const auto p = picture (4.0f);
    // Asks only that something is drawn where the lit CLIP DEPTH label stands, whatever its
    // colour.
    EXPECT_TRUE (p.isBlank ({ 455.0f, 144.0f, 60.0f, 14.0f }, theme.getBaseColour()) == false);
}

TEST_F (ReadoutPanelTest, HoverHelpByZone)
{
    build (immersive714);
    // The text is held by reference. The empty strings in the list are temporaries, which live as
    // long as the array because it is filled with braces; filling it through a constructor or a
    // function would leave them dangling.
    struct Case { float y; const juce::String& text; };
    // The last three heights lie between or below the zones and must give an empty text. 314 and
    // 320 lie on either side of the border between LUFS-I and the MATCH row.
    const Case cases[] = {
        { 95.0f, help::readoutHeading }, { 130.0f, help::pkIn }, { 150.0f, help::clipDepth },
        { 170.0f, help::clipPercent }, { 210.0f, help::trimRow }, { 230.0f, help::truePeak },
        { 255.0f, help::truePeakMax }, { 300.0f, help::lufsI }, { 314.0f, help::lufsI }, { 320.0f, help::matchRow },
        { 340.0f, help::loudnessRange }, { 370.0f, help::lfePeak }, { 395.0f, help::clipBalance },
        { 115.0f, juce::String() }, { 190.0f, juce::String() }, { 420.0f, juce::String() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hover (c.y), c.text) << "y " << c.y;

    // The row at y 320 changes its help with the state: matchRow until MATCH is engaged, drift
    // from then on.
    Values v;
    v.matchEngaged = true;
    panel->update (v);
    EXPECT_EQ (hover (320.0f), help::drift);
    EXPECT_EQ (hover (97.0f, 520.0f), help::alarmLampIdle);

    panel->mouseExit (q85test::mouseEventAt (*panel, {}));
    EXPECT_EQ (shown, juce::String());

    // The TRIM label and knob lie over the TRIM row.
    auto& label = panel->getTrimLabel();
    // The event's position is relative to the label: (20, 8) there is (145, 132) in the panel, or
    // design y 212, inside the TRIM row. Taken as it stands it would mean y 88, up by the heading.
    panel->mouseMove (q85test::mouseEventAt (label, { 20.0f, 8.0f }));
    EXPECT_EQ (shown, help::trimRow);
    auto& knob = panel->getTrimKnob();
    knob.mouseEnter (q85test::mouseEventAt (knob, { 20.0f, 20.0f }));
    EXPECT_EQ (shown, help::trimKnob);
}

TEST_F (ReadoutPanelTest, LayoutBlocks)
{
    const auto base = theme.getBaseColour();

    // Stereo: no LFE block, the pill higher up, no help below LRA.
    auto p = picture();
    // The strip ends at x 590, just short of the pill, which starts at 450 + 146 = 596, so the
    // pill can't spoil the check.
    EXPECT_TRUE (p.isBlank ({ 450.0f, 352.0f, 140.0f, 98.0f }, base)) << "left of the pill";
    EXPECT_EQ (panel->getResetPill().getBounds(), juce::Rectangle<int> (146, 282, 52, 20));
    EXPECT_EQ (hover (370.0f), juce::String());
    EXPECT_EQ (hover (395.0f), juce::String());
    // Nine value rows and the lamp. LFE PEAK and CLIP BAL make it 12 in 5.1 below.
    EXPECT_EQ (panel->rowsFor ({}).size(), 10u);
    q85test::saveSnapshot (p.image, "controls", "panel-stereo");

    // 5.1: LFE PEAK with its dot, CLIP BAL with F and S but no H.
    build (surround51);
    p = picture();
    EXPECT_EQ (p.at ({ 534.0f, 373.0f }), theme.colourAt (0.95f).getARGB()) << "LFE dot";
    // Each group's value is drawn in L0.7 right of its letter.
    const auto value = theme.colourAt (0.7f);
    // The groups stand 39 apart, at 538, 577 and 616, and each box covers only the place of the
    // value, not its letter.
    EXPECT_TRUE (p.contains ({ 538.0f, 388.0f, 14.0f, 12.0f }, value)) << "F";
    EXPECT_TRUE (p.contains ({ 577.0f, 388.0f, 14.0f, 12.0f }, value)) << "S";
    EXPECT_FALSE (p.contains ({ 616.0f, 388.0f, 14.0f, 12.0f }, value)) << "no H";
    EXPECT_EQ (panel->getResetPill().getBounds(), juce::Rectangle<int> (146, 330, 52, 20));
    EXPECT_EQ (panel->rowsFor ({}).size(), 12u);

    // 7.1.4: H as well.
    build (immersive714);
    p = picture();
    EXPECT_TRUE (p.contains ({ 616.0f, 388.0f, 14.0f, 12.0f }, theme.colourAt (0.7f))) << "H";
}

TEST_F (ReadoutPanelTest, MatchFlashRepaintsItsRowUntilOnceAfterItEnds)
{
    auto& repaints = recordRepaints();
    // Can be taken before the update, since the row's area doesn't depend on its value.
    const auto driftArea = inPanel (rowFor ("DRIFT").area);
    Values v;
    v.matchEngaged = true;
    v.matchValid = true;
    v.matchDelta = 0.4f;
    panel->update (v);

    panel->startMatchFlash();
    // Leaves out what the first update and the start of the flash asked for, so only the ticks
    // count.
    repaints.areas.clear();
    // Three ticks of 600 ms reach 1800 ms, still inside the flash. The values don't change, so
    // each of these repaints is due to the flash alone.
    for (int tick = 0; tick < 3; ++tick)
    {
        clock.advanceMilliseconds (600.0);
        panel->update (v);
    }
    EXPECT_EQ (repaints.areas, (std::vector<juce::Rectangle<int>> { driftArea, driftArea, driftArea }));

    // 2000 ms after the start: once more, then no more.
    repaints.areas.clear();
    // Now 2100 ms after the start. One last repaint is needed to draw the row steady again, or it
    // would stay at the brightness of its last tick; the second update must ask for nothing.
    clock.advanceMilliseconds (300.0);
    panel->update (v);
    panel->update (v);
    EXPECT_EQ (repaints.areas, std::vector<juce::Rectangle<int>> { driftArea });
}

TEST_F (ReadoutPanelTest, FlashingRowBrightensAndDims)
{
    Values v;
    v.matchValid = true;
    v.matchDelta = 1.5f;
    panel->update (v);
    // Painted before the flash starts, as the picture to compare with.
    const auto steady = picture (4.0f);

    panel->startMatchFlash();
    const auto at = [&] (double ms) {
        clock.setMilliseconds (ms);
        return picture (4.0f);
    };
    // The sine's crest and trough, a quarter and three quarters into its 500 ms period.
    const auto start = clock.milliseconds();
    // The phase follows the clock, not the start of the flash, so the time is counted from the
    // last multiple of 500. With a start at 1200 that is 1000, giving 1625 for the crest and 1875
    // for the trough. The added 625 and 875 put both after the start whatever its phase, and well
    // inside the 2000 ms.
    const auto bright = at (start - std::fmod (start, 500.0) + 625.0);
    const auto dim = at (start - std::fmod (start, 500.0) + 875.0);
    const juce::Rectangle<float> label { 455.0f, 314.0f, 60.0f, 13.0f };
    const auto lit = theme.colourAt (0.85f);
    EXPECT_TRUE (bright.contains (label, lit)) << "at the crest the label is L0.85 itself";
    EXPECT_FALSE (dim.contains (label, lit));
    EXPECT_FALSE (steady.contains (label, lit));
    EXPECT_TRUE (steady.contains (label, theme.colourAt (0.4f)));
    q85test::saveSnapshot (bright.image, "controls", "panel-match-flash-bright");
}

TEST_F (ReadoutPanelTest, TypedTrimTexts)
{
    auto& label = panel->getTrimLabel();
    struct Case { const char* typed; float from, to; const char* sent; };
    // The sign is ignored, the size is held to 30 and rounded to a tenth, so 12.25 becomes 12.3.
    // Text after the number is allowed, text before it is not, and neither is anything that isn't
    // finite, 1e999 included. A value equal to the current one opens no gesture.
    const Case cases[] = {
        { "-4.5", 0.0f, 4.5f, "bse" }, { "4.5", 0.0f, 4.5f, "bse" }, { "6 dB", 0.0f, 6.0f, "bse" },
        { "45", 0.0f, 30.0f, "bse" }, { "-45", 0.0f, 30.0f, "bse" }, { " 12.25", 0.0f, 12.3f, "bse" },
        { "abc", 7.0f, 7.0f, "" }, { "-", 7.0f, 7.0f, "" }, { "dB 6", 7.0f, 7.0f, "" },
        { "nan", 7.0f, 7.0f, "" }, { "inf", 7.0f, 7.0f, "" }, { "1e999", 7.0f, 7.0f, "" },
        { "7", 7.0f, 7.0f, "" },
    };
    for (const auto& c : cases)
    {
        setPlain (ids::trim, c.from);
        // Synchronous, so the panel has dealt with the text before the checks below run.
        label.setText (c.typed, juce::sendNotificationSync);   // as the editor commits it
        EXPECT_FLOAT_EQ (plain (ids::trim), c.to) << c.typed;
        EXPECT_EQ (log.kinds (ids::trim), c.sent) << c.typed;
        // Taken or refused, the typed text must not stay in the label.
        EXPECT_EQ (label.getText(), juce::String()) << "cleared after " << c.typed;
    }
}

TEST_F (ReadoutPanelTest, TrimReadsWithoutASignAtZero)
{
    setPlain (ids::trim, 3.0f);
    EXPECT_EQ (textOf ("TRIM"), "-3.0 dB");
    setPlain (ids::trim, 0.0f);
    // The readout is TRIM negated, and negating 0.0f gives -0.0f, which would print as "-0.0 dB".
    // Since -0.0f == 0.0f holds, only signbit can tell the two apart.
    EXPECT_FALSE (std::signbit (panel->getValues().trimDb));
    EXPECT_EQ (textOf ("TRIM"), "0.0 dB");

    auto& label = panel->getTrimLabel();
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    // The editor opens with the bare number, without the unit that the row shows.
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "0.0");
    label.hideEditor (true);
}

TEST_F (ReadoutPanelTest, ResetPillAndKnobAreWired)
{
    auto& pill = static_cast<juce::Component&> (panel->getResetPill());
    pill.mouseDown (q85test::mouseEventAt (pill, { 10.0f, 10.0f }, q85test::leftButton));
    pill.mouseUp (q85test::mouseEventAt (pill, { 10.0f, 10.0f }));
    EXPECT_EQ (resets, 1);
    pill.mouseEnter (q85test::mouseEventAt (pill, { 10.0f, 10.0f }));
    EXPECT_EQ (shown, help::resetPill);

    // The knob reaches 4 units over the panel's left edge, hence the negative x.
    EXPECT_EQ (panel->getTrimKnob().getBounds(), juce::Rectangle<int> (-4, 113, 56, 56));
    EXPECT_EQ (panel->getTrimLabel().getBounds(), juce::Rectangle<int> (125, 124, 52, 15));
    setPlain (ids::trim, 6.0f);
    // No update() comes in between: the panel has to hear the parameter change by itself.
    EXPECT_EQ (panel->getValues().trimDb, -6.0f);
}

// Checks nothing itself; it writes one picture per layout for a person to look at. Clip depth 3.4,
// TP MAX 0.2 and LUFS-I -7.5 are all over their limits, so every picture has the three alarms and
// the lamp lit.
TEST_F (ReadoutPanelTest, SnapshotsOfEachLayoutAndAlarms)
{
    Values v;
    v.pkIn = -1.2f;
    v.clipDepth = 3.4f;
    v.clipPct = 1.8f;
    v.tp = -0.3f;
    v.tpMax = 0.2f;
    v.lufsI = -7.5f;
    v.lra = 4.2f;
    v.lfePeak = -9.5f;
    v.balFront = 61.0f;
    v.balSurround = 27.5f;
    v.balHeight = 11.5f;
    v.matchValid = true;
    v.matchDelta = 2.3f;
    v.alarmsArmed = true;
    for (const auto layout : { stereo, surround51, immersive714 })
    {
        build (layout);
        setPlain (ids::trim, 2.5f);
        // update() brings the whole set of values, TRIM's included, so this has to match the
        // parameter set above or the row would go back to 0.0 dB.
        v.trimDb = -2.5f;
        panel->update (v);
        q85test::saveSnapshot (picture().image, "controls", juce::String ("panel-alarms-") + layout.name);
    }
}
