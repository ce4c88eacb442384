// The editor painted headless, in the states worth looking at, into ui-snapshots/editor/ of the
// build tree. Each picture is also probed where it must differ from the background.

#include "EditorTestSupport.h"

#include "shared/ParameterIds.h"
#include "ui/editor/HelpTexts.h"
#include "ui/editor/PaletteOwners.h"

#include <cmath>

namespace
{
    using Item = InlineMenu::Item;

    // Each test opens an editor, brings it to one state, saves the picture with paintAndSave and
    // then probes that same image. Expected positions are written in units of a 700 wide layout
    // and multiplied by width / 700, so 80 units is about 89.1 pixels at 780 wide.
    class EditorSnapshotTest : public q85test::EditorTest
    {
    protected:
        // Needs openEditor() first, since it paints whatever editor the fixture holds at that
        // moment; the picture is returned so the probes read exactly what was saved.
        juce::Image paintAndSave (const juce::String& name)
        {
            const auto image = q85test::paintComponent (*editor);
            q85test::saveSnapshot (image, "editor", name);
            return image;
        }

        /** The box of everything drawn in a band of the picture, in pixels. */
        static juce::Rectangle<int> drawnIn (const juce::Image& image, juce::Rectangle<int> band)
        {
            // The clipped image counts from its own corner, so the box is moved back by the band's
            // origin to be comparable with positions in the whole picture.
            return q85test::boxDifferingFrom (image.getClippedImage (band), juce::Colour (PhosphorTheme::baseArgb))
                .translated (band.getX(), band.getY());
        }

        /** The thin band around the dashed rule under the top strip, at 80 units, in pixels:
            the strip above it and the controls below it draw elsewhere. */
        static juce::Rectangle<int> ruleBand (int width)
        {
            // At 780 wide 80 units round to row 89, so the band covers rows 87 to 91; at 410 it
            // covers 45 to 49.
            const float s = (float) width / 700.0f;
            return { 0, (int) std::lround (80 * s) - 2, width, 5 };
        }

        // Compares each colour channel on its own and ignores alpha; the tolerance of 1 absorbs
        // rounding when translucent colours are blended.
        static bool near (juce::uint32 argb, juce::Colour expected, int tolerance = 1)
        {
            const juce::Colour actual (argb);
            return std::abs (actual.getRed() - expected.getRed()) <= tolerance
                && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
        }
    };
}

TEST_F (EditorSnapshotTest, FreshEditorWithHelpLinesOff)
{
    openEditor();
    const auto image = paintAndSave ("fresh-help-off");
    // The size is asserted because the positions below are worked out for a picture 780 wide and
    // 577 high.
    ASSERT_EQ (image.getWidth(), 780);
    ASSERT_EQ (image.getHeight(), 577);
    EXPECT_TRUE (q85test::pixelIs (image, 5, 5, PhosphorTheme::baseArgb));

    // The rule under the top strip and the two rules of the help strip.
    const float s = 780.0f / 700.0f;
    const auto rule = drawnIn (image, ruleBand (780));
    EXPECT_NEAR (rule.getX(), 16 * s, 1.5f);
    EXPECT_NEAR (rule.getRight(), 684 * s, 1.5f);
    EXPECT_NEAR (rule.getCentreY(), 80 * s, 1.5f);
    // Below the utility row (which ends at 476 units) and left of the corner resizer.
    const auto stripRules = drawnIn (image, { 0, (int) std::ceil (476 * s), 740, 577 - (int) std::ceil (476 * s) });
    // With help lines off the strip holds no text, so the box spans just the two rules: its top is
    // the upper one at 480 units (about 534.9 pixels), its bottom the lower one at 484 (about
    // 539.3).
    EXPECT_NEAR (stripRules.getY(), (476 + 4) * s, 1.5f);
    EXPECT_NEAR (stripRules.getBottom(), (476 + 8) * s, 1.5f);
}

TEST_F (EditorSnapshotTest, IntroLineAndAHeldMessage)
{
    openEditor();
    editor->toggleHelpLines();
    const auto intro = paintAndSave ("intro-line");
    const float s = 780.0f / 700.0f;
    // Starts at 488 units, below both rules of the strip, so that only the text is measured: rows
    // 543 to 570.
    const juce::Rectangle<int> textBand (0, (int) ((476 + 12) * s), 780, (int) (26 * s));
    const auto introText = drawnIn (intro, textBand);
    EXPECT_NEAR (introText.getX(), (int) (40 * s), 2.0f);
    EXPECT_FALSE (introText.isEmpty());

    const auto message = "A/B - copied A over B; both slots now match.";
    editor->showMessage (message, 4000);
    // The intro line is already showing, so the message has to fade in over it: 10 ticks out and
    // 18 in make 28. The test's clock stands still meanwhile, so the 4000 ms hold can't run out.
    for (int i = 0; i < 28; ++i)
        editor->getTooltipStrip().timerCallback();
    ASSERT_EQ (editor->getTooltipStrip().getShown(), message);
    const auto held = paintAndSave ("held-message");
    EXPECT_GT (drawnIn (held, textBand).getWidth(), introText.getWidth() - 40);
    // The width alone would also pass with the intro line still showing; differing pixels prove
    // that the text changed.
    EXPECT_GT (q85test::countDifferingPixels (held, intro), 0);
}

TEST_F (EditorSnapshotTest, TheMenuOpenOnBothPages)
{
    PluginProcessor::tooltipsEnabled = 1;
    openEditor();
    std::vector<InlineMenu::Page> pages {
        { Item (1, "About", true, false, "Shows the version of Q85 Tarv."),
          Item (-101, "Manuals", true, false, "Lists the user guides."),
          Item::separator(),
          Item (17, "Tooltip is ON", true, true, "Shows a help line for the part under the mouse."),
          Item (14, "Open Preset Folder", false) },
        { Item (-100, juce::String::fromUTF8 ("\xe2\x80\xb9  Back"), true, false, "Shows the first page again."),
          Item::header ("Manuals"),
          Item (4, "Quick Guides"),
          Item::separator(),
          Item (8, "EN - Dark") },
    };
    editor->showInlineMenuPages (editor->getTopStrip(), { 655, 36 }, std::move (pages), [] (int) {});
    auto& menu = editor->getInlineMenu();
    // Highlighting a row is also what requests its help line, which the ticks below then fade in.
    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));   // "About" highlighted
    for (int i = 0; i < 28; ++i)
        editor->getTooltipStrip().timerCallback();   // the row's help line faded in

    const auto first = paintAndSave ("menu-page-0");
    EXPECT_EQ (editor->getTooltipStrip().getRequested(), "Shows the version of Q85 Tarv.");

    const auto& palette = editor->getPalette();
    const auto bounds = menu.getBounds();
    const auto menuFill = juce::Colour (PhosphorTheme::baseArgb).overlaidWith (palette[6]);
    // Rows are 22 pixels high and start 4 below the menu's top, so 4 + 11 is the middle of the
    // highlighted first row and 4 + 22 + 11 that of the second, which must show the bare menu
    // fill.
    EXPECT_TRUE (near (q85test::argbAt (first, bounds.getX() + 5, bounds.getY() + 4 + 11), menuFill.overlaidWith (palette[56])));
    EXPECT_TRUE (near (q85test::argbAt (first, bounds.getRight() - 30, bounds.getY() + 4 + 22 + 11), menuFill));

    // Moves the highlight from "About" to "Manuals", the row that Return opens as page 1.
    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // into "Manuals"
    ASSERT_EQ (menu.getPage(), 1);
    paintAndSave ("menu-page-1");
}

TEST_F (EditorSnapshotTest, AtTheLeastTheDefaultAndTwiceTheDefaultWidth)
{
    openEditor();
    for (const int width : { 410, 780, 1560 })
    {
        // The height follows the default 780 x 577 shape: 410 gives 303 and 1560 gives 1154.
        editor->setSize (width, (int) std::nearbyint (width * 577.0 / 780.0));
        const auto image = paintAndSave ("width-" + juce::String (width));
        const float s = (float) width / 700.0f;
        const auto rule = drawnIn (image, ruleBand (width));
        EXPECT_NEAR (rule.getCentreY(), 80 * s, 1.5f) << width;
        EXPECT_NEAR (rule.getRight(), 684 * s, 1.5f) << width;
    }
}

TEST_F (EditorSnapshotTest, IntensityZeroAndOneHundred)
{
    PluginProcessor::tooltipsEnabled = 1;
    juce::uint32 ruleColour[2] {};
    for (const int intensity : { 0, 100 })
    {
        // Set before the editor is built, so each pass paints a new editor that starts with this
        // intensity on the same processor.
        processor->setExtraValue ((double) intensity, q85p::ids::intensity, q85p::ids::extraTag);
        openEditor();
        editor->setHelpLine ({});
        const auto image = paintAndSave ("intensity-" + juce::String (intensity));
        const auto rule = drawnIn (image, ruleBand (780));
        ruleColour[intensity == 0 ? 0 : 1] = q85test::argbAt (image, rule.getX(), rule.getY());
    }
    // Only a difference is required, so the test holds whatever the two colours are.
    EXPECT_NE (ruleColour[0], ruleColour[1]);
}
