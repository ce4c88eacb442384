#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The mouse-and-keys reference card the help menu opens over the editor: one column per
    control listing which modifier and gesture does what, with a legend for the mouse glyphs.
    It takes the largest font that lets it fit and closes on any click. Laid out in the editor's
    780 x 577 units and painted with the palette of the editor it is in. Message thread only. */
class ModKeysCard : public juce::Component
{
public:
    /** One line of a column. */
    struct Row
    {
        int modifiers = 0;        // bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Ctrl
        int gesture = 0;          // 0 drag, 1 held, 2 left click, 3 left click twice, 4 right click
        juce::String qualifier;   // words after the gesture ("and drag"); may be empty
        juce::String action;
    };

    struct Group
    {
        juce::String title;
        std::vector<Row> rows;
    };

    struct Content
    {
        std::vector<Group> groups;
        juce::String footer;      // drawn under the legend only when not empty
    };

    /** Gestures and modifier bits of a Row. */
    enum Gesture { drag = 0, held = 1, leftClick = 2, leftClickTwice = 3, rightClick = 4 };
    enum Modifier { shift = 1, ctrl = 2, alt = 4, ctrlKey = 8 };

    /** A piece of a drawn label: a text, or the mouse-click glyph (a square of 0.95 x the font
        height, 0.15 x the font height after the text before it, its bottom on the baseline). */
    struct Piece
    {
        juce::String text;
        bool clickGlyph = false;

        bool operator== (const Piece& other) const { return clickGlyph == other.clickGlyph && text == other.text; }
    };
    using Label = std::vector<Piece>;

    /** A row's left column: its modifiers by name, its gesture, its qualifier, a space apart. */
    static Label leftColumnLabel (const Row& row);

    /** The legend entries the rows need, in the order "Left click", "Right click", "Twice":
        each its symbol, a space and its name. */
    static std::vector<Label> legendEntries (const std::vector<Group>& groups);

    /** The invisible click catcher behind the card; a press closes the card. */
    class Backdrop : public juce::Component
    {
    public:
        std::function<void()> onMouseDown;
        void mouseDown (const juce::MouseEvent&) override;
    };

    static constexpr float largestFontSize = 14.4f, smallestFontSize = 12.0f;
    static constexpr float titleFontHeight = 12.0f;
    static constexpr int margin = 14, labelGap = 12, columnGap = 24;
    /** Kept clear around the card on screen, in pixels, on every side together. */
    static constexpr int screenMargin = 16;

    ModKeysCard();
    ~ModKeysCard() override;

    /** Takes the content; the layout is made again at the next measure or paint. */
    void setContent (Content content);

    /** The card's size (0, 0, w, h) at the largest row font from 14.4 down to 12.0 (in tenths)
        whose card fits the available area, less 16 pixels, when drawn at this scale: first
        with the legend on one line, then with the legend allowed to wrap to two. When none
        fits, 12.0 with the legend wrapped. Leaves the card laid out at that size. */
    juce::Rectangle<int> measure (juce::Rectangle<int> available, float scale);

    /** Hides the card and its backdrop. */
    void close();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The layout, as measure or the last paint left it.
    float getFontSize() const noexcept { return fontSize; }
    juce::Rectangle<int> getCardSize() const noexcept { return { cardWidth, cardHeight }; }
    /** The legend's lines: each the indices of its entries in legendEntries' order. */
    std::vector<std::vector<int>> getLegendLines() const;

    /** Added by the editor behind the card, over its whole area. */
    Backdrop backdrop;

private:
    struct Column
    {
        float left = 0.0f;              // in card units
        float labelWidth = 0.0f;        // the widest left label
        float actionWidth = 0.0f;
        float width = 0.0f;
        std::vector<Label> labels;      // per row
    };

    juce::Font rowFont() const;
    static juce::Font titleFont();
    float labelWidth (const Label& label) const;
    void layOut (float size, float legendWidthLimit);
    void drawLabel (juce::Graphics&, const Label& label, float x, float baseline) const;
    float baselineInBand (float bandTop) const;
    float legendLineWidth (int first, int end) const;

    std::vector<Group> groups;
    juce::String footer;

    float fontSize = largestFontSize;
    int rowHeight = 0, titleHeight = 0;
    float legendMaxWidth = 1.0e9f;
    int legendSplit = 0;                // 0: one line; else the first entry of the second line
    std::vector<Column> columns;
    std::vector<Label> legend;
    int cardWidth = 0, cardHeight = 0;
    bool layoutStale = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModKeysCard)
};

/** The card's content: the DRIVE, TRIM and INTENSITY columns. */
ModKeysCard::Content buildModKeysContent();

namespace q85p
{
    /** The mouse-click glyph in a square box, in the context's colour: an arrow pointer with
        two click waves at its tip, strokes scaled from the font height. */
    void drawClickGlyph (juce::Graphics& g, juce::Rectangle<float> box, float fontHeight);
}
