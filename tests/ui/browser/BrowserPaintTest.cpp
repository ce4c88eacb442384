// The browser's layout at several widths, its painting by pixel probes, and the colours its
// look-and-feels and children take from the shared palette.

#include "BrowserTestBank.h"

#include "presets/Favorites.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/theme/Palette.h"

namespace
{
    using namespace browsertest;

    /** Every entry of the shared palette a different opaque colour, for the test's length. */
    class BrowserPaint : public BrowserTest
    {
    protected:
        // The palette is replaced before a test makes its browser, so the browser picks up the
        // test colours from the start. Distinct colours mean that a probe which finds the right
        // one also proves which entry was used.
        void SetUp() override
        {
            BrowserTest::SetUp();
            saved = q85p::sharedPalette();
            auto& p = q85p::sharedPalette();
            // The mask keeps 24 bits, leaving the alpha at ff. Entry 5, for example, is 5 x 2f1b07
            // + 301008 = 11b972b, cut to 1b972b. The step is odd, so its multiples do not repeat
            // within 24 bits and no two entries match.
            for (int i = 0; i < Palette::numEntries; ++i)
                p[i] = juce::Colour (0xff000000u | (juce::uint32) ((i * 0x2f1b07 + 0x301008) & 0xffffff));
        }

        void TearDown() override
        {
            // The palette is shared by the whole process, so the saved copy goes back for the
            // tests that follow.
            q85p::sharedPalette() = saved;
            BrowserTest::TearDown();
        }

        static juce::Colour entry (int index) { return q85p::sharedPalette()[index]; }

        // Compares red, green and blue separately and ignores alpha. The tolerance absorbs
        // rounding in blended colours: with 2, a channel of 0x42 passes for 0x40 and 0x43 does
        // not. A miss saves the picture before reporting the pixel.
        static ::testing::AssertionResult near (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
        {
            const auto actual = image.getPixelAt (x, y);
            const auto off = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };
            if (off (actual.getRed(), expected.getRed()) <= tolerance && off (actual.getGreen(), expected.getGreen()) <= tolerance
                && off (actual.getBlue(), expected.getBlue()) <= tolerance)
                return ::testing::AssertionSuccess();
            q85test::saveSnapshot (image);
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                                 << ", expected about " << expected.toDisplayString (true);
        }

        // A full copy, not a reference, since SetUp overwrites the shared palette in place.
        Palette saved;
    };

    using Box = juce::Rectangle<int>;
}

TEST_F (BrowserPaint, ChildrenAreLaidOutInUnitsOfWidthOver720AndNeverTakeMoreThanIsLeft)
{
    // The expected bounds in whole pixels for one browser size. The buttons share one y, width and
    // height, so only their x positions are listed.
    struct Case
    {
        int width, height;
        Box searchBox, tags, star, count, cats, files, info, savePanel, warning;
        int buttonX[6], buttonY, buttonWidth, buttonHeight, rowHeight;
    };
    // Sizes scale by width / 720 and are rounded: at 646 a 24-pixel row becomes 21.53, so 22. The
    // search box takes what its neighbours leave: 700 - 90 - 22 - 90 - 3 x 8 = 474. Heights are
    // taken from the bottom up: 368 - 10 - 24 puts the buttons at 334, then a gap of 6 and 38 for
    // the info box give 290, and another gap ends the lists at 284, 246 below their top at 38.
    const Case cases[] = {
        { 720, 368, { 10, 10, 474, 22 }, { 492, 10, 90, 22 }, { 590, 10, 22, 22 }, { 620, 10, 90, 22 },
          { 10, 38, 190, 246 }, { 208, 38, 502, 246 }, { 10, 290, 700, 38 }, { 120, 46, 480, 276 }, { 72, 110, 576, 147 },
          { 10, 127, 244, 361, 478, 595 }, 334, 111, 24, 24 },
        { 646, 330, { 9, 9, 425, 20 }, { 441, 9, 81, 20 }, { 529, 9, 20, 20 }, { 556, 9, 81, 20 },
          { 9, 34, 170, 221 }, { 186, 34, 451, 221 }, { 9, 260, 628, 34 }, { 107, 41, 432, 248 }, { 65, 99, 517, 132 },
          { 9, 114, 219, 324, 429, 534 }, 299, 100, 22, 22 },
        { 360, 184, { 5, 5, 237, 11 }, { 246, 5, 45, 11 }, { 295, 5, 11, 11 }, { 310, 5, 45, 11 },
          { 5, 19, 95, 123 }, { 104, 19, 251, 123 }, { 5, 145, 350, 19 }, { 60, 23, 240, 138 }, { 36, 55, 288, 74 },
          { 5, 63, 121, 179, 237, 295 }, 167, 55, 12, 12 },
        // Too short for its fixed parts: the button row takes what is left, the lists nothing; the
        // save panel keeps its shape, centred.
        { 720, 60, { 10, 10, 474, 22 }, { 492, 10, 90, 22 }, { 590, 10, 22, 22 }, { 620, 10, 90, 22 },
          { 10, 38, 190, 0 }, { 208, 38, 502, 0 }, { 10, 10, 700, 10 }, { 315, 4, 90, 52 }, { 72, 18, 576, 24 },
          { 10, 127, 244, 361, 478, 595 }, 38, 111, 12, 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        auto& b = makeBrowser (c.width, c.height);
        EXPECT_EQ (b.searchBox.getBounds(), c.searchBox);
        EXPECT_EQ (b.tagsButton.getBounds(), c.tags);
        EXPECT_EQ (b.starButton.getBounds(), c.star);
        EXPECT_EQ (b.searchCountLabel.getBounds(), c.count);
        EXPECT_EQ (b.cats.getBounds(), c.cats);
        EXPECT_EQ (b.files.getBounds(), c.files);
        EXPECT_EQ (b.infoBoxBounds(), c.info);
        EXPECT_EQ (b.savePanel.getBounds(), c.savePanel);
        EXPECT_EQ (b.warningPanel.getBounds(), c.warning);
        EXPECT_EQ (b.cats.getRowHeight(), c.rowHeight);
        EXPECT_EQ (b.files.getRowHeight(), c.rowHeight);
        int i = 0;
        // The order here must match buttonX, as i moves on by one with each button.
        for (auto* button : { &b.newFolderButton, &b.saveButton, &b.saveAsButton, &b.renameButton, &b.deleteButton, &b.closeButton })
            EXPECT_EQ (button->getBounds(), Box (c.buttonX[i++], c.buttonY, c.buttonWidth, c.buttonHeight)) << button->getButtonText();
    }

    // However narrow, nothing gets a negative size.
    auto& narrow = makeBrowser (30, 368);
    for (auto* child : narrow.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getName();
}

TEST_F (BrowserPaint, RowsShowStarsSelectionDropHoverAndTheInfoBox)
{
    for (const auto* name : { "Alpha", "Bravo", "Charlie" })
        writePreset (bankFile (juce::String (name) + ".Q85Preset"), juce::String (name) + " note.");
    writePreset (bankFile ("F/Inside.Q85Preset"));
    juce::String error;
    // The favorite is set before the browser is made, so Alpha's star is already filled in the
    // first picture.
    q85p::toggleFavorite (bankFile ("Alpha.Q85Preset"), error);

    auto& b = makeBrowser (720, 368);
    b.setVisible (true);
    ASSERT_EQ (b.rowPaths.size(), 4);                 // Default, Alpha, Bravo, Charlie
    b.files.selectRow (2);
    // Set directly instead of through a drag, since painting reads just this row number.
    b.dropHoverRow = 3;                                // "cats" row of folder F
    const auto image = q85test::paintComponent (b);
    q85test::saveSnapshot (image, "browser", "probes");

    // The lists' rows start inside their one-pixel outline: "files" at (209, 39), "cats" at (11, 39).
    const auto starCentre = [] (int row) { return juce::Point<int> (209 + 3 + 9, 39 + 24 * row + 3 + 9); };
    EXPECT_TRUE (q85test::pixelIs (image, starCentre (1).x, starCentre (1).y, entry (48).getARGB()));   // ★ Alpha
    EXPECT_TRUE (q85test::pixelIs (image, starCentre (3).x, starCentre (3).y, entry (5).getARGB()));    // ☆ is hollow
    // A hollow star lets the row show through, so on the selected row its centre has the selection
    // colour. The palette is opaque in this fixture, so laying entry 53 over entry 5 yields entry
    // 53 itself.
    EXPECT_TRUE (near (image, starCentre (2).x, starCentre (2).y, entry (5).overlaidWith (entry (53))));

    // x = 700 is near the right end of the row, clear of the star and the short names.
    EXPECT_TRUE (near (image, 700, 39 + 24 * 2 + 12, entry (5).overlaidWith (entry (53))));            // the selection
    EXPECT_TRUE (q85test::pixelIs (image, 700, 39 + 24 * 3 + 12, entry (5).getARGB()));

    EXPECT_TRUE (q85test::pixelIs (image, 11, 39 + 24 * 3 + 12, entry (48).getARGB()));                 // the drop bar
    // The bar is probed at two neighbouring columns, so one that is a single pixel wide fails. Its
    // row is centred on y = 39 + 72 + 12 = 123.
    EXPECT_TRUE (q85test::pixelIs (image, 12, 39 + 24 * 3 + 12, entry (48).getARGB()));
    EXPECT_TRUE (near (image, 180, 39 + 24 * 3 + 12, entry (5).overlaidWith (entry (54))));
    // Row 2 of "cats" is the root, selected because its presets are on show.
    EXPECT_TRUE (near (image, 180, 39 + 24 * 2 + 12, entry (5).overlaidWith (entry (53))));            // root row selected

    // The info box spans y 290 to 328, so this point lies just above its lower edge and away from
    // the text.
    EXPECT_TRUE (q85test::pixelIs (image, 700, 326, entry (8).getARGB()));                             // the info box
    // x = 5 is in the margin, left of the lists that start at 10.
    EXPECT_TRUE (q85test::pixelIs (image, 5, 200, entry (4).getARGB()));                               // the browser
}

TEST_F (BrowserPaint, TheInfoLineShowsTheStatusThenTheHoverHintThenThePresetThenTheSearchHint)
{
    auto& b = makeBrowser (720, 368);
    b.setVisible (true);
    // Paints the whole browser but keeps only the info box, so changes elsewhere cannot affect the
    // comparison.
    const auto infoLine = [&b] {
        return q85test::paintComponent (b).getClippedImage (b.infoBoxBounds());
    };
    // Makes the reference picture: the text goes in as the preset's info with the sources that
    // outrank it emptied. Comparing pictures this way needs no knowledge of fonts or positions.
    const auto showing = [&] (const juce::String& text) {
        b.statusText.clear();
        b.statusDeadline = 0;
        b.hoverHint.clear();
        b.infoText = text;
        return infoLine();
    };

    struct Case
    {
        const char* status;
        bool deadline;
        const char* hover;
        const char* info;
        juce::String shown;
    };
    const Case cases[] = {
        { "Saved Pad", true, "Hovered", "Info", "Saved Pad" },
        { "Saved Pad", false, "Hovered", "Info", "Hovered" },       // a status only shows while its deadline is set
        { "", true, "Hovered", "Info", "Hovered" },
        { "", false, "", "Info", "Info" },
        { "", false, "", "", q85p::browsertext::browseHint },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        // The reference must be drawn first, because showing overwrites the four fields that the
        // case then sets.
        const auto expected = showing (c.shown);
        b.statusText = c.status;
        // Zero stands for no deadline; painting shows the status with a deadline of 1234.
        b.statusDeadline = c.deadline ? 1234u : 0u;
        b.hoverHint = c.hover;
        b.infoText = c.info;
        EXPECT_TRUE (q85test::imagesEqual (infoLine(), expected));
    }
    // Guards the comparisons above: if the box were painted without its text, they would all
    // match.
    EXPECT_GT (q85test::countDifferingPixels (showing ("One text"), showing ("Another")), 0);
}

TEST_F (BrowserPaint, TheLookAndFeelAndTheChildrenTakeTheirPaletteEntries)
{
    auto& b = makeBrowser();
    // Moves each channel towards white by shrinking its distance from 255, and keeps the alpha. A
    // channel of 100 becomes 255 - 134 = 121, as 155 x 0.86956525 is cut to 134.
    const auto thumb = [] {
        const auto c = entry (69);
        const auto up = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.86956525)); };
        return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
    };
    const struct { int id; juce::Colour colour; } lookAndFeel[] = {
        { juce::TextButton::buttonColourId, entry (13) },        { juce::TextButton::buttonOnColourId, entry (14) },
        { juce::TextButton::textColourOffId, entry (28) },       { juce::TextButton::textColourOnId, entry (28) },
        { juce::ComboBox::outlineColourId, entry (69) },         { juce::ToggleButton::textColourId, entry (23) },
        { juce::ToggleButton::tickColourId, entry (50) },        { juce::ToggleButton::tickDisabledColourId, entry (69) },
        { juce::TextEditor::backgroundColourId, entry (5) },     { juce::TextEditor::textColourId, entry (23) },
        { juce::TextEditor::outlineColourId, entry (69) },       { juce::TextEditor::focusedOutlineColourId, entry (48) },
        { juce::TextEditor::highlightColourId, entry (48).withAlpha ((juce::uint8) 0x66) },
        { juce::TextEditor::highlightedTextColourId, entry (23) }, { juce::CaretComponent::caretColourId, entry (50) },
        { juce::ScrollBar::thumbColourId, thumb() },             { juce::ListBox::backgroundColourId, entry (5) },
        { juce::ListBox::outlineColourId, entry (69) },
    };
    for (const auto& c : lookAndFeel)
        EXPECT_EQ (b.browserLaf.findColour (c.id), c.colour) << "colour id 0x" << juce::String::toHexString (c.id);

    // A colour set on a child wins over the look-and-feel's. The search box shows this: its
    // highlight is entry 53, while the look-and-feel holds a translucent entry 48.
    const struct { juce::Component* component; int id; int index; } children[] = {
        { &b.searchBox, juce::TextEditor::backgroundColourId, 5 },      { &b.searchBox, juce::TextEditor::highlightColourId, 53 },
        { &b.searchBox, juce::TextEditor::focusedOutlineColourId, 48 }, { &b.searchBox, juce::CaretComponent::caretColourId, 50 },
        { &b.cats, juce::ListBox::backgroundColourId, 5 },              { &b.files, juce::ListBox::outlineColourId, 69 },
        { &b.saveButton, juce::TextButton::buttonColourId, 7 },         { &b.closeButton, juce::TextButton::textColourOffId, 23 },
        { &b.starButton, juce::TextButton::textColourOnId, 48 },        { &b.tagsButton, juce::TextButton::buttonColourId, 7 },
        { &b.searchCountLabel, juce::Label::textColourId, 24 },         { &b.savePanel.tagsCaption, juce::Label::textColourId, 24 },
        { &b.savePanel.nameEditor, juce::TextEditor::backgroundColourId, 10 },
        { &b.savePanel.tagsEditor, juce::CaretComponent::caretColourId, 50 },
        { &b.savePanel.okButton, juce::TextButton::buttonColourId, 50 }, { &b.warningPanel.cancelButton, juce::TextButton::buttonColourId, 24 },
        { &b.warningPanel.cancelButton, juce::TextButton::textColourOffId, 23 },
    };
    for (const auto& c : children)
        EXPECT_EQ (c.component->findColour (c.id), entry (c.index)) << c.component->getName() << " colour id 0x" << juce::String::toHexString (c.id);

    // The OK buttons' text: whichever of entries 23 and 3 stands further from the button's 50.
    auto& p = q85p::sharedPalette();
    // With a light button (f0e080) the dark entry 3 stands further away and is chosen; once entry
    // 50 is the dark 402010, the light entry 23 is.
    p[23] = juce::Colour (0xffe0e0d0);
    p[3] = juce::Colour (0xff202018);
    p[50] = juce::Colour (0xfff0e080);
    b.applyPalette();
    EXPECT_EQ (b.savePanel.okButton.findColour (juce::TextButton::textColourOffId), p[3]);
    p[50] = juce::Colour (0xff402010);
    // The first change goes through applyPalette and this one through refreshTheme, so both routes
    // are shown to choose the text colour anew.
    b.refreshTheme();
    EXPECT_EQ (b.warningPanel.okButton.findColour (juce::TextButton::textColourOffId), p[23]);
}

TEST_F (BrowserPaint, TheStarFilterDrawsAStarAndTogglesUpToAnUncappedFont)
{
    // A 20 x 16 button: outer radius 0.36 x 16 = 5.76, inner 0.42 of it, the first point on top.
    const auto star = GlyphFitLAF::starPath ({ 0.0f, 0.0f, 20.0f, 16.0f });
    const auto bounds = star.getBounds();
    EXPECT_NEAR (bounds.getY(), 8.0f - 5.76f, 1.0e-4f);
    EXPECT_NEAR (bounds.getCentreX(), 10.0f, 1.0e-4f);
    // The points are 72 degrees apart starting from the top, so the widest pair sits 18 degrees
    // above the horizontal: 2 x 5.76 x cos 18 is about 10.96.
    EXPECT_NEAR (bounds.getWidth(), 2.0f * 5.76f * std::cos (juce::degreesToRadians (18.0f)), 1.0e-3f);
    const auto innerAt = [] (float radius) {
        // With y pointing down, 162 degrees is the inner corner at the lower left. The outline
        // crosses that ray at 0.42 x 5.76 = 2.42, so 0.1 less is inside the star and 0.1 more is
        // outside.
        const auto angle = juce::degreesToRadians (162.0f);
        return juce::Point<float> (10.0f + radius * std::cos (angle), 8.0f + radius * std::sin (angle));
    };
    EXPECT_TRUE (star.contains (innerAt (0.42f * 5.76f - 0.1f)));
    EXPECT_FALSE (star.contains (innerAt (0.42f * 5.76f + 0.1f)));

    // A toggle 40 high writes its text 30 high, at half opacity when disabled.
    BrowserLAF laf;
    juce::ToggleButton toggle ("M");
    toggle.setSize (100, 40);
    // White text on black lets the red channel alone serve as brightness.
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (0xffffffff));
    const auto draw = [&] {
        return q85test::paintPicture (100, 40, 1.0f, juce::Colour (0xff000000),
                                      [&] (juce::Graphics& g) { laf.drawToggleButton (g, toggle, false, false); });
    };
    // Starts at x = 43 to leave out the tick box, so that only the text is measured.
    const auto textArea = [] (const juce::Image& image) { return image.getClippedImage ({ 43, 0, 57, 40 }); };
    const auto enabled = draw();
    const auto glyph = q85test::boxDifferingFrom (textArea (enabled), juce::Colour (0xff000000));
    EXPECT_GT (glyph.getHeight(), 15);     // LookAndFeel_V4 would cap the font at 15
    toggle.setEnabled (false);
    const auto disabled = textArea (draw());
    // The brightest pixel lies in a fully covered part of a stroke, so it reflects the opacity and
    // not the smoothed edges.
    const auto brightest = [] (const juce::Image& image) {
        int most = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getRed());
        return most;
    };
    // The enabled picture was drawn before the toggle was disabled. If its peak is 255, the half
    // is 127 and values from 125 to 129 pass.
    EXPECT_NEAR (brightest (disabled), brightest (textArea (enabled)) / 2, 2);
}
