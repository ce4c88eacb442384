// The bank bar: its layout from its height, what the name box shows (the modified mark, a
// deleted file's shortened name), its clicks, and the once-a-second file check.

#include "BrowserTestBank.h"

#include "ui/browser/VTBankBar.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

namespace
{
    using namespace browsertest;

    class BankBar : public BrowserTest
    {
    protected:
        // Replaces the bar of an earlier call, so a reference kept from that call dangles
        // afterwards.
        VTBankBar& makeBar (int width = 280, int height = 19)
        {
            bar = std::make_unique<VTBankBar> (*processor);
            bar->setSize (width, height);
            return *bar;
        }

        void TearDown() override
        {
            // The bar was built over the processor that the base fixture holds, so it goes before
            // the base takes its own things down.
            bar.reset();
            BrowserTest::TearDown();
        }

        std::unique_ptr<VTBankBar> bar;
    };
}

TEST_F (BankBar, LaysItsAreasOutFromItsHeight)
{
    struct Case { int w, h; juce::Rectangle<int> left, name, right; };
    // At height 19 an arrow is 18 wide with a gap of 2, so 280 leaves 280 - 2 * 18 - 2 * 2 = 240
    // for the name; twice the height doubles each of these. At width 30 the right arrow keeps only
    // what the left one leaves, 30 - 18 = 12, and the name box shrinks to zero width instead of
    // going negative.
    const Case cases[] = {
        { 280, 19, { 0, 0, 18, 19 }, { 20, 0, 240, 19 }, { 262, 0, 18, 19 } },
        { 560, 38, { 0, 0, 36, 38 }, { 40, 0, 480, 38 }, { 524, 0, 36, 38 } },
        { 30, 19, { 0, 0, 18, 19 }, { 20, 0, 0, 19 }, { 18, 0, 12, 19 } },    // too narrow for the name
        { 10, 19, { 0, 0, 10, 19 }, { 12, 0, 0, 19 }, { 10, 0, 0, 19 } },
    };
    for (const auto& c : cases)
    {
        auto& b = makeBar (c.w, c.h);
        EXPECT_EQ (b.leftArrow, c.left) << c.w << "x" << c.h;
        EXPECT_EQ (b.nameBox, c.name) << c.w << "x" << c.h;
        EXPECT_EQ (b.rightArrow, c.right) << c.w << "x" << c.h;
        q85test::paintComponent (b);    // draws nothing outside, whatever the size
    }
}

TEST_F (BankBar, ADeletedNameKeepsItsMarkVisibleAndShortensBeforeIt)
{
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 12.92f, juce::Font::bold | juce::Font::italic);
    // Just enough for the short name with its mark, plus one pixel to spare. The second case
    // therefore fits whole, while the long name with the mark has to be cut.
    const auto width = font.getStringWidthFloat ("Warm Pad (deleted)") + 1.0f;
    struct Case { const char* name; bool deleted; const char* shown; };
    const Case cases[] = {
        { "Warm Pad", false, "Warm Pad" },
        { "Warm Pad", true, "Warm Pad (deleted)" },
        { "", true, " (deleted)" },
        { "A very long preset name indeed", false, "A very long preset name indeed" },   // the text drawing cuts it
    };
    for (const auto& c : cases)
        EXPECT_EQ (VTBankBar::shownText (c.name, c.deleted, font, width), c.shown) << c.name;

    const auto shortened = VTBankBar::shownText ("A very long preset name indeed", true, font, width);
    EXPECT_TRUE (shortened.endsWith ("... (deleted)")) << shortened;
    const juce::String name ("A very long preset name indeed");
    // The part of the name that survived the cut, taken from before the dots.
    const auto kept = shortened.upToFirstOccurrenceOf ("...", false, false);
    EXPECT_TRUE (name.startsWith (kept));
    EXPECT_LE (font.getStringWidthFloat (shortened), width);
    // One more character of the name would overflow the width. Together with the check above this
    // pins the cut to the longest that fits, not just to some cut that does.
    EXPECT_GT (font.getStringWidthFloat (name.substring (0, kept.length() + 1) + "... (deleted)"), width) << "the longest cut that fits";
}

TEST_F (BankBar, ArrowsStepWithEitherButtonAndTheNameOpensOnlyWithTheLeft)
{
    auto& b = makeBar();
    std::vector<int> steps;
    int nameClicks = 0;
    b.onStep = [&] (int delta) { steps.push_back (delta); };
    b.onNameClicked = [&] { ++nameClicks; };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    struct Case { float x; juce::ModifierKeys mods; std::vector<int> steps; int names; };
    // At 280 by 19 the left arrow covers x 0 to 17, the name 20 to 259 and the right arrow 262 to
    // 279, so 19 hits nothing.
    const Case cases[] = {
        { 9.0f, left, { -1 }, 0 },
        { 9.0f, right, { -1 }, 0 },
        { 270.0f, left, { 1 }, 0 },
        { 270.0f, right, { 1 }, 0 },
        { 140.0f, left, {}, 1 },
        { 140.0f, right, {}, 0 },
        { 19.0f, left, {}, 0 },     // the gap
    };
    for (const auto& c : cases)
    {
        steps.clear();
        nameClicks = 0;
        b.mouseDown (q85test::mouseEventAt (b, { c.x, 9.0f }, c.mods));
        EXPECT_EQ (steps, c.steps) << c.x;
        EXPECT_EQ (nameClicks, c.names) << c.x;
    }
    EXPECT_FALSE (b.getMouseClickGrabsKeyboardFocus());
}

TEST_F (BankBar, TheFileCheckFollowsTheLoadedOrElseTheOrphanedPath)
{
    const auto file = writePreset (bankFile ("Bass/Sub.Q85Preset"));
    auto& b = makeBar();
    EXPECT_FALSE (b.isDeleted());
    EXPECT_TRUE (b.isTimerRunning());
    EXPECT_EQ (b.getTimerInterval(), 1000);

    processor->setLoadedPreset (file, "Sub");
    // Called by hand, so the test does not wait a second for the timer.
    b.timerCallback();
    EXPECT_FALSE (b.isDeleted());

    ASSERT_TRUE (file.deleteFile());
    b.timerCallback();
    EXPECT_TRUE (b.isDeleted());

    ASSERT_TRUE (file.createDirectory());     // a folder in its place is no preset either
    b.timerCallback();
    EXPECT_TRUE (b.isDeleted());
    ASSERT_TRUE (file.deleteRecursively());

    // Forgotten by a delete from the browser: the orphan's path is checked.
    processor->session.followDeletion (file);
    b.timerCallback();
    EXPECT_TRUE (b.isDeleted());
    // The file returns under the same path and the mark goes at the next check: the answer is read
    // from disk each time, not remembered.
    writePreset (file);
    b.timerCallback();
    EXPECT_FALSE (b.isDeleted());

    // Nothing loaded and no orphan: never deleted, whatever the name says.
    processor->clearLoadedPresetFile();
    // With the file gone again, a bar that still looked at the old path would report it as
    // deleted.
    ASSERT_TRUE (file.deleteFile());
    b.setPresetName ("Sub");
    b.timerCallback();
    EXPECT_FALSE (b.isDeleted());
}

TEST_F (BankBar, PaintsFillsTheModifiedDotAndTheDeletedNameIntoSnapshots)
{
    auto& b = makeBar (560, 38);
    q85p::activatePaletteFor (&b);
    const auto& palette = q85p::sharedPalette();
    const auto u = 38.0f / 21.0f;
    // The scale cancels out: (38 - 6u) / 2 + 3u is 19 for any u, half the bar's height. With the
    // name box starting at x 40 the sampled point is (59, 19).
    const auto dotCentre = juce::Point<int> (b.nameBox.getX() + juce::roundToInt ((38.0f - 6.0f * u) / 2.0f + 3.0f * u), 19);

    const auto plain = q85test::paintComponent (b);
    q85test::saveSnapshot (plain, "bankbar", "init");
    EXPECT_EQ (q85test::argbAt (plain, b.nameBox.getX() + 4, 19), palette[8].getARGB());
    EXPECT_EQ (q85test::argbAt (plain, 5, 19), palette[13].getARGB());          // the arrow's box
    EXPECT_EQ (q85test::argbAt (plain, 18, 19), palette[28].getARGB());         // its triangle
    // Unmodified, the dot's place shows the plain fill of the name box, which the modified picture
    // is compared with below.
    EXPECT_EQ (q85test::argbAt (plain, dotCentre.x, dotCentre.y), palette[8].getARGB());

    b.setModified (true);
    const auto modified = q85test::paintComponent (b);
    q85test::saveSnapshot (modified, "bankbar", "modified");
    EXPECT_NE (q85test::argbAt (modified, dotCentre.x, dotCentre.y), palette[8].getARGB());
    EXPECT_EQ (q85test::countDifferingPixels (plain, modified) > 0, true);

    const auto file = writePreset (bankFile ("An Unusually Long Preset Name For The Bar.Q85Preset"));
    processor->setLoadedPreset (file, "An Unusually Long Preset Name For The Bar");
    b.setPresetName ("An Unusually Long Preset Name For The Bar");
    b.setModified (false);
    // Deleted only after it was loaded, so that the check finds the loaded path missing and the
    // long name has to make room for the mark.
    ASSERT_TRUE (file.deleteFile());
    b.timerCallback();
    q85test::saveSnapshot (q85test::paintComponent (b), "bankbar", "long-deleted-name");
}
