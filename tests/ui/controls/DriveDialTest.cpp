// The drive dial: what it draws for the meters and DRIVE, what each gesture sends to the host,
// and its hover help by zone.

#include "ControlTestSupport.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"
#include "ui/theme/DriveDial.h"

namespace ids = q85p::ids;
namespace help = q85p::help;

namespace
{
    // Exercises a single dial without a window by calling its mouse handlers directly, then checks
    // painted pixels, the DRIVE value and the notifications a host would hear. A drag is a press,
    // one or more moves and a release, in that order. In the log strings b opens a gesture, s
    // sends a value and e closes the gesture. Setting a parameter through the fixture empties the
    // log, so a test sets its starting value before the gesture it wants to examine.
    constexpr float scale = 3.0f;
    const juce::Point<float> origin { DriveDial::originX, DriveDial::originY };
    const juce::Point<float> centre { DriveDial::centreX, DriveDial::centreY };

    juce::Point<float> designAt (float radius, float degrees)
    {
        return q85p::pointOnCircle (centre, radius, degrees);
    }

    // The dial's own point for a design point.
    juce::Point<float> local (juce::Point<float> design) { return design - origin; }

    class DriveDialTest : public q85test::ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            dial = std::make_unique<DriveDial> (theme, parameter (ids::drive));
            dial->setSize (434, 300);
        }

        void TearDown() override
        {
            // The dial goes first, while the base fixture it depends on is still set up.
            dial.reset();
            ControlTest::TearDown();
        }

        q85test::DesignPicture picture() { return paintAt (*dial, origin, scale); }

        // The default height of 150 leaves room for a drag of 100 units up, to 50, which is half
        // the range in normal mode.
        void press (juce::ModifierKeys mods, float y = 150.0f)
        {
            dial->mouseDown (q85test::mouseEventAt (*dial, { 200.0f, y }, mods));
        }
        // Each move also ends 60 units to the right of the press, so the expected values hold only
        // if horizontal travel is ignored.
        void dragTo (juce::ModifierKeys mods, float y, float downY = 150.0f)
        {
            dial->mouseDrag (q85test::dragEventAt (*dial, { 200.0f, downY }, { 260.0f, y }, mods));
        }
        // Releases at height 0, away from the last drag point. The expected logs show no value
        // after the drag, so the release position must not count.
        void release (juce::ModifierKeys mods = {})
        {
            dial->mouseUp (q85test::mouseEventAt (*dial, { 200.0f, 0.0f }, mods));
        }
        void wheel (const juce::MouseWheelDetails& details, juce::ModifierKeys mods = {})
        {
            dial->mouseWheelMove (q85test::mouseEventAt (*dial, { 220.0f, 170.0f }, mods), details);
        }

        std::unique_ptr<DriveDial> dial;
    };
}

TEST_F (DriveDialTest, SignalArcFollowsThePeakInFortySegments)
{
    dial->setPeakDb (-30.0f);
    const auto idle = picture();
    // A fresh dial that was never given a peak serves as the reference for "no arc".
    DriveDial silent (theme, parameter (ids::drive));
    silent.setSize (434, 300);
    EXPECT_TRUE (q85test::imagesEqual (idle.image, paintAt (silent, origin, scale).image)) << "-30 dB draws no arc";

    // -29.9 dB: part of the first segment, from -150 to -149.05 degrees.
    const auto firstColour = DriveDial::driveArcColourAt (0.5f / 40.0f).getARGB();
    dial->setPeakDb (-29.9f);
    auto p = picture();
    EXPECT_TRUE (q85test::pixelIs (p.image, p.pixelOf (designAt (122.0f, -149.5f)).x, p.pixelOf (designAt (122.0f, -149.5f)).y, firstColour));
    // Still inside the first segment, which reaches to -142.875 degrees, but past the filled part.
    // This tells a partly drawn segment from a whole one.
    EXPECT_NE (p.at (designAt (122.0f, -146.0f)), firstColour);

    // 0 dB and above: every segment in its ramp colour up to the marker at +135.
    for (const auto peak : { 0.0f, 4.0f })
    {
        dial->setPeakDb (peak);
        p = picture();
        for (int i = 0; i < 40; ++i)
        {
            // The middle of segment i. The 30 dB up to 0 dB span 285 degrees, from -150 to +135,
            // so each of the 40 segments is 7.125 degrees wide; segment 0 is probed at -146.4.
            const auto angle = -150.0f + 7.125f * ((float) i + 0.5f);
            // Skips only the last segment, whose middle at 131.4 degrees is 3.6 from the marker;
            // the one before it is 10.7 away.
            if (std::abs (angle - 135.0f) < 4.0f)
                continue;   // under the marker
            EXPECT_EQ (p.at (designAt (122.0f, angle)), DriveDial::driveArcColourAt (((float) i + 0.5f) / 40.0f).getARGB())
                << "segment " << i << " at " << peak << " dB";
        }
        EXPECT_EQ (p.at (designAt (122.0f, 135.0f)), theme.colourAt (0.95f).getARGB()) << "the 0 dBFS marker";
        EXPECT_NE (p.at (designAt (122.0f, 143.0f)), DriveDial::driveArcColourAt (0.99f).getARGB()) << "nothing past +135";
    }
    q85test::saveSnapshot (p.image, "controls", "dial-peak-above-zero");
}

TEST_F (DriveDialTest, ArcRampRunsDarkToBrightThroughItsStops)
{
    struct Stop { float position; juce::uint32 argb; };
    for (const auto& s : { Stop { 0.0f, 0xff806600 }, Stop { 0.2f, 0xff806600 }, Stop { 0.67f, 0xffffd700 },
                           Stop { 0.85f, 0xffffe14d }, Stop { 0.95f, 0xffffe99b }, Stop { 1.5f, 0xffffe99b } })
        EXPECT_EQ (DriveDial::driveArcColourAt (s.position).getARGB(), s.argb) << s.position;
    // Halfway is an even mix of the dark and the gold stop, so the dark colour must hold beyond
    // 0.2. A straight run from 0.2 to 0.67 would already be 64 percent gold here.
    EXPECT_EQ (DriveDial::driveArcColourAt (0.5f), juce::Colour (0xff806600).interpolatedWith (juce::Colour (0xffffd700), 0.5f));
}

TEST_F (DriveDialTest, ClipRingClosesOverSixDecibels)
{
    const auto lit = theme.colourAt (0.95f).getARGB();
    const auto idle = picture();

    dial->setClipDepth (0.001f);
    EXPECT_EQ (dial->getClipDepth(), 0.0f) << "a move under 0.01 dB is not taken";
    EXPECT_TRUE (q85test::imagesEqual (picture().image, idle.image));

    // The probes at -10 and 12 degrees lie on either side of the expected end of the ring at 0.
    dial->setClipDepth (3.0f);
    auto p = picture();
    EXPECT_EQ (p.at (designAt (84.0f, -130.0f)), lit);
    EXPECT_EQ (p.at (designAt (84.0f, -10.0f)), lit) << "3 dB closes half the ring, to 0 degrees";
    EXPECT_NE (p.at (designAt (84.0f, 12.0f)), lit);

    // 9 dB must look like 6 dB here: the ring is full at 6 and stays full.
    for (const auto depth : { 6.0f, 9.0f })
    {
        dial->setClipDepth (depth);
        p = picture();
        EXPECT_EQ (p.at (designAt (84.0f, 130.0f)), lit) << depth << " dB closes the ring";
    }
    q85test::saveSnapshot (p.image, "controls", "dial-clip-ring-full");
}

TEST_F (DriveDialTest, TicksDiscAndLabelsSitWhereDrawn)
{
    // Large enough for the thin minor ticks to cover whole pixels.
    const auto p = paintAt (*dial, origin, 8.0f);
    EXPECT_EQ (p.at (designAt (100.0f, 0.0f)), theme.colourAt (0.4f).getARGB()) << "major tick";
    EXPECT_EQ (p.at (designAt (100.0f, -90.0f)), theme.colourAt (0.4f).getARGB()) << "major tick";
    EXPECT_EQ (p.at (designAt (102.5f, 22.5f)), theme.colourAt (0.18f).getARGB()) << "minor tick";
    EXPECT_EQ (p.at ({ 200.0f, 300.0f }), 0xff0a0800u) << "centre disc";
    EXPECT_EQ (p.at (designAt (122.5f, 135.0f)), theme.colourAt (0.95f).getARGB()) << "0 dBFS marker";
}

TEST_F (DriveDialTest, StaleMetersShowNothing)
{
    // Set before the readings arrive: while the meters are stale, new values are replaced by the
    // resting ones, -140 dB and no clipping.
    dial->setMetersStale (true);
    dial->setPeakDb (-3.0f);
    dial->setClipDepth (2.5f);
    EXPECT_EQ (dial->getPeakDb(), -140.0f);
    EXPECT_EQ (dial->getClipDepth(), 0.0f);

    dial->setMetersStale (false);
    dial->setPeakDb (-3.0f);
    // Only 0.01 dB from the value held, so it is ignored and the dial keeps -3.0.
    dial->setPeakDb (-3.01f);
    EXPECT_EQ (dial->getPeakDb(), -3.0f) << "moves under 0.02 dB are not taken";
}

TEST_F (DriveDialTest, ValueTextIsSignedWithOneDecimal)
{
    for (const auto& [db, text] : { std::pair { 0.0f, "+0.0" }, std::pair { 2.5f, "+2.5" }, std::pair { 18.0f, "+18.0" } })
    {
        setPlain (ids::drive, db);
        EXPECT_EQ (dial->driveText(), text);
    }
}

TEST_F (DriveDialTest, DragCoversTheRangeInTwoHundredUnitsAndFineModeInTwoThousand)
{
    // With the skew of 0.465, normalised 0.5 is 4.05 dB, which snaps to 4.1.
    press (q85test::leftButton);
    // 100 units up out of 200 is normalised 0.5.
    dragTo (q85test::leftButton, 50.0f);
    release();
    EXPECT_FLOAT_EQ (dial->currentDriveDb(), 4.1f);
    EXPECT_EQ (log.kinds (ids::drive), "bse") << "one gesture";
    EXPECT_EQ (log.events.size(), 3);

    // Ctrl: normalised 0.05 is 0.03 dB, which snaps to 0: nothing changes.
    setPlain (ids::drive, 0.0f);
    press (q85test::ctrlLeft);
    dragTo (q85test::ctrlLeft, 50.0f);
    release();
    EXPECT_EQ (dial->currentDriveDb(), 0.0f);
    // The snapped value equals the old one, so the gesture opens and closes without sending
    // anything.
    EXPECT_EQ (log.kinds (ids::drive), "be");
    EXPECT_EQ (log.events.size(), 2);

    // The right button is fine mode too; horizontal travel does nothing.
    setPlain (ids::drive, 6.0f);
    press (q85test::rightButton);
    // 100 units out of 2000 add 0.05. 6 dB is normalised 0.6, and 0.65 maps to 7.13 dB, which
    // snaps to 7.1.
    dragTo (q85test::rightButton, 50.0f);
    release();
    EXPECT_FLOAT_EQ (dial->currentDriveDb(), 7.1f) << "normalised 0.6 + 0.05";

    // Down past the end clamps at 0.
    press (q85test::leftButton);
    // 300 units down is more than the whole range of 200, so the value has to stop at the lower
    // end.
    dragTo (q85test::leftButton, 450.0f);
    release();
    EXPECT_EQ (dial->currentDriveDb(), 0.0f);
}

TEST_F (DriveDialTest, ShiftDragReportsTheDriveChangeSincePress)
{
    std::vector<std::string> calls;
    dial->onShiftDragStart = [&] { calls.push_back ("start"); };
    // Rounded to one decimal as text, so the calls can be compared without float noise.
    dial->onShiftDragDelta = [&] (float db) { calls.push_back (juce::String (db, 1).toStdString()); };
    dial->onShiftDragEnd = [&] { calls.push_back ("end"); };

    setPlain (ids::drive, 6.0f);
    press (q85test::shiftLeft);
    dragTo (q85test::shiftLeft, 130.0f);
    // The change is counted from the press, not from the previous move: 4.1 - 6.0 is -1.9, whereas
    // counting from 8.4 would give -4.3.
    dragTo (q85test::shiftLeft, 170.0f);
    release (q85test::shiftLeft);
    // 6 dB is normalised 0.6: 20 units up is 0.7 (8.4 dB), 20 down 0.5 (4.1 dB).
    EXPECT_EQ (calls, (std::vector<std::string> { "start", "2.4", "-1.9", "end" }));
    EXPECT_EQ (log.kinds (ids::drive), "bsse");

    // Shift with the right button: fine mode, no link.
    calls.clear();
    press (q85test::shiftRight);
    dragTo (q85test::shiftRight, 50.0f);
    release (q85test::shiftRight);
    EXPECT_TRUE (calls.empty());
}

TEST_F (DriveDialTest, WheelStepsOneGestureEachAndAtLeastOneInterval)
{
    using q85test::wheelNotch;
    using q85test::wheelOf;
    struct Case { const char* what; float from; juce::MouseWheelDetails wheel; juce::ModifierKeys mods; float to; const char* sent; };
    // A wheel event that changes nothing must send nothing, not even an empty gesture, hence the
    // empty strings at both ends of the range and for inertial, button-held and motionless events.
    // The reversed flag turns an upward notch into a step down.
    const Case cases[] = {
        { "a notch from 0 rounds to 0, so one interval", 0.0f, wheelOf (wheelNotch), {}, 0.1f, "bse" },
        { "a notch at 4.1", 4.1f, wheelOf (wheelNotch), {}, 4.2f, "bse" },
        { "a notch down", 4.1f, wheelOf (-wheelNotch), {}, 4.0f, "bse" },
        { "reversed", 4.1f, wheelOf (wheelNotch, true), {}, 4.0f, "bse" },
        { "at 18 up stays", 18.0f, wheelOf (wheelNotch), {}, 18.0f, "" },
        { "at 0 down stays", 0.0f, wheelOf (-wheelNotch), {}, 0.0f, "" },
        { "inertial", 4.1f, wheelOf (wheelNotch, false, true), {}, 4.1f, "" },
        { "a button held", 4.1f, wheelOf (wheelNotch), q85test::leftButton, 4.1f, "" },
        { "no vertical movement", 4.1f, wheelOf (0.0f), {}, 4.1f, "" },
    };
    for (const auto& c : cases)
    {
        setPlain (ids::drive, c.from);
        wheel (c.wheel, c.mods);
        EXPECT_FLOAT_EQ (dial->currentDriveDb(), c.to) << c.what;
        EXPECT_EQ (log.kinds (ids::drive), c.sent) << c.what;
    }

    // A named object, so the switch stays off until the end of the test; a temporary would restore
    // it at once.
    const q85test::WheelSetting off (false);
    setPlain (ids::drive, 4.1f);
    wheel (wheelOf (wheelNotch));
    EXPECT_FLOAT_EQ (dial->currentDriveDb(), 4.1f) << "the wheel setting off";
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (DriveDialTest, DoubleClickIsOneCompleteGestureToZero)
{
    setPlain (ids::drive, 6.0f);
    const juce::Point<float> at { 220.0f, 170.0f };
    // The handlers are called in the order of a real double click: two presses and releases, then
    // the double-click callback.
    dial->mouseDown (q85test::mouseEventAt (*dial, at, q85test::leftButton, 1));
    dial->mouseUp (q85test::mouseEventAt (*dial, at, {}, 1));
    dial->mouseDown (q85test::mouseEventAt (*dial, at, q85test::leftButton, 2));
    dial->mouseUp (q85test::mouseEventAt (*dial, at, {}, 2));
    dial->mouseDoubleClick (q85test::mouseEventAt (*dial, at, {}, 2));

    EXPECT_EQ (dial->currentDriveDb(), 0.0f);
    EXPECT_EQ (dial->driveText(), "+0.0");
    // The presses open and close empty gestures; the one value travels in a gesture of its own.
    EXPECT_EQ (log.kinds (ids::drive), "bebebse");
}

TEST_F (DriveDialTest, DestructorClosesAnOpenGesture)
{
    press (q85test::leftButton);
    // Destroyed with the button still down. Without the closing notification the host would keep
    // the gesture open. The reset in TearDown then finds nothing to do.
    dial.reset();
    EXPECT_EQ (log.kinds (ids::drive), "be");
}

TEST_F (DriveDialTest, HoverHelpByZone)
{
    // Starts as a text no zone uses, so a missing callback on the first hover is not mistaken for
    // an empty help text.
    juce::String shown = "untouched";
    dial->onHelp = [&] (juce::String text) { shown = text; };
    const auto hover = [&] (juce::Point<float> design) {
        dial->mouseMove (q85test::mouseEventAt (*dial, local (design)));
        return shown;
    };

    // The text is a reference member. Brace initialisation keeps the temporary empty strings alive
    // for as long as the array, so the cases must stay plain aggregates.
    struct Case { const char* what; juce::Point<float> at; const juce::String& text; };
    // The two cases beside the marker pin its zone to somewhere between 7 and 9 degrees either
    // way; past that the arc's own text applies.
    const Case idle[] = {
        { "marker", designAt (125.0f, 135.0f), help::zeroDbfsMark },
        { "7 degrees off the marker", designAt (110.0f, 142.0f), help::zeroDbfsMark },
        { "9 degrees off the marker", designAt (110.0f, 144.0f), help::signalArc },
        { "outer ring", designAt (140.0f, -90.0f), help::signalArc },
        { "dark clip ring", designAt (84.0f, 0.0f), help::clipRingDark },
        { "centre at 0 dB", centre, help::driveIdle },
        { "between centre and ring", designAt (73.0f, 20.0f), juce::String() },
        { "outside", designAt (150.0f, 0.0f), juce::String() },
    };
    for (const auto& c : idle)
        EXPECT_EQ (hover (c.at), c.text) << c.what;

    // The ring and the centre were probed above at rest; now that there is clipping and DRIVE is
    // above 0, they must switch to their active texts.
    dial->setClipDepth (1.0f);
    setPlain (ids::drive, 2.0f);
    EXPECT_EQ (hover (designAt (80.0f, 90.0f)), help::clipRingActive);
    EXPECT_EQ (hover (designAt (60.0f, 90.0f)), help::driveActive);

    dial->mouseExit (q85test::mouseEventAt (*dial, {}));
    EXPECT_EQ (shown, juce::String());
}

TEST_F (DriveDialTest, SnapshotsAtSeveralLevels)
{
    // Pictures for a person to judge, with no pixel checks. The last level goes past both limits,
    // 0 dB for the arc and 6 dB for the ring, at the top of the DRIVE range.
    struct Level { const char* name; float peak, depth, drive; };
    for (const auto& l : { Level { "silent", -140.0f, 0.0f, 0.0f }, Level { "minus-18", -18.0f, 0.0f, 2.5f },
                           Level { "minus-3", -3.0f, 0.8f, 4.1f }, Level { "clipping", 0.0f, 3.0f, 9.6f },
                           Level { "deep", 2.0f, 7.0f, 18.0f } })
    {
        setPlain (ids::drive, l.drive);
        dial->setPeakDb (l.peak);
        dial->setClipDepth (l.depth);
        q85test::saveSnapshot (picture().image, "controls", juce::String ("dial-") + l.name);
    }
}
