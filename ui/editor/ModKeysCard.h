#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The mouse-and-keys reference card the help menu opens over the editor: one column per
    control listing which modifier and gesture does what, with a legend for the mouse glyphs.
    It takes the largest font that lets it fit and closes on any click. Laid out in the editor's
    780 x 577 units. Message thread only. */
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

    /** The invisible click catcher behind the card; a press closes the card. */
    class Backdrop : public juce::Component
    {
    public:
        std::function<void()> onMouseDown;
        void mouseDown (const juce::MouseEvent&) override;
    };

    ModKeysCard();
    ~ModKeysCard() override;

    /** Takes the content; the layout is made again at the next measure or paint. */
    void setContent (Content content);

    /** The card's size (0, 0, w, h) at the largest font that fits the available area when
        drawn at this scale; leaves the card laid out at that size. */
    juce::Rectangle<int> measure (juce::Rectangle<int> available, float scale);

    /** Hides the card and its backdrop. */
    void close();

    void mouseDown (const juce::MouseEvent&) override;

    /** Added by the editor behind the card, over its whole area. */
    Backdrop backdrop;

private:
    std::vector<Group> groups;
    juce::String footer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModKeysCard)
};

/** The card's content: the DRIVE, TRIM and INTENSITY columns. */
ModKeysCard::Content buildModKeysContent();
