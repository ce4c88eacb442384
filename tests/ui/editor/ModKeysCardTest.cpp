// The mouse-and-keys card: its texts and legend, the font it picks for the space it has, its
// picture, and closing on any click.

#include "OverlayProbes.h"
#include "support/UiTest.h"
#include "ui/editor/ModKeysCard.h"
#include "ui/theme/Palette.h"

#include <cmath>

namespace
{
    using Card = ModKeysCard;
    using Piece = ModKeysCard::Piece;
    using Label = ModKeysCard::Label;

    const auto times = juce::String::fromUTF8 ("\xc3\x97");
    const Piece glyph { {}, true };

    const juce::Rectangle<int> editorArea { 0, 0, 780, 577 };

    juce::String describe (const Label& label)
    {
        juce::String text;
        for (const auto& piece : label)
            text << (piece.clickGlyph ? juce::String ("[click]") : piece.text);
        return text;
    }

    int rowHeightAt (float size) { return (int) std::ceil (1.4f * size); }
    constexpr int titleHeight = 20;   // ceil (1.6 x 12)

    class ModKeysCardTest : public q85test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            q85p::sharedPalette() = Palette();
            card.setContent (buildModKeysContent());
        }

        static Card::Content singleGroup (std::vector<Card::Row> rows)
        {
            return { { { "X", std::move (rows) } }, {} };
        }

        juce::Image paintCard (float scale = 1.0f)
        {
            card.setSize (card.getCardSize().getWidth(), card.getCardSize().getHeight());
            return q85test::paintComponent (card, scale, background);
        }

        const juce::Colour background { 0xff000000 };
        Card card;
    };
}

TEST_F (ModKeysCardTest, ContentListsTheThreeControls)
{
    const auto content = buildModKeysContent();
    struct Expected { const char* group; int modifiers, gesture; const char* qualifier; const char* action; };
    const Expected rows[] = {
        { "DRIVE", 1, 0, "", "TRIM holds the level" },
        { "DRIVE", 8, 0, "", "Fine adjust" },
        { "DRIVE", 0, 4, "and drag", "Fine adjust" },
        { "DRIVE", 1, 1, "with Up or Down", "Steps of 0.1 dB" },
        { "DRIVE", 0, 3, "", "Back to the default" },
        { "TRIM", 8, 0, "", "Fine adjust" },
        { "TRIM", 0, 4, "and drag", "Fine adjust" },
        { "TRIM", 0, 3, "", "Back to the default" },
        { "TRIM", 0, 2, "on its value", "Type it" },
        { "INTENSITY", 8, 0, "", "Fine adjust" },
        { "INTENSITY", 0, 4, "and drag", "Fine adjust" },
        { "INTENSITY", 0, 3, "", "Back to the default" },
    };
    size_t next = 0;
    for (const auto& group : content.groups)
        for (const auto& row : group.rows)
        {
            ASSERT_LT (next, std::size (rows));
            const auto& e = rows[next++];
            EXPECT_EQ (group.title, e.group) << next;
            EXPECT_EQ (row.modifiers, e.modifiers) << next;
            EXPECT_EQ (row.gesture, e.gesture) << next;
            EXPECT_EQ (row.qualifier, e.qualifier) << next;
            EXPECT_EQ (row.action, e.action) << next;
        }
    EXPECT_EQ (next, std::size (rows));
    EXPECT_EQ (content.groups.size(), 3u);
    EXPECT_TRUE (content.footer.isEmpty());
}

TEST_F (ModKeysCardTest, LeftColumnNamesModifiersGestureAndQualifier)
{
    struct Case { Card::Row row; Label expected; };
    const Case cases[] = {
        { { 1, 0, {}, {} }, { { "Shift Drag" } } },
        { { 8, 0, {}, {} }, { { "Ctrl Drag" } } },
        { { 2, 0, {}, {} }, { { "Ctrl Drag" } } },
        { { 1 | 2 | 4 | 8, 0, {}, {} }, { { "Shift Ctrl Alt Ctrl Drag" } } },
        { { 1, 1, "with Up or Down", {} }, { { "Shift held with Up or Down" } } },
        { { 0, 2, "on its value", {} }, { { "L" }, glyph, { " on its value" } } },
        { { 0, 3, {}, {} }, { { "L" }, glyph, { times + "2" } } },
        { { 4, 3, {}, {} }, { { "Alt L" }, glyph, { times + "2" } } },
        { { 0, 4, "and drag", {} }, { { "R" }, glyph, { " and drag" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (Card::leftColumnLabel (c.row)), describe (c.expected)) << describe (c.expected);
}

TEST_F (ModKeysCardTest, LegendHasAnEntryForEachClickTheRowsUse)
{
    const Label left { { "L" }, glyph, { " Left click" } };
    const Label right { { "R" }, glyph, { " Right click" } };
    const Label twice { { times + "2 Twice" } };

    struct Case { const char* what; std::vector<int> gestures; std::vector<Label> legend; };
    const Case cases[] = {
        { "the card's content", { 0, 4, 1, 3, 2 }, { left, right, twice } },
        { "no right click", { 0, 2, 3 }, { left, twice } },
        { "a single click", { 2 }, { left } },
        { "twice alone names the left click too", { 3 }, { left, twice } },
        { "right click only", { 4, 0 }, { right } },
        { "no clicks", { 0, 1 }, {} },
    };
    for (const auto& c : cases)
    {
        std::vector<Card::Row> rows;
        for (const auto gesture : c.gestures)
            rows.push_back ({ 0, gesture, {}, "a" });
        const auto legend = Card::legendEntries (singleGroup (rows).groups);
        ASSERT_EQ (legend.size(), c.legend.size()) << c.what;
        for (size_t i = 0; i < legend.size(); ++i)
            EXPECT_EQ (describe (legend[i]), describe (c.legend[i])) << c.what;
    }
    EXPECT_EQ (Card::legendEntries (buildModKeysContent().groups).size(), 3u);
}

TEST_F (ModKeysCardTest, LargeEditorsTakeTheLargestFont)
{
    // With the display face the 14.4 card is 766 units wide: it needs 16 pixels of margin on
    // top, which an editor wider than its 780 design units gives.
    for (const float scale : { 1.5f, 4.0f })
    {
        const auto size = card.measure (editorArea, scale);
        EXPECT_FLOAT_EQ (card.getFontSize(), 14.4f) << scale;
        EXPECT_EQ (size, card.getCardSize());
        EXPECT_EQ (size.getWidth(), 766);
        EXPECT_EQ (card.getLegendLines(), (std::vector<std::vector<int>> { { 0, 1, 2 } }));
        // Five DRIVE rows, the titles, the margins, half a row and the legend's row.
        const auto row = rowHeightAt (14.4f);
        EXPECT_EQ (size.getHeight(), 5 * row + titleHeight + 28 + row / 2 + row) << scale;
    }

    // At the design size it is a tenth smaller and keeps its 8 pixels clear on each side.
    const auto designSize = card.measure (editorArea, 1.0f);
    EXPECT_FLOAT_EQ (card.getFontSize(), 14.3f);
    EXPECT_LE (designSize.getWidth(), 780 - 16);
}

TEST_F (ModKeysCardTest, SmallerAreasStepTheFontDownByTenthsToTwelve)
{
    const auto full = card.measure ({ 100000, 100000 }, 1.0f);
    ASSERT_FLOAT_EQ (card.getFontSize(), 14.4f);

    // Exactly the card plus the margin still fits; a unit less steps down a tenth at a time
    // while the card is too wide.
    struct Case { int width, height; float size; };
    const Case fits[] = {
        { full.getWidth() + 16, full.getHeight() + 16, 14.4f },
        { full.getWidth() + 16, 577, 14.4f },
    };
    for (const auto& c : fits)
    {
        card.measure ({ c.width, c.height }, 1.0f);
        EXPECT_FLOAT_EQ (card.getFontSize(), c.size) << c.width << " x " << c.height;
    }

    // Narrower areas: smaller fonts, a tenth at a time, the card always within the area.
    auto previous = 14.4f;
    for (const auto shrink : { 1, 10, 40, 100 })
    {
        const juce::Rectangle<int> area (full.getWidth() + 16 - shrink, 577);
        const auto size = card.measure (area, 1.0f);
        const auto chosen = card.getFontSize();
        EXPECT_LT (chosen, previous) << shrink;
        EXPECT_GE (chosen, 12.0f) << shrink;
        EXPECT_FLOAT_EQ (chosen * 10.0f, std::round (chosen * 10.0f)) << "tenths only";
        EXPECT_LE (size.getWidth(), area.getWidth() - 16) << shrink;
        previous = chosen;
    }
    // A card one unit too wide at 14.4 fits at 14.3 (a tenth narrows it by about five units).
    card.measure ({ full.getWidth() + 15, 577 }, 1.0f);
    EXPECT_FLOAT_EQ (card.getFontSize(), 14.3f);

    // The on-screen margin is in pixels: at half scale the same area leaves 32 units less.
    card.measure ({ full.getWidth() + 16, 577 }, 0.5f);
    EXPECT_LT (card.getFontSize(), 14.4f);
    EXPECT_LE (card.getCardSize().getWidth(), full.getWidth() + 16 - 32);
}

TEST_F (ModKeysCardTest, NothingFitsBelowTwelve)
{
    struct Case { int width, height; };
    const Case cases[] = { { 780, 150 }, { 200, 577 }, { 0, 0 }, { 10, 10 } };
    for (const auto& c : cases)
    {
        const auto size = card.measure ({ c.width, c.height }, 1.0f);
        EXPECT_FLOAT_EQ (card.getFontSize(), 12.0f) << c.width << " x " << c.height;
        EXPECT_GT (size.getWidth(), 0);
    }

    // The last resort wraps the legend to the usable width: 200 - 16 - 28 is too narrow for one line.
    card.measure ({ 200, 577 }, 1.0f);
    EXPECT_EQ (card.getLegendLines(), (std::vector<std::vector<int>> { { 0 }, { 1, 2 } }));
    const auto row = rowHeightAt (12.0f);
    EXPECT_EQ (card.getCardSize().getHeight(), 5 * row + titleHeight + 28 + row / 2 + 2 * row);
}

TEST_F (ModKeysCardTest, LegendWrapsOnlyWhenTooWideAtTheNarrowestSplit)
{
    // Narrow columns, a wide legend: the first pass cannot fit any font, the second wraps.
    card.setContent (singleGroup ({ { 0, 2, {}, "a" }, { 0, 3, {}, "b" }, { 0, 4, {}, "c" } }));
    const auto oneLine = card.measure ({ 2000, 2000 }, 1.0f);
    ASSERT_EQ (card.getLegendLines().size(), 1u);
    const auto legendWidth = oneLine.getWidth() - 28;

    card.measure ({ legendWidth + 28 + 16, 2000 }, 1.0f);
    EXPECT_FLOAT_EQ (card.getFontSize(), 14.4f);
    EXPECT_EQ (card.getLegendLines().size(), 1u) << "one line when it fits exactly";

    const auto wrapped = card.measure ({ legendWidth + 28 + 15, 2000 }, 1.0f);
    // A unit narrower: a smaller font with the legend on one line comes before any wrapping.
    EXPECT_LT (card.getFontSize(), 14.4f);
    EXPECT_EQ (card.getLegendLines().size(), 1u);

    // Too narrow for the legend on one line at any font: it wraps at the largest font.
    const auto narrow = juce::roundToInt ((float) legendWidth * 12.0f / 14.4f) - 20 + 28 + 16;
    const auto split = card.measure ({ narrow, 2000 }, 1.0f);
    EXPECT_FLOAT_EQ (card.getFontSize(), 14.4f);
    // "L Left click" alone, then "R Right click  ×2 Twice": the split with the narrowest wider line.
    EXPECT_EQ (card.getLegendLines(), (std::vector<std::vector<int>> { { 0 }, { 1, 2 } }));
    const auto row = rowHeightAt (14.4f);
    EXPECT_EQ (split.getHeight(), 3 * row + titleHeight + 28 + row / 2 + 2 * row);
    EXPECT_LT (split.getWidth(), wrapped.getWidth());

    // One entry never wraps, however narrow.
    card.setContent (singleGroup ({ { 0, 2, {}, "a" } }));
    card.measure ({ 30, 2000 }, 1.0f);
    EXPECT_EQ (card.getLegendLines().size(), 1u);
}

TEST_F (ModKeysCardTest, NoClickRowsNoLegendNorHalfRow)
{
    card.setContent (singleGroup ({ { 1, 0, {}, "a" }, { 8, 1, "with Up", "b" } }));
    const auto size = card.measure (editorArea, 1.0f);
    EXPECT_TRUE (card.getLegendLines().empty());
    EXPECT_EQ (size.getHeight(), 2 * rowHeightAt (14.4f) + titleHeight + 28);

    // A footer brings the half row back, and a row of its own.
    card.setContent ({ singleGroup ({ { 1, 0, {}, "a" } }).groups, "Footer line" });
    const auto withFooter = card.measure (editorArea, 1.0f);
    const auto row = rowHeightAt (14.4f);
    EXPECT_EQ (withFooter.getHeight(), row + titleHeight + 28 + row / 2 + row);
}

TEST_F (ModKeysCardTest, PaintsWithThePaletteOfItsEditor)
{
    card.measure (editorArea, 1.0f);
    const auto image = paintCard();
    const auto row = rowHeightAt (card.getFontSize());
    q85test::saveSnapshot (image, q85test::overlaySnapshots, "mod-keys-card-design-size");
    const auto& palette = q85p::sharedPalette();
    const auto w = image.getWidth(), h = image.getHeight();

    // Outline along the edge, the background inside the margin, nothing outside the rounded corners.
    EXPECT_TRUE (q85test::pixelIs (image, w / 2, 0, palette[69].getARGB()));
    EXPECT_TRUE (q85test::pixelIs (image, 0, h / 2, palette[69].getARGB()));
    EXPECT_TRUE (q85test::pixelIs (image, w / 2, 5, palette[6].getARGB()));
    EXPECT_TRUE (q85test::pixelIs (image, 0, 0, background.getARGB()));

    // Titles and the legend in entry 24, the rows in entry 23.
    const juce::Rectangle<int> titles (14, 14, w - 28, titleHeight);
    const juce::Rectangle<int> rows (14, 14 + titleHeight, w - 28, 5 * row);
    const juce::Rectangle<int> legend (14, rows.getBottom() + row / 2, w - 28, row);
    EXPECT_GT (q85test::countPixels (image, titles, palette[24].getARGB()), 20);
    EXPECT_EQ (q85test::countPixels (image, titles, palette[23].getARGB()), 0);
    EXPECT_GT (q85test::countPixels (image, rows, palette[23].getARGB()), 200);
    EXPECT_GT (q85test::countPixels (image, legend, palette[24].getARGB()), 20);
    EXPECT_EQ (q85test::countPixels (image, legend, palette[23].getARGB()), 0);
    EXPECT_EQ (h, legend.getBottom() + 14);

    // Two rules between the three columns, above the titles' letters: each as tall as the
    // titles plus the rows of the column right of it (TRIM 4, INTENSITY 3).
    std::vector<int> ruleXs;
    for (int x = 14; x < w - 14; ++x)
        if (q85test::argbAt (image, x, 15) != palette[6].getARGB() && (ruleXs.empty() || ruleXs.back() < x - 1))
            ruleXs.push_back (x);
    ASSERT_EQ (ruleXs.size(), 2u);
    const auto paintedAt = [&] (int x, int y) {
        return q85test::argbAt (image, x, y) != palette[6].getARGB() || q85test::argbAt (image, x + 1, y) != palette[6].getARGB();
    };
    for (const auto& [x, rowsRight] : { std::pair (ruleXs[0], 4), std::pair (ruleXs[1], 3) })
    {
        EXPECT_TRUE (paintedAt (x, 14 + titleHeight + rowsRight * row - 2)) << x;
        EXPECT_FALSE (paintedAt (x, 14 + titleHeight + rowsRight * row + 2)) << x;
    }
}

TEST_F (ModKeysCardTest, PaintsTheCardAtTheMinimumEditorSize)
{
    // The smallest editor, 410 wide, draws the card at its scale.
    const auto scale = 410.0f / 780.0f;
    card.measure (editorArea, scale);
    EXPECT_GE (card.getFontSize(), 12.0f);
    EXPECT_LE ((float) card.getCardSize().getWidth() * scale, 410.0f - 16.0f);
    q85test::saveSnapshot (paintCard (scale), q85test::overlaySnapshots, "mod-keys-card-minimum-editor");

    card.measure ({ 200, 577 }, 1.0f);
    q85test::saveSnapshot (paintCard (2.0f), q85test::overlaySnapshots, "mod-keys-card-12.0-wrapped-x2");
}

TEST_F (ModKeysCardTest, ClickGlyphIsAPointerWithTwoWaves)
{
    // Drawn large in white: a 40 unit box for a 42 unit font.
    const float fontHeight = 42.0f;
    const juce::Rectangle<float> box (10.0f, 10.0f, 40.0f, 40.0f);
    const auto image = q85test::paintPicture (60, 60, 1.0f, background, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        q85p::drawClickGlyph (g, box, fontHeight);
    });
    q85test::saveSnapshot (image, q85test::overlaySnapshots, "click-glyph");

    const auto stroke = 0.085f * fontHeight;
    const auto inner = box.reduced (stroke / 2.0f);
    const auto at = [&] (float fx, float fy) { return juce::Point<float> (inner.getX() + fx * inner.getWidth(), inner.getY() + fy * inner.getHeight()); };
    const auto tip = at (0.36f, 0.26f);
    const auto onWave = [&] (float radius, float angle) {
        return juce::Point<float> (tip.x + radius * inner.getWidth() * std::sin (angle),
                                   tip.y - radius * inner.getHeight() * std::cos (angle)).toInt();
    };
    const auto white = 0xffffffffu, black = background.getARGB();
    const auto pi = juce::MathConstants<float>::pi;

    struct Case { const char* what; juce::Point<int> p; juce::uint32 argb; };
    const Case cases[] = {
        { "inside the pointer", at (0.45f, 0.70f).toInt(), white },
        { "left of the pointer's shaft", at (0.25f, 0.70f).toInt(), black },
        { "right of its tail", at (0.85f, 0.92f).toInt(), black },
        { "on the inner wave", onWave (0.19f, -0.25f * pi), white },
        { "on the outer wave", onWave (0.34f, -0.25f * pi), white },
        { "between the waves", onWave (0.265f, -0.25f * pi), black },
        { "no wave right of twelve", onWave (0.34f, 0.25f * pi), black },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (q85test::pixelIs (image, c.p.x, c.p.y, c.argb)) << c.what;
}

TEST_F (ModKeysCardTest, AnyClickClosesCardAndBackdrop)
{
    struct Case { const char* what; std::function<void()> press; };
    const Case cases[] = {
        { "on the card", [this] { card.mouseDown (q85test::mouseEventAt (card, { 20.0f, 20.0f })); } },
        { "on the card, right button",
          [this] { card.mouseDown (q85test::mouseEventAt (card, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier)); } },
        { "on the backdrop", [this] { card.backdrop.mouseDown (q85test::mouseEventAt (card.backdrop, { 700.0f, 500.0f })); } },
    };
    for (const auto& c : cases)
    {
        card.setVisible (true);
        card.backdrop.setVisible (true);
        c.press();
        EXPECT_FALSE (card.isVisible()) << c.what;
        EXPECT_FALSE (card.backdrop.isVisible()) << c.what;
    }
}
