/*
 * Lays out and paints a card of mouse and key gestures: one column for each group, then a legend
 * of the click symbols and an optional footer. setContent() stores the content, measure() calls
 * layOut() at falling font sizes until the card fits, and paint() draws from the columns, legend
 * and row heights that the last layOut() left behind. A Label is a run of text pieces and click
 * glyphs; labelWidth() and drawLabel() must advance by the same amounts, or drawn text drifts out
 * of its column. buildModKeysContent() composes the content for DRIVE, TRIM and INTENSITY.
 */
#include "ui/editor/ModKeysCard.h"

#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The card's words.
    const juce::String driveTitle = "DRIVE", trimTitle = "TRIM", intensityTitle = "INTENSITY";
    const juce::String trimHoldsLevel = "TRIM holds the level";
    const juce::String fineAdjust = "Fine adjust";
    const juce::String tenthDecibelSteps = "Steps of 0.1 dB";
    const juce::String backToDefault = "Back to the default";
    const juce::String typeIt = "Type it";
    const juce::String andDrag = "and drag";
    const juce::String withUpOrDown = "with Up or Down";
    const juce::String onItsValue = "on its value";

    // Modifier bits 1, 2, 4, 8 by name, in that order.
    const juce::String modifierNames[] = { "Shift", "Ctrl", "Alt", "Ctrl" };
    const juce::String dragText = "Drag", heldText = "held", leftLetter = "L", rightLetter = "R";
    // Two literals, because a 2 directly after \x97 would be read as part of the hex escape.
    const juce::String twiceMark = juce::String::fromUTF8 ("\xc3\x97" "2");   // "×2"
    const juce::String leftClickName = "Left click", rightClickName = "Right click", twiceName = "Twice";

    // The click glyph, in font heights: the gap after its letter and the side of its square.
    constexpr float glyphGap = 0.15f, glyphSide = 0.95f;
    // Factors on the font height, rounded up to whole units in layOut(): a row font of 14.4 gives
    // 1.4 * 14.4 = 20.16, so rows of 21.
    constexpr float rowHeightFactor = 1.4f, titleHeightFactor = 1.6f;
    constexpr float legendEntryGap = 1.2f;   // font heights between legend entries
    constexpr float cornerSize = 6.0f, outlineInset = 0.7f, outlineThickness = 1.4f;

    // Palette entries.
    constexpr int backgroundEntry = 6, outlineEntry = 69, titleEntry = 24, textEntry = 23, ruleEntry = 70,
                  legendEntry = 24;

    // Joins text to a text piece at the end of the label, so neighbouring words are measured and
    // drawn as one string. After a glyph, or in an empty label, it opens a new piece.
    void appendText (ModKeysCard::Label& label, const juce::String& text)
    {
        if (! label.empty() && ! label.back().clickGlyph)
            label.back().text += text;
        else
            label.push_back ({ text, false });
    }

    void appendGlyph (ModKeysCard::Label& label)
    {
        label.push_back ({ {}, true });
    }

    // A letter with the click glyph after it.
    ModKeysCard::Label clickSymbol (const juce::String& letter)
    {
        ModKeysCard::Label label;
        appendText (label, letter);
        appendGlyph (label);
        return label;
    }

    // Three pieces: the letter, the glyph, then the mark, which can't join the letter because the
    // glyph lies between them.
    ModKeysCard::Label twiceSymbol()
    {
        auto label = clickSymbol (leftLetter);
        appendText (label, twiceMark);
        return label;
    }

    // An unknown gesture gives an empty label, which appendPart() skips together with its space.
    ModKeysCard::Label gestureLabel (int gesture)
    {
        switch (gesture)
        {
            case ModKeysCard::drag:           return { { dragText } };
            case ModKeysCard::held:           return { { heldText } };
            case ModKeysCard::leftClick:      return clickSymbol (leftLetter);
            case ModKeysCard::leftClickTwice: return twiceSymbol();
            case ModKeysCard::rightClick:     return clickSymbol (rightLetter);
            default:                          return {};
        }
    }

    // Parts a space apart.
    void appendPart (ModKeysCard::Label& label, const ModKeysCard::Label& part)
    {
        // Leaves before the space is added, so an empty part doesn't widen the label.
        if (part.empty())
            return;
        if (! label.empty())
            appendText (label, " ");
        // Example: a right click with the qualifier "and drag" becomes "R", a glyph and " and
        // drag", the space having opened the third piece.
        for (const auto& piece : part)
            piece.clickGlyph ? appendGlyph (label) : appendText (label, piece.text);
    }

    bool anyRow (const std::vector<ModKeysCard::Group>& groups, std::initializer_list<int> gestures)
    {
        for (const auto& group : groups)
            for (const auto& row : group.rows)
                if (std::find (gestures.begin(), gestures.end(), row.gesture) != gestures.end())
                    return true;
        return false;
    }
}

//==============================================================================
ModKeysCard::Label ModKeysCard::leftColumnLabel (const Row& row)
{
    Label label;
    // Names follow the bit order, whatever the gesture: modifiers of 5 (bits 1 and 4) read "Shift
    // Alt". Gesture and qualifier come after them.
    for (int bit = 0; bit < 4; ++bit)
        if ((row.modifiers & (1 << bit)) != 0)
            appendPart (label, { { modifierNames[bit] } });
    appendPart (label, gestureLabel (row.gesture));
    if (row.qualifier.isNotEmpty())
        appendPart (label, { { row.qualifier } });
    return label;
}

std::vector<ModKeysCard::Label> ModKeysCard::legendEntries (const std::vector<Group>& groups)
{
    std::vector<Label> entries;
    // Takes the symbol by value, since the name is appended to it before it moves into the list.
    const auto addEntry = [&entries] (Label symbol, const juce::String& name) {
        appendPart (symbol, { { name } });
        entries.push_back (std::move (symbol));
    };
    // A double click counts here too, because its symbol also uses the left-click letter and
    // glyph. The mark for twice gets an entry of its own further down.
    if (anyRow (groups, { leftClick, leftClickTwice }))
        addEntry (clickSymbol (leftLetter), leftClickName);
    if (anyRow (groups, { rightClick }))
        addEntry (clickSymbol (rightLetter), rightClickName);
    if (anyRow (groups, { leftClickTwice }))
        addEntry ({ { twiceMark } }, twiceName);
    return entries;
}

//==============================================================================
void ModKeysCard::Backdrop::mouseDown (const juce::MouseEvent&)
{
    if (onMouseDown)
        onMouseDown();
}

ModKeysCard::ModKeysCard()
{
    backdrop.onMouseDown = [this] { close(); };
}

ModKeysCard::~ModKeysCard() = default;

// Only marks the layout as stale. paint() redoes it at the last font size, but the component's
// bounds stay as they were, so content of another size needs measure() and new bounds from the
// owner.
void ModKeysCard::setContent (Content content)
{
    groups = std::move (content.groups);
    footer = std::move (content.footer);
    layoutStale = true;
    repaint();
}

// Built from fontSize at each call, so layOut() must set fontSize before it measures anything.
juce::Font ModKeysCard::rowFont() const
{
    return juce::Font (fontSize);   // the default sans-serif face: the display face
}

// Keeps its height while measure() shrinks the row font, so the titles don't get smaller with the
// rows.
juce::Font ModKeysCard::titleFont()
{
    return juce::Font (titleFontHeight);
}

float ModKeysCard::labelWidth (const Label& label) const
{
    const auto font = rowFont();
    float width = 0.0f;
    // A glyph takes its gap and its side: (0.15 + 0.95) * 14.4 = 15.84 units at a font height of
    // 14.4.
    for (const auto& piece : label)
        width += piece.clickGlyph ? (glyphGap + glyphSide) * font.getHeight() : font.getStringWidthFloat (piece.text);
    return width;
}

// Measures the entries from first up to, but not including, end. Three entries have two gaps
// between them; the max with 0 stops an empty range from giving a negative width.
float ModKeysCard::legendLineWidth (int first, int end) const
{
    float width = 0.0f;
    for (int i = first; i < end; ++i)
        width += labelWidth (legend[(size_t) i]);
    return width + (float) std::max (0, end - first - 1) * legendEntryGap * rowFont().getHeight();
}

// Computes everything paint() needs for one font size: column widths and positions, the legend's
// break and the card's size. It doesn't touch the component's bounds, so measure() can call it
// repeatedly while trying sizes.
void ModKeysCard::layOut (float size, float legendWidthLimit)
{
    fontSize = size;
    legendMaxWidth = legendWidthLimit;
    const auto font = rowFont();
    rowHeight = (int) std::ceil (rowHeightFactor * font.getHeight());
    titleHeight = (int) std::ceil (titleHeightFactor * titleFont().getHeight());

    columns.clear();
    float columnsTotal = 0.0f;
    size_t mostRows = 0;
    for (const auto& group : groups)
    {
        Column column;
        for (const auto& row : group.rows)
        {
            column.labels.push_back (leftColumnLabel (row));
            column.labelWidth = std::max (column.labelWidth, labelWidth (column.labels.back()));
            column.actionWidth = std::max (column.actionWidth, font.getStringWidthFloat (row.action));
        }
        // A long title can be the widest part of a column. Otherwise the width is the widest
        // label, the gap and the widest action, so the actions of a column start at one x.
        column.width = std::max (titleFont().getStringWidthFloat (group.title),
                                 (float) labelGap + column.labelWidth + column.actionWidth);
        columnsTotal += column.width;
        mostRows = std::max (mostRows, group.rows.size());
        columns.push_back (std::move (column));
    }
    // The guard matters without groups: the gap count would be -1 and the total width negative.
    if (! columns.empty())
        columnsTotal += (float) (columnGap * ((int) columns.size() - 1));

    // The legend wraps only when it is too wide and has two entries to share out; it breaks
    // where the wider of its two lines is narrowest (the first such place on ties).
    legend = legendEntries (groups);
    const auto numEntries = (int) legend.size();
    legendSplit = 0;
    float legendWidth = legendLineWidth (0, numEntries);
    if (legendWidth > legendMaxWidth && numEntries >= 2)
    {
        for (int split = 1; split < numEntries; ++split)
        {
            // Example: entries 100, 110 and 60 wide with gaps of 17. Breaking after the first
            // gives lines of 100 and 187, after the second 227 and 60, so the break comes after
            // the first.
            const auto wider = std::max (legendLineWidth (0, split), legendLineWidth (split, numEntries));
            if (legendSplit == 0 || wider < legendWidth)
            {
                legendSplit = split;
                legendWidth = wider;
            }
        }
    }

    const auto footerWidth = footer.isEmpty() ? 0.0f : font.getStringWidthFloat (footer);
    const auto contentWidth = std::max ({ legend.empty() ? 0.0f : legendWidth, columnsTotal, footerWidth });
    cardWidth = (int) std::ceil (contentWidth) + 2 * margin;

    const int legendLines = legend.empty() ? 0 : (legendSplit > 0 ? 2 : 1);
    // The tallest column sets the height for the rows. With rows of 21 units, a group of five and
    // a one-line legend, that is 105 for the rows, 10 for the half-row gap and 21 for the legend,
    // plus the title and both margins.
    cardHeight = (int) mostRows * rowHeight + titleHeight + 2 * margin;
    if (legendLines > 0 || footer.isNotEmpty())
        cardHeight += rowHeight / 2;
    cardHeight += legendLines * rowHeight + (footer.isNotEmpty() ? rowHeight : 0);

    // Centres the columns as a block when the legend or the footer is wider than they are.
    auto left = (float) margin + (contentWidth - columnsTotal) / 2.0f;
    for (auto& column : columns)
    {
        column.left = left;
        left += column.width + (float) columnGap;
    }
    layoutStale = false;
}

std::vector<std::vector<int>> ModKeysCard::getLegendLines() const
{
    std::vector<std::vector<int>> lines;
    const auto numEntries = (int) legend.size();
    // Without a break the first range takes the whole legend and the second is empty; with three
    // entries and a break at 1 the lines are {0} and {1, 2}. Empty ranges are dropped, so a
    // returned line has at least one index.
    for (const auto& [first, end] : { std::pair (0, legendSplit > 0 ? legendSplit : numEntries),
                                     std::pair (legendSplit > 0 ? legendSplit : numEntries, numEntries) })
    {
        if (first == end)
            continue;
        lines.emplace_back();
        for (int i = first; i < end; ++i)
            lines.back().push_back (i);
    }
    return lines;
}

juce::Rectangle<int> ModKeysCard::measure (juce::Rectangle<int> available, float scale)
{
    // The on-screen margin is in pixels, the card in card units.
    if (! (scale > 0.0f))
        scale = 1.0f;
    // Dividing by the scale turns the pixel margin into card units: at scale 2 it costs half as
    // many units. The max with 0 covers a space smaller than the margin.
    const auto usableWidth = std::max (0.0f, (float) available.getWidth() - (float) screenMargin / scale);
    const auto usableHeight = std::max (0.0f, (float) available.getHeight() - (float) screenMargin / scale);
    // Captures by reference, so it compares the card size from the latest layOut() call.
    const auto fits = [&] { return (float) cardWidth <= usableWidth && (float) cardHeight <= usableHeight; };

    // Sizes run from 14.4 down to 12.0 in steps of 0.1, counted in whole tenths so that no
    // rounding error builds up. The first pass has a limit too large to wrap the legend; only when
    // no size fits does the second allow a break. A smaller font with a one-line legend therefore
    // wins over a larger one with two lines.
    constexpr int largestTenths = 144, smallestTenths = 120;
    const auto wrappingLimit = usableWidth - (float) (2 * margin);
    for (const auto legendLimit : { 1.0e9f, wrappingLimit })
        for (int tenths = largestTenths; tenths >= smallestTenths; --tenths)
        {
            // The call that fits is also the last one made, so paint() finds the layout that
            // belongs to the returned size.
            layOut ((float) tenths / 10.0f, legendLimit);
            if (fits())
                return getCardSize();
        }

    // Nothing fitted: the smallest font is laid out anyway, and the returned card may be larger
    // than the space.
    layOut (smallestFontSize, wrappingLimit);
    return getCardSize();
}

void ModKeysCard::close()
{
    // Content and layout stay, so the card can be shown again without a new setContent().
    setVisible (false);
    backdrop.setVisible (false);
}

void ModKeysCard::mouseDown (const juce::MouseEvent&)
{
    // A click on the card closes it just as one on the backdrop does.
    close();
}

//==============================================================================
float ModKeysCard::baselineInBand (float bandTop) const
{
    const auto font = rowFont();
    // Centres the font's height in the row band, then goes down by the ascent: a height of 14.4 in
    // a band of 21 leaves 3.3 above the text.
    return bandTop + ((float) rowHeight - font.getHeight()) / 2.0f + font.getAscent();
}

// Uses the font only for measuring. The caller must have set the row font and the colour on the
// graphics context beforehand.
void ModKeysCard::drawLabel (juce::Graphics& g, const Label& label, float x, float baseline) const
{
    const auto font = rowFont();
    const auto height = font.getHeight();
    for (const auto& piece : label)
    {
        if (piece.clickGlyph)
        {
            const auto side = glyphSide * height;
            // The box stands on the baseline, so the glyph lines up with the foot of the letters.
            q85p::drawClickGlyph (g, { x + glyphGap * height, baseline - side, side, side }, height);
            x += (glyphGap + glyphSide) * height;
        }
        else
        {
            // Only the drawing position is rounded to whole units. x itself stays a float, so the
            // rounding doesn't add up over the pieces.
            g.drawSingleLineText (piece.text, juce::roundToInt (x), juce::roundToInt (baseline));
            x += font.getStringWidthFloat (piece.text);
        }
    }
}

void ModKeysCard::paint (juce::Graphics& g)
{
    // Has to come before the loops: after setContent() the columns still belong to the old groups,
    // and groups[i] or column.labels[j] could run past the end.
    if (layoutStale)
        layOut (fontSize, legendMaxWidth);

    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette[backgroundEntry]);
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (palette[outlineEntry]);
    g.drawRoundedRectangle (bounds.reduced (outlineInset), cornerSize, outlineThickness);

    const auto top = (float) margin;
    const auto firstRowTop = top + (float) titleHeight;
    size_t mostRows = 0;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto& column = columns[i];
        const auto& group = groups[i];
        mostRows = std::max (mostRows, group.rows.size());

        g.setColour (palette[titleEntry]);
        g.setFont (titleFont());
        g.drawText (group.title, juce::Rectangle<float> (column.left, top, column.width, (float) titleHeight),
                    juce::Justification::centredLeft, false);

        g.setColour (palette[textEntry]);
        g.setFont (rowFont());
        for (size_t j = 0; j < group.rows.size(); ++j)
        {
            const auto baseline = baselineInBand (firstRowTop + (float) (j * (size_t) rowHeight));
            drawLabel (g, column.labels[j], column.left, baseline);
            g.drawSingleLineText (group.rows[j].action, juce::roundToInt (column.left + column.labelWidth + (float) labelGap),
                                  juce::roundToInt (baseline));
        }

        // The rule stands to the left of each column but the first, labelGap away from it, and is
        // only as tall as that column's title and rows.
        if (i > 0)
        {
            g.setColour (palette[ruleEntry]);
            g.fillRect (juce::Rectangle<float> (column.left - (float) labelGap - 0.5f, top, 1.0f,
                                                (float) titleHeight + (float) (group.rows.size() * (size_t) rowHeight)));
        }
    }

    // Legend and footer under the tallest column, each line centred.
    auto bandTop = firstRowTop + (float) (mostRows * (size_t) rowHeight) + (float) (rowHeight / 2);
    const auto centreX = bounds.getCentreX();
    g.setFont (rowFont());
    g.setColour (palette[legendEntry]);
    const auto entryGap = legendEntryGap * rowFont().getHeight();
    for (const auto& line : getLegendLines())
    {
        // The indices of a line are consecutive, so front and back + 1 give its range.
        auto x = centreX - legendLineWidth (line.front(), line.back() + 1) / 2.0f;
        for (const auto index : line)
        {
            drawLabel (g, legend[(size_t) index], x, baselineInBand (bandTop));
            x += labelWidth (legend[(size_t) index]) + entryGap;
        }
        bandTop += (float) rowHeight;
    }
    // bandTop has moved down one row for each legend line, so the footer lands in the band that
    // layOut() added for it.
    if (footer.isNotEmpty())
    {
        g.setColour (palette[textEntry]);
        g.drawText (footer, juce::Rectangle<float> (0.0f, bandTop, bounds.getWidth(), (float) rowHeight),
                    juce::Justification::centred, false);
    }
}

//==============================================================================
void q85p::drawClickGlyph (juce::Graphics& g, juce::Rectangle<float> box, float fontHeight)
{
    // Never thinner than one unit: a font height of 14.4 gives 1.22, while 10 would give 0.85 and
    // is raised to 1.
    const auto stroke = std::max (0.085f * fontHeight, 1.0f);
    const auto inner = box.reduced (stroke / 2.0f);
    const auto x = inner.getX(), y = inner.getY(), w = inner.getWidth(), h = inner.getHeight();
    // Maps fractions of the inner box to points, so the shape scales with the box.
    const auto at = [&] (float fx, float fy) { return juce::Point<float> (x + fx * w, y + fy * h); };

    juce::Path pointer;
    // The pointer starts at its tip, and the waves below are centred on the same point; moving one
    // means moving the other.
    pointer.startNewSubPath (at (0.36f, 0.26f));
    for (const auto& [fx, fy] : { std::pair (0.36f, 0.98f), std::pair (0.52f, 0.82f), std::pair (0.64f, 1.0f),
                                  std::pair (0.75f, 0.95f), std::pair (0.63f, 0.77f), std::pair (0.86f, 0.75f) })
        pointer.lineTo (at (fx, fy));
    pointer.closeSubPath();
    g.fillPath (pointer);

    // Two click waves round the tip, from a little above nine o'clock to a little before twelve.
    const auto tip = at (0.36f, 0.26f);
    juce::Path waves;
    for (const auto radius : { 0.19f, 0.34f })
        waves.addCentredArc (tip.x, tip.y, radius * w, radius * h, 0.0f,
                             -0.47f * juce::MathConstants<float>::pi, -0.03f * juce::MathConstants<float>::pi, true);
    g.strokePath (waves, juce::PathStrokeType (0.9f * stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
ModKeysCard::Content buildModKeysContent()
{
    using Row = ModKeysCard::Row;
    // Returns a new vector at each call, because TRIM and INTENSITY take it as their own row list
    // and add to it, while DRIVE copies the rows in after its first.
    const auto fineAdjustRows = [] {
        return std::vector<Row> { { ModKeysCard::ctrlKey, ModKeysCard::drag, {}, fineAdjust },
                                  { 0, ModKeysCard::rightClick, andDrag, fineAdjust } };
    };
    const Row backToDefaultRow { 0, ModKeysCard::leftClickTwice, {}, backToDefault };

    ModKeysCard::Group drive { driveTitle, { { ModKeysCard::shift, ModKeysCard::drag, {}, trimHoldsLevel } } };
    for (auto& row : fineAdjustRows())
        drive.rows.push_back (row);
    drive.rows.push_back ({ ModKeysCard::shift, ModKeysCard::held, withUpOrDown, tenthDecibelSteps });
    drive.rows.push_back (backToDefaultRow);

    // Rows appear in the order they are added here, four in this group against five under DRIVE,
    // which therefore sets the card's height.
    ModKeysCard::Group trim { trimTitle, fineAdjustRows() };
    trim.rows.push_back (backToDefaultRow);
    trim.rows.push_back ({ 0, ModKeysCard::leftClick, onItsValue, typeIt });

    ModKeysCard::Group intensity { intensityTitle, fineAdjustRows() };
    intensity.rows.push_back (backToDefaultRow);

    // The order of the groups is the order of the columns from left to right. The empty footer
    // makes layOut() and paint() leave out its line.
    return { { std::move (drive), std::move (trim), std::move (intensity) }, {} };
}
