// The top strip: labels that follow the A/B slots, the slots-differ dot, clicks reported to the
// editor, and hover help.

#include "OverlayProbes.h"
#include "processor/PluginProcessor.h"
#include "support/UiTest.h"
#include "ui/editor/HelpTexts.h"
#include "ui/editor/TarvTopStrip.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // The literal is cut after the arrow's last byte because a hex escape takes every hex digit
    // that follows: "\x92B" would be read as one oversized escape, and B is a hex digit.
    const auto aToB = juce::String::fromUTF8 ("A\xe2\x86\x92" "B");
    const auto bToA = juce::String::fromUTF8 ("B\xe2\x86\x92" "A");
    const juce::Colour background { 0xff000000 };

    // The dot's 4 x 4 circle starts 2 right of the copy button (597, 12, 50, 24), 2 above its
    // centre: these four pixels lie wholly inside it.
    const juce::Rectangle<int> dotCore { 650, 23, 2, 2 };

    // Each test gets a 700 x 80 strip wired to the processor's own abSlots, so a test changes the
    // slots directly and then looks at what the strip shows, paints or reports. Help texts pile up
    // in help, in the order the strip sent them.
    class TopStrip : public q85test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            strip = std::make_unique<TarvTopStrip> (theme, processor.abSlots);
            // The pixel positions and button bounds in the tests below are worked out for exactly
            // this size.
            strip->setBounds (0, 0, 700, 80);
            strip->onHelp = [this] (const juce::String& text) { help.push_back (text); };
        }

        void TearDown() override
        {
            // The strip goes first, while the help vector its callback writes to still exists.
            // Left to the destructor, help would be destroyed before the strip, as it is declared
            // after it.
            strip.reset();
            UiTest::TearDown();
        }

        void showSlot (int active)
        {
            // The slot has to be stored before the refresh, which takes the toggle state and the
            // copy label from it.
            processor.abSlots.active = active;
            strip->updateCopyButton();
        }

        // Slot B's values are stored even when bFilled is false, so a test can have differing
        // values in a slot that counts as empty. Slot A is always marked filled.
        void fillSlots (const ParameterValueMap& a, const ParameterValueMap& b, bool bFilled = true)
        {
            auto& slots = processor.abSlots;
            slots.slot[0].values = a;
            slots.slot[1].values = b;
            slots.filled = { true, bFilled };
        }

        juce::String lastHelp() const { return help.empty() ? juce::String ("<none>") : help.back(); }

        juce::uint32 level (float l) const { return theme.colourAt (l).getARGB(); }

        PluginProcessor processor;
        PhosphorTheme theme;
        std::unique_ptr<TarvTopStrip> strip;
        std::vector<juce::String> help;
    };
}

TEST_F (TopStrip, ToggleAndCopyButtonFollowTheActiveSlot)
{
    // The toggle is on for slot A, and the copy label points from the active slot to the other.
    // The third row goes back to A, so a label that changed only once would be caught.
    struct Case { int active; bool toggleOn; juce::String copyText, copyHelp; };
    const Case cases[] = {
        { 0, true, aToB, q85p::help::copyIntoB },
        { 1, false, bToA, q85p::help::copyIntoA },
        { 0, true, aToB, q85p::help::copyIntoB },
    };
    for (const auto& c : cases)
    {
        showSlot (c.active);
        EXPECT_EQ (strip->getABButton().getToggleState(), c.toggleOn) << c.active;
        EXPECT_EQ (strip->getCopyButton().getButtonText(), c.copyText) << c.active;

        // The lit half of the split box, away from its letter: A while A is shown, else B.
        const auto image = q85test::paintComponent (*strip);
        // The AB button spans x 535 to 593. The two probes sit 4 and 5 pixels inside its ends, in
        // opposite halves, so exactly one of them must be lit.
        EXPECT_TRUE (q85test::pixelIs (image, 539, 16, c.toggleOn ? level (0.85f) : background.getARGB())) << c.active;
        EXPECT_TRUE (q85test::pixelIs (image, 588, 16, c.toggleOn ? background.getARGB() : level (0.85f))) << c.active;
        q85test::saveSnapshot (image, q85test::overlaySnapshots, c.active == 0 ? "top-strip-A" : "top-strip-B");

        auto& copy = strip->getCopyButton();
        copy.mouseEnter (q85test::mouseEventAt (copy, { 5.0f, 5.0f }));
        EXPECT_EQ (lastHelp(), c.copyHelp) << c.active;
        // Ends the hover, so that the next pass paints and enters a button the mouse is not over.
        copy.mouseExit (q85test::mouseEventAt (copy, { 5.0f, 5.0f }));
    }
    EXPECT_EQ (strip->getABButton().getButtonText(), "AB");
    EXPECT_EQ (strip->getMenuButton().getButtonText(), "Menu");
    EXPECT_EQ (strip->getMenuButton().getBounds(), strip->getMenuButtonBounds());
    EXPECT_EQ (strip->getMenuButtonBounds(), juce::Rectangle<int> (655, 12, 24, 24));
    EXPECT_EQ (strip->getCopyButton().getBounds(), juce::Rectangle<int> (597, 12, 50, 24));
    // The three buttons form a row: 535 + 58 leaves a gap of 4 before 597, and 597 + 50 leaves a
    // gap of 8 before 655. The dot is drawn in that second gap, so moving a button also moves what
    // dotCore must cover.
    EXPECT_EQ (strip->getABButton().getBounds(), juce::Rectangle<int> (535, 12, 58, 24));
}

TEST_F (TopStrip, CopyButtonDrawsItsArrowFromTheFallbackFace)
{
    // The display face has no arrow: without the fallback the middle of "A→B" would be blank.
    for (const int active : { 0, 1 })
    {
        showSlot (active);
        const auto image = q85test::paintComponent (*strip);
        // The probe is 5 pixels wide around x 622, the middle of the copy button (597 + 25), where
        // the arrow falls between the two letters.
        EXPECT_TRUE (q85test::paintedIn (image, { 620, 18, 5, 12 }, background)) << active;
    }
}

TEST_F (TopStrip, DotShowsWhileBothSlotsHoldDifferentValues)
{
    // NaN is not equal even to itself, so two slots holding the same NaN count as different and
    // the dot is shown.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const ParameterValueMap values { { "vt_q85_drive_s", 3.0f }, { "vt_q85_trim_s", 1.0f } };
    auto oneChanged = values;
    // A step of 0.0001 must already count as a difference, so the comparison may not round values
    // this close together.
    oneChanged["vt_q85_trim_s"] = 1.0001f;
    auto withNaN = values;
    withNaN["vt_q85_drive_s"] = nan;
    // Same size and same numbers as values, with one key replaced: only a comparison that looks at
    // the keys can tell them apart.
    const ParameterValueMap otherKey { { "vt_q85_drive_s", 3.0f }, { "vt_q85_flavor_s", 1.0f } };
    const ParameterValueMap shorter { { "vt_q85_drive_s", 3.0f } };

    struct Case { const char* what; ParameterValueMap a, b; bool bFilled, dot; };
    const Case cases[] = {
        { "B empty", values, oneChanged, false, false },
        { "same values", values, values, true, false },
        { "one value differs", values, oneChanged, true, true },
        { "NaN in A", withNaN, values, true, true },
        { "NaN in both", withNaN, withNaN, true, true },
        { "a different key", values, otherKey, true, true },
        { "a different size", values, shorter, true, true },
    };
    for (const auto& c : cases)
    {
        fillSlots (c.a, c.b, c.bFilled);
        EXPECT_EQ (strip->slotsDiffer(), c.dot) << c.what;
        // valueMapsDiffer knows nothing of the filled flag. In the "B empty" row the maps do
        // differ, so it must return true while slotsDiffer returns false; in the other rows the
        // two agree.
        EXPECT_EQ (q85p::valueMapsDiffer (c.a, c.b), c.dot || ! c.bFilled) << c.what;

        const auto image = q85test::paintComponent (*strip);
        const auto expected = c.dot ? level (0.85f) : background.getARGB();
        // The bottom right of a rectangle lies just outside it, hence the step back by (1, 1): the
        // pixels tested are (650, 23) and (651, 24).
        for (const auto& p : { dotCore.getTopLeft(), dotCore.getBottomRight() - juce::Point<int> (1, 1) })
            EXPECT_TRUE (q85test::pixelIs (image, p.x, p.y, expected)) << c.what;
        if (c.dot)
            q85test::saveSnapshot (image, q85test::overlaySnapshots, "top-strip-A-slots-differ");
    }
}

TEST_F (TopStrip, ChannelFormatIsDrawnAfterTheTitle)
{
    EXPECT_EQ (strip->getChannelFormat(), "-");
    const auto before = q85test::paintComponent (*strip);
    strip->setChannelFormat ("7.1.4");
    EXPECT_EQ (strip->getChannelFormat(), "7.1.4");
    const auto after = q85test::paintComponent (*strip);

    // Only the text after "· " changes: it starts at x 150 on the baseline at y 30.
    juce::Image changed (juce::Image::ARGB, 700, 80, true);
    // Builds a mask that is white where the two pictures differ and background elsewhere, so the
    // bounding box found next is that of the changed pixels alone.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 700; ++x)
            changed.setPixelAt (x, y, q85test::argbAt (before, x, y) == q85test::argbAt (after, x, y) ? background
                                                                                                    : juce::Colours::white);
    const auto box = q85test::boxDifferingFrom (changed, background);
    EXPECT_GT (box.getX(), 150);
    EXPECT_LT (box.getRight(), 260);
    EXPECT_GE (box.getY(), 30 - 14);
    // getBottom is exclusive: the last changed row may be 31, one below the baseline.
    EXPECT_LE (box.getBottom(), 32);
}

TEST_F (TopStrip, ClicksReachTheEditor)
{
    std::vector<int> switches;
    int copies = 0, menus = 0;
    // This lambda and the next two refer to locals of the test, while the strip lives on until
    // TearDown. They are cleared at the end, before those locals go.
    strip->onSwitchSlot = [&] (int slot) {
        switches.push_back (slot);
        // The strip asks for the slot that is not active, so without this line each click would
        // ask for slot 1 again instead of giving 1, 0, 1.
        processor.abSlots.active = slot;   // as the editor's switch does
    };
    strip->onCopy = [&] { ++copies; };
    strip->onMenu = [&] { ++menus; };

    q85test::click (strip->getABButton());
    q85test::click (strip->getABButton());
    q85test::click (strip->getABButton());
    EXPECT_EQ (switches, (std::vector<int> { 1, 0, 1 }));
    // The strip relabels itself after its own click.
    EXPECT_EQ (strip->getCopyButton().getButtonText(), bToA);
    EXPECT_FALSE (strip->getABButton().getToggleState());

    q85test::click (strip->getCopyButton());
    EXPECT_EQ (copies, 1);
    q85test::click (strip->getMenuButton());
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (switches.size(), 3u);

    // Without callbacks a click only relabels.
    strip->onSwitchSlot = nullptr;
    strip->onCopy = nullptr;
    strip->onMenu = nullptr;
    // Set without updateCopyButton, so the label still reads from B to A. The click on the copy
    // button alone has to bring it up to date.
    processor.abSlots.active = 0;
    q85test::click (strip->getCopyButton());
    EXPECT_EQ (strip->getCopyButton().getButtonText(), aToB);
    // Calling an empty std::function throws, so getting past these clicks shows that the strip
    // checks each callback first.
    q85test::click (strip->getABButton());
    q85test::click (strip->getMenuButton());
    EXPECT_EQ (copies, 1);
}

TEST_F (TopStrip, HoverHelpByZone)
{
    struct Case { float x, y; juce::String text; };
    // The rows pin the edges of the title area: x 10 is inside and 9.5 outside, 209.5 inside and
    // 210 outside at y 30. The format zone still holds at x 275 and has ended at 276.
    const Case cases[] = {
        { 200.0f, 45.0f, q85p::help::title },            // the title area wins over the format zone
        { 10.0f, 8.0f, q85p::help::title },
        { 209.5f, 59.5f, q85p::help::title },
        { 250.0f, 45.0f, q85p::help::channelFormat },
        { 275.0f, 53.0f, q85p::help::channelFormat },
        { 186.0f, 38.0f, q85p::help::title },
        { 250.0f, 20.0f, {} },
        { 276.0f, 45.0f, {} },
        { 210.0f, 30.0f, {} },
        { 9.5f, 30.0f, {} },
        { 400.0f, 70.0f, {} },
    };
    for (const auto& c : cases)
    {
        strip->mouseMove (q85test::mouseEventAt (*strip, { c.x, c.y }));
        EXPECT_EQ (lastHelp(), c.text) << c.x << ", " << c.y;
        help.clear();
        strip->mouseEnter (q85test::mouseEventAt (*strip, { c.x, c.y }));
        EXPECT_EQ (lastHelp(), c.text) << "enter at " << c.x << ", " << c.y;
    }
    // The point lies in the format zone, where a move would report channelFormat: leaving clears
    // the help whatever the position.
    strip->mouseExit (q85test::mouseEventAt (*strip, { 250.0f, 45.0f }));
    EXPECT_EQ (lastHelp(), juce::String());

    // The buttons' own help, and an empty line when the mouse leaves them.
    struct ButtonCase { juce::Component* button; juce::String text; };
    // The copy button's help names slot B because slot A is active throughout this test.
    const ButtonCase buttons[] = {
        { &strip->getABButton(), q85p::help::abToggle },
        { &strip->getCopyButton(), q85p::help::copyIntoB },
        { &strip->getMenuButton(), q85p::help::menuButton },
    };
    for (const auto& b : buttons)
    {
        b.button->mouseEnter (q85test::mouseEventAt (*b.button, { 3.0f, 3.0f }));
        EXPECT_EQ (lastHelp(), b.text);
        b.button->mouseExit (q85test::mouseEventAt (*b.button, { 3.0f, 3.0f }));
        EXPECT_EQ (lastHelp(), juce::String());
    }

    // With no one listening nothing is reported.
    help.clear();
    strip->onHelp = nullptr;
    strip->mouseMove (q85test::mouseEventAt (*strip, { 200.0f, 45.0f }));
    strip->getMenuButton().mouseEnter (q85test::mouseEventAt (strip->getMenuButton(), { 3.0f, 3.0f }));
    EXPECT_TRUE (help.empty());
}
