// The inline panels as drawn: the save panel's rows at two sizes and one too narrow, its
// counters and padlock, the warning panel's buttons and hooks, the scrim and the panels'
// button look in each state.

#include "BrowserTestBank.h"

#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

namespace
{
    using namespace browsertest;
    using InlinePanels = BrowserTest;

    juce::Colour over (juce::Colour top, juce::Colour below)
    {
        // JUCE's call is made on the lower colour and takes the upper one, the reverse of this
        // helper's argument order.
        return below.overlaidWith (top);
    }

    bool near (juce::uint32 argb, juce::Colour expected, int tolerance = 3)
    {
        // Compares red, green and blue separately and ignores alpha. The tolerance absorbs the
        // rounding of blended pixels.
        const juce::Colour c (argb);
        return std::abs (c.getRed() - expected.getRed()) <= tolerance && std::abs (c.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (c.getBlue() - expected.getBlue()) <= tolerance;
    }
}

TEST_F (InlinePanels, TheSavePanelCutsItsRowsFromItsWidthAndMakesRoomForATwoLineMessage)
{
    SavePanel panel;
    // The base size for the numbers below: margins of 12 leave 480 - 24 = 456 for a full row. The
    // name row splits that into 430 for the editor and 26 for the padlock, which starts where the
    // editor ends, at 12 + 430 = 442.
    panel.setSize (480, 276);
    EXPECT_EQ (panel.nameCaption.getBounds(), juce::Rectangle<int> (12, 10, 456, 14));
    EXPECT_EQ (panel.nameEditor.getBounds(), juce::Rectangle<int> (12, 24, 430, 22));
    EXPECT_EQ (panel.lockArea, juce::Rectangle<int> (442, 24, 26, 22));
    EXPECT_EQ (panel.descriptionCounter.getBounds(), juce::Rectangle<int> (412, 52, 56, 14));
    EXPECT_EQ (panel.descriptionEditor.getBounds(), juce::Rectangle<int> (12, 66, 456, 86));
    EXPECT_EQ (panel.tagsEditor.getBounds(), juce::Rectangle<int> (12, 172, 456, 22));
    EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (280, 242, 90, 24));
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (378, 242, 90, 24));
    EXPECT_EQ (panel.messageArea, juce::Rectangle<int> (12, 224, 456, 16));
    EXPECT_EQ (panel.noteArea, juce::Rectangle<int> (12, 198, 456, 24));

    panel.setMessage ("A message far too long for one line of the save panel, so that it has to wrap onto a second line below.");
    // The message grows upwards: its bottom stays at 240, just above the buttons, while its height
    // goes from 16 to 31. The description gives up the same 15 pixels, 86 - 15 = 71.
    EXPECT_EQ (panel.messageArea, juce::Rectangle<int> (12, 209, 456, 31));
    EXPECT_EQ (panel.descriptionEditor.getHeight(), 71);

    // Twice the size: every row twice as large.
    panel.setMessage ({});
    panel.setSize (960, 552);
    EXPECT_EQ (panel.nameEditor.getBounds(), juce::Rectangle<int> (24, 48, 860, 44));
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (756, 484, 180, 48));

    // Squeezed: the description keeps its least height, and nothing has a negative size.
    panel.setSize (480, 150);
    // The panel lost 126 pixels of height, more than the 86 the description had, so its lower
    // limit decides here.
    EXPECT_EQ (panel.descriptionEditor.getHeight(), 52);
    // Narrower than the two side margins together, so a width found by plain subtraction would
    // turn negative.
    panel.setSize (10, 20);
    for (auto* child : panel.getChildren())
    {
        EXPECT_GE (child->getWidth(), 0);
        EXPECT_GE (child->getHeight(), 0);
    }
    // No pixel is checked; the squeezed panel just has to get through a paint.
    q85test::paintComponent (panel);
}

TEST_F (InlinePanels, CountersShowWhatIsLeftAndTurnToTheAccentWhenOver)
{
    SavePanel panel;
    // The palette is made current for this panel before its colours are read for comparison.
    q85p::activatePaletteFor (&panel);
    const auto& palette = q85p::sharedPalette();
    struct Case { juce::String description; const char* shown; int colour; };
    // Counts down from 200 over the trimmed text: "   four   " has 4 characters left, so 196 is
    // shown. Exactly 200 characters still keep the normal colour; the accent starts at -1.
    const Case cases[] = {
        { "", "200", 24 },
        { "   four   ", "196", 24 },
        { juce::String::repeatedString ("x", 200), "0", 24 },
        { juce::String::repeatedString ("x", 201), "-1", 48 },
    };
    for (const auto& c : cases)
    {
        panel.descriptionEditor.setText (c.description, false);
        // The text was set without a change message, so the counter is updated by hand.
        panel.updateDescriptionCounter();
        EXPECT_EQ (panel.descriptionCounter.getText(), c.shown);
        EXPECT_EQ (panel.descriptionCounter.findColour (juce::Label::textColourId), palette[c.colour]);
    }

    juce::StringArray thirteen;
    for (int k = 0; k < 13; ++k)
        thirteen.add ("t" + juce::String (k));
    struct Tags { juce::String text; const char* shown; int colour; };
    // This counter counts up, and blank pieces between commas are not tags: "warm,, , bright, ,"
    // holds two. Thirteen is the first count over the limit of 12.
    const Tags tags[] = {
        { "", "0 / 12", 24 },
        { "warm,, , bright, ,", "2 / 12", 24 },
        { thirteen.joinIntoString (","), "13 / 12", 48 },
    };
    for (const auto& t : tags)
    {
        panel.tagsEditor.setText (t.text, false);
        panel.updateTagsCounter();
        EXPECT_EQ (panel.tagsCounter.getText(), t.shown);
        EXPECT_EQ (panel.tagsCounter.findColour (juce::Label::textColourId), palette[t.colour]);
    }
}

TEST_F (InlinePanels, APadlockMarksALockedNameAndTheScrimDimsWhatIsBehind)
{
    SavePanel panel;
    panel.setSize (480, 276);
    q85p::activatePaletteFor (&panel);
    const auto& palette = q85p::sharedPalette();
    // The lock area's centre is (455, 35); three pixels lower the point falls on the padlock's
    // body.
    const auto bodyPoint = panel.lockArea.getCentre().translated (0, 3);

    const auto editable = q85test::paintComponent (panel);
    EXPECT_TRUE (near (q85test::argbAt (editable, bodyPoint.x, bodyPoint.y), palette[3]));
    // Making the name read-only is all it takes for the padlock to be drawn; the same pixel
    // changes from the panel's colour to the lock's, blended at alpha 0xe6.
    panel.nameEditor.setReadOnly (true);
    const auto locked = q85test::paintComponent (panel);
    EXPECT_TRUE (near (q85test::argbAt (locked, bodyPoint.x, bodyPoint.y),
                       over (palette[24].withAlpha ((juce::uint8) 0xe6), palette[3])));

    SaveScrim scrim;
    scrim.setSize (300, 200);
    scrim.panelArea = { 100, 60, 100, 80 };
    const auto dimmed = q85test::paintComponent (scrim, 1.0f, juce::Colours::white);
    EXPECT_TRUE (near (q85test::argbAt (dimmed, 5, 5), over (palette[15].withAlpha ((juce::uint8) 0x73), juce::Colours::white)));
    // One pixel left of the panel the shadow must darken or tint the plain dimming. The tolerance
    // is down to 1 so that a faint shadow still counts as a difference.
    EXPECT_FALSE (near (q85test::argbAt (dimmed, 99, 100), over (palette[15].withAlpha ((juce::uint8) 0x73), juce::Colours::white), 1))
        << "the shadow around the panel";
}

TEST_F (InlinePanels, PanelButtonsFillByStateAndPrimary)
{
    const auto c = juce::Colour (0xff4080c0);
    const auto background = juce::Colours::black;
    struct Case { bool primary, over, down; juce::Colour fill; };
    // Hovering moves a primary fill towards white: red 0x40 gives 255 - 191 * 25 / 28 = 85 in
    // whole numbers. Pressing darkens it to about four fifths, 64 to 51. A secondary button shows
    // the background at rest, a quarter-strength tint when hovered, and the full colour when
    // pressed.
    const Case cases[] = {
        { true, false, false, c },
        { true, true, false, juce::Colour ((juce::uint8) (255 - (255 - 0x40) * 25 / 28), (juce::uint8) (255 - (255 - 0x80) * 25 / 28), (juce::uint8) (255 - (255 - 0xc0) * 25 / 28)) },
        { true, false, true, juce::Colour ((juce::uint8) 0x33, (juce::uint8) 0x66, (juce::uint8) 0x9a) },
        { false, false, false, background },
        { false, true, false, over (c.withAlpha ((juce::uint8) 0x40), background) },
        { false, false, true, c },
    };
    for (const auto& k : cases)
    {
        EdgeButtonLAF laf (k.primary);
        juce::TextButton button;
        button.setSize (90, 24);
        const auto image = q85test::paintPicture (90, 24, 1.0f, background, [&] (juce::Graphics& g)
        {
            // The hover and pressed states are passed in directly, so no pointer or real click is
            // needed.
            laf.drawButtonBackground (g, button, c, k.over, k.down);
        });
        EXPECT_TRUE (near (q85test::argbAt (image, 45, 12), k.fill, 1)) << k.primary << k.over << k.down;
        // The wide tolerance lets the edge pixel be a blend, yet bare black would still fail, its
        // green being off by 128. That matters most for the secondary button at rest, whose fill
        // is the background itself.
        EXPECT_TRUE (near (q85test::argbAt (image, 45, 0), c, 60)) << "the outline";
    }
}

TEST_F (InlinePanels, TheWarningPanelConfirmsOrCancelsAndHidesEitherWay)
{
    writeSampleBank();
    auto& b = makeBrowser();
    b.setOpen (true);

    WarningInlinePanel bare;
    bare.setVisible (true);
    bare.cancelButton.triggerClick();
    // triggerClick() posts the click as a message, so nothing happens until the messages are
    // delivered.
    deliverMessages();
    EXPECT_FALSE (bare.isVisible()) << "CANCEL without onCancel just hides";

    int runs = 0;
    b.showWarningPanel ("Move \"Sub\" to the Trash?", [&] { ++runs; });
    EXPECT_TRUE (b.warningPanel.isVisible());
    EXPECT_EQ (b.warningPanel.message, "Move \"Sub\" to the Trash?");
    EXPECT_TRUE (b.scrim.isVisible());
    q85test::saveSnapshot (q85test::paintComponent (b), "panels", "warning-over-scrim");
    // Calling the hook directly acts at once, with no message to wait for.
    b.warningPanel.cancelButton.onClick();
    EXPECT_FALSE (b.warningPanel.isVisible());
    EXPECT_EQ (runs, 0);

    b.showWarningPanel ("Sure?", [&] { ++runs; });
    b.warningPanel.okButton.onClick();
    EXPECT_FALSE (b.warningPanel.isVisible());
    EXPECT_EQ (runs, 1);
    EXPECT_FALSE (b.scrim.isVisible());

    b.warningPanel.setSize (576, 200);
    // The buttons hang from the bottom right corner: 470 + 90 = 560 leaves 16 at the side, 164 +
    // 24 = 188 leaves 12 below, and 8 separate the two.
    EXPECT_EQ (b.warningPanel.cancelButton.getBounds(), juce::Rectangle<int> (470, 164, 90, 24));
    EXPECT_EQ (b.warningPanel.okButton.getBounds(), juce::Rectangle<int> (372, 164, 90, 24));

    b.setOpen (false);
    // Waits without a time limit for a pass that may still be running, before TearDown destroys
    // the browser.
    b.pollThread->waitForThreadToExit (-1);
}
