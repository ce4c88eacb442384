#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The program's own popup menu: a child component drawn above everything else in its parent
    (the editor), with an invisible backdrop behind it that catches clicks outside. A menu is a
    list of pages of items; an item whose id is -100 or lower links to page (-id - 100), any
    other selectable item closes the menu and hands its id to the result callback. All geometry
    is in menu units; the owner gives menu and backdrop its scale. Message thread only. */
class InlineMenu : public juce::Component
{
public:
    /** One row of a page: an ordinary row, a header or a separator. */
    struct Item
    {
        Item (int id, juce::String text, bool enabled = true, bool ticked = false, juce::String help = {});

        /** A small caption row, never selectable. */
        static Item header (juce::String text);
        /** A thin rule instead of a row. */
        static Item separator();

        bool isSelectable() const noexcept { return enabled && ! isSeparator && ! isHeader; }
        bool isPageLink() const noexcept   { return id <= firstPageLinkId; }
        int linkedPage() const noexcept    { return -id + firstPageLinkId; }

        /** Links: -100 leads to page 0, -101 to page 1, and so on. */
        static constexpr int firstPageLinkId = -100;

        int id = 0;
        juce::String text;
        bool enabled = true;
        bool ticked = false;
        bool isSeparator = false;
        bool isHeader = false;
        juce::String help;          // announced while the row is highlighted
    };

    using Page = std::vector<Item>;

    /** Catches clicks outside the menu; paints nothing. */
    class Backdrop : public juce::Component
    {
    public:
        std::function<void()> onMouseDown;
        void mouseDown (const juce::MouseEvent&) override;
    };

    InlineMenu();
    ~InlineMenu() override;

    /** Set once by the owner: the highlighted row's help line, or an empty text. */
    std::function<void (const juce::String&)> onHover;

    /** Added to the same parent as the menu, behind it. */
    Backdrop backdrop;

    /** Opens the menu in the parent (anchor and area in its coordinates), or replaces the
        content of an open one; nothing when there are no pages. */
    void show (juce::Component& parent, juce::Point<int> anchor, juce::Rectangle<int> area,
               std::vector<Page> pages, std::function<void (int)> onResult);

    /** Closes without a result; safe when closed. */
    void dismiss();

    /** Closes the menu, then hands the id to the result callback, so the callback may open the
        menu again. */
    void choose (int id);

    /** Shows page n (ignored outside the pages), without a highlight. */
    void goToPage (int n);

    int getPage() const noexcept         { return page; }
    int getHighlightRow() const noexcept { return highlightRow; }
    int getNumPages() const noexcept     { return (int) pages.size(); }
    const std::vector<Page>& getPages() const noexcept { return pages; }

    /** Where the last choice was made, in the parent's coordinates; (0, 0) until a first
        choice. Survives closing. */
    juce::Point<int> lastPickPoint;

    // Menu geometry, in menu units.
    static constexpr int rowHeight = 22, headerHeight = 18, separatorHeight = 7;
    static constexpr int padding = 4;             // above the first row and below the last
    static constexpr int minimumWidth = 150, maximumWidth = 380;
    static constexpr int textInset = 22, textMargin = 38;
    static constexpr float rowFontHeight = 14.4f, headerFontHeight = 12.0f;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    const Page* currentPage() const noexcept;
    static int heightOf (const Item& item) noexcept;
    int rowTop (int row) const noexcept;
    bool isValidRow (int row) const noexcept;

    /** The selectable row under a point of the menu, or -1. */
    int rowAt (juce::Point<int> position) const;

    void fitToPage();
    void moveHighlight (int step);
    void setHighlight (int row);
    void announceHighlight();
    void pick (int row, juce::Point<int> positionInMenu);

    std::vector<Page> pages;
    int page = 0;
    int highlightRow = -1;
    juce::Point<int> anchor;
    juce::Rectangle<int> area;
    std::function<void (int)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineMenu)
};
