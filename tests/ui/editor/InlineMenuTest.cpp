// The inline menu on its own, in a plain parent: where it fits, what the keys and the mouse do,
// what it announces and hands back.

#include "support/UiTest.h"
#include "ui/editor/InlineMenu.h"

#include <optional>

namespace
{
    using Item = InlineMenu::Item;
    using Page = InlineMenu::Page;

    // Gives ids from 1 to count with short texts. At 22 a row plus 4 above and below, 3 rows are
    // 74 high, 20 are 448 and 30 are 668, the heights used in the placement cases.
    Page rows (int count)
    {
        Page page;
        for (int i = 0; i < count; ++i)
            page.emplace_back (i + 1, "Row " + juce::String (i + 1));
        return page;
    }

    /** A page with every kind of row: header, separator, rows, a disabled row, a link. */
    Page mixedPage()
    {
        // Highlights are indexes into this whole list, including rows that cannot be selected:
        // First is 2, Disabled is 3, Ticked is 4 and the link is 5. Changing the order here shifts
        // the row tops below and the numbers in the key tests.
        return { Item::header ("Caption"),
                 Item::separator(),
                 Item (1, "First", true, false, "first help"),
                 Item (2, "Disabled", false, false, "never announced"),
                 Item (3, "Ticked", true, true, "third help"),
                 Item (-101, "To page 1", true, false, "link help") };
    }

    // Row tops of mixedPage: header 4, separator 22, First 29, Disabled 51, Ticked 73, link 95.
    constexpr int firstTop = 29, disabledTop = 51, tickedTop = 73, linkTop = 95;

    class InlineMenuTest : public q85test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            parent.setBounds (0, 0, 780, 577);
            // Records every announcement in order, empty ones included, so the tests can check how
            // many were made as well as what they said.
            menu.onHover = [this] (const juce::String& text) { announced.add (text); };
        }

        // The default area is the whole parent. Chosen ids collect in results, so an empty array
        // means that the menu closed or stayed open without handing anything back.
        void open (std::vector<Page> pages, juce::Point<int> anchor = { 100, 100 },
                   juce::Rectangle<int> area = { 0, 0, 780, 577 })
        {
            menu.show (parent, anchor, area, std::move (pages), [this] (int id) { results.add (id); });
        }

        // On the second page the back link is row 0 and "Seven" is row 1.
        void openMixed() { open ({ mixedPage(), { Item (-100, "Back"), Item (7, "Seven") } }); }

        // Calls the key handler directly, so no window or keyboard focus is needed. The return
        // value tells whether the menu consumed the key.
        bool press (int keyCode, juce::ModifierKeys modifiers = {})
        {
            return menu.keyPressed (juce::KeyPress (keyCode, modifiers, 0));
        }

        // Coordinates are relative to the menu, so y can be compared directly with the row tops
        // above.
        void moveTo (int x, int y)  { menu.mouseMove (q85test::mouseEventAt (menu, { (float) x, (float) y })); }
        // Sends only the release of the button, which is what makes the menu choose a row.
        void clickAt (int x, int y) { menu.mouseUp (q85test::mouseEventAt (menu, { (float) x, (float) y })); }

        // Declared before the menu and therefore destroyed after it, so the parent outlives its
        // child.
        juce::Component parent;
        InlineMenu menu;
        juce::StringArray announced;
        juce::Array<int> results;
    };
}

// The width is that of the widest text plus 38, but at least 150 and at most 380 or the area's
// width less 8, whichever is smaller. The menu goes below the anchor if it fits, otherwise above
// it, otherwise beside it, and keeps 4 away from the area's edges when it has to move.
TEST_F (InlineMenuTest, FitsItsWidthAndPlaceInTheArea)
{
    const juce::String wide = juce::String::repeatedString ("W", 60);
    const juce::String middle = "Open the preset folder in the file browser";
    const int middleWidth = (int) std::ceil (juce::Font (InlineMenu::rowFontHeight).getStringWidthFloat (middle)) + 38;
    // Text width depends on the font in use. These two checks make sure the middle text lands
    // between the limits, so that its case tests the text's own width and not a limit.
    ASSERT_GT (middleWidth, 150);
    ASSERT_LT (middleWidth, 380);

    struct Case
    {
        const char* name;
        Page page;
        juce::Point<int> anchor;
        juce::Rectangle<int> area;
        juce::Rectangle<int> expected;
    };
    // Worked from the cases: at the right edge x is 780 - 4 - 150 = 626. Below 540 a height of 74
    // would end at 614, so the menu goes up to 540 - 74 = 466. Twenty rows fit neither below nor
    // above 300, so y is 577 - 4 - 448 = 125 and x is 100 + 4 = 104, or 700 - 4 - 150 = 546 on the
    // left. In an area 200 wide neither side has room, and x becomes 200 - 4 - 150 = 46.
    const Case cases[] = {
        { "short texts take the least width", rows (3), { 100, 100 }, { 0, 0, 780, 577 }, { 100, 100, 150, 74 } },
        { "the widest text sets the width", { Item (1, middle) }, { 100, 100 }, { 0, 0, 780, 577 }, { 100, 100, middleWidth, 30 } },
        { "never wider than 380", { Item (1, wide) }, { 100, 100 }, { 0, 0, 780, 577 }, { 100, 100, 380, 30 } },
        { "never wider than the area less 8", { Item (1, wide) }, { 0, 10 }, { 0, 0, 300, 577 }, { 4, 10, 292, 30 } },
        { "rows, header and separator heights", mixedPage(), { 100, 100 }, { 0, 0, 780, 577 }, { 100, 100, 150, 8 + 18 + 7 + 4 * 22 } },
        { "shifted left at the right edge", rows (3), { 700, 100 }, { 0, 0, 780, 577 }, { 626, 100, 150, 74 } },
        { "above an anchor near the bottom", rows (3), { 100, 540 }, { 0, 0, 780, 577 }, { 100, 466, 150, 74 } },
        { "above and left near the bottom right", rows (3), { 700, 540 }, { 0, 0, 780, 577 }, { 626, 466, 150, 74 } },
        { "beside, right of the anchor", rows (20), { 100, 300 }, { 0, 0, 780, 577 }, { 104, 125, 150, 448 } },
        { "beside, left of the anchor", rows (20), { 700, 300 }, { 0, 0, 780, 577 }, { 546, 125, 150, 448 } },
        { "beside, no room either side", rows (20), { 100, 300 }, { 0, 0, 200, 577 }, { 46, 125, 150, 448 } },
        { "taller than the area: top-aligned", rows (30), { 100, 300 }, { 0, 0, 780, 577 }, { 104, 4, 150, 668 } },
        { "inside an area that does not start at 0", rows (3), { 10, 10 }, { 50, 60, 400, 300 }, { 54, 64, 150, 74 } },
    };

    for (const auto& c : cases)
    {
        // The menu is not closed between cases, so this also relies on show() replacing the pages
        // and the place of a menu that is already open.
        open ({ c.page }, c.anchor, c.area);
        EXPECT_EQ (menu.getBounds(), c.expected) << c.name;
        // The backdrop covers the whole area and not just the menu, so that a click anywhere else
        // in it can close the menu.
        EXPECT_EQ (menu.backdrop.getBounds(), c.area) << c.name;
    }
}

TEST_F (InlineMenuTest, KeysMoveTheHighlightFollowLinksAndChoose)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys;             // pressed in order; the last one is judged
        bool consumed;
        // The highlight is a row index on the current page, with -1 for none. Both values are
        // ignored when a result is expected, since the menu is closed by then.
        int page, highlight;
        std::optional<int> result;         // chosen id, the menu then closed
    };
    using K = juce::KeyPress;
    // To follow the longest case: End highlights the link at row 5, Return turns to page 1 without
    // a highlight, End goes to row 1 there, and Return hands back its id, 7. Up and Down stop at
    // the ends instead of wrapping round, and count as consumed even when nothing moves.
    const Case cases[] = {
        { "Down from none: the first selectable row", { K::downKey }, true, 0, 2, {} },
        { "Down skips the disabled row", { K::downKey, K::downKey }, true, 0, 4, {} },
        { "Home: first selectable row", { K::endKey, K::homeKey }, true, 0, 2, {} },
        { "End: last selectable row", { K::endKey }, true, 0, 5, {} },
        { "Down at the last row stays", { K::endKey, K::downKey }, true, 0, 5, {} },
        { "Up at the first row stays", { K::homeKey, K::upKey }, true, 0, 2, {} },
        { "Up from none does nothing", { K::upKey }, true, 0, -1, {} },
        { "Return with no highlight is not consumed", { K::returnKey }, false, 0, -1, {} },
        { "Right with no highlight is not consumed", { K::rightKey }, false, 0, -1, {} },
        { "Return on a link opens its page", { K::endKey, K::returnKey }, true, 1, -1, {} },
        { "Right on a link opens its page", { K::endKey, K::rightKey }, true, 1, -1, {} },
        { "Left on page 1 goes back to page 0", { K::endKey, K::rightKey, K::leftKey }, true, 0, -1, {} },
        { "Left on page 0 is not consumed", { K::leftKey }, false, 0, -1, {} },
        { "Right on an ordinary row is not consumed", { K::homeKey, K::rightKey }, false, 0, 2, {} },
        { "Return chooses the row", { K::homeKey, K::returnKey }, true, 0, -1, 1 },
        { "Return on page 1 chooses its row", { K::endKey, K::returnKey, K::endKey, K::returnKey }, true, 0, -1, 7 },
        { "Home on page 1 takes the back link", { K::endKey, K::returnKey, K::homeKey }, true, 1, 0, {} },
        { "Other keys are not consumed", { 'a' }, false, 0, -1, {} },
    };

    for (const auto& c : cases)
    {
        results.clear();
        // Opening again starts each case on page 0 without a highlight, even if the previous case
        // left the menu open on page 1.
        openMixed();
        bool consumed = false;
        for (const auto key : c.keys)
            consumed = press (key);

        EXPECT_EQ (consumed, c.consumed) << c.name;
        if (c.result.has_value())
        {
            // Built from a single int, a juce::Array holds that one value, so this also checks
            // that the handler ran exactly once.
            EXPECT_EQ (results, juce::Array<int> (*c.result)) << c.name;
            EXPECT_FALSE (menu.isVisible()) << c.name;
        }
        else
        {
            EXPECT_TRUE (results.isEmpty()) << c.name;
            EXPECT_TRUE (menu.isVisible()) << c.name;
            EXPECT_EQ (menu.getPage(), c.page) << c.name;
            EXPECT_EQ (menu.getHighlightRow(), c.highlight) << c.name;
        }
    }
}

TEST_F (InlineMenuTest, EscapeClosesWithoutAResultUnlessAModifierIsHeld)
{
    openMixed();
    // With a modifier held the key is left to others, and the menu stays open.
    EXPECT_FALSE (press (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (menu.isVisible());

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (menu.isVisible());
    EXPECT_FALSE (menu.backdrop.isVisible());
    EXPECT_TRUE (results.isEmpty());
    // Closing drops the pages as well as hiding the menu.
    EXPECT_EQ (menu.getNumPages(), 0);

    // Closed, only Escape is still taken.
    EXPECT_FALSE (press (juce::KeyPress::downKey));
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
}

TEST_F (InlineMenuTest, APageWithoutSelectableRowsKeepsNoHighlight)
{
    open ({ { Item::header ("Only a caption"), Item::separator(), Item (5, "Off", false) } });
    for (const auto key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::homeKey, juce::KeyPress::endKey })
    {
        // The keys are still consumed although there is no row to go to, so they do not reach
        // whatever lies behind the menu.
        EXPECT_TRUE (press (key));
        EXPECT_EQ (menu.getHighlightRow(), -1);
    }
    EXPECT_FALSE (press (juce::KeyPress::returnKey));
}

TEST_F (InlineMenuTest, TheMouseHighlightsAndChoosesOnlySelectableRows)
{
    openMixed();
    // Drops anything announced while opening, so that only the moves below are counted.
    announced.clear();

    moveTo (40, firstTop + 5);
    EXPECT_EQ (menu.getHighlightRow(), 2);
    moveTo (40, firstTop + 15);   // the same row again: nothing more announced
    EXPECT_EQ (announced, juce::StringArray ("first help"));

    // Separator, header, disabled row and the outside all clear the highlight.
    for (const auto y : { 24, 8, disabledTop + 5, -3 })
    {
        // Only a change of highlight is announced, so a row has to be highlighted first for
        // clearing it to show.
        moveTo (40, firstTop + 5);
        announced.clear();
        moveTo (40, y);
        EXPECT_EQ (menu.getHighlightRow(), -1) << y;
        // This array holds one empty string and is not an empty array: the help line must be
        // cleared, and exactly once.
        EXPECT_EQ (announced, juce::StringArray (juce::String())) << y;
    }

    for (const auto y : { 24, 8, disabledTop + 5 })
    {
        clickAt (40, y);
        EXPECT_TRUE (menu.isVisible()) << y;
    }
    EXPECT_TRUE (results.isEmpty());

    moveTo (40, tickedTop + 5);
    announced.clear();
    menu.mouseExit (q85test::mouseEventAt (menu, { 40.0f, -10.0f }));
    EXPECT_EQ (menu.getHighlightRow(), -1);
    EXPECT_EQ (announced, juce::StringArray (juce::String()));

    clickAt (40, linkTop + 5);   // a link turns the page without closing
    EXPECT_EQ (menu.getPage(), 1);
    EXPECT_TRUE (results.isEmpty());

    // Padding of 4, then the back link's 22, then 5 into the next row.
    clickAt (40, 4 + 22 + 5);   // "Seven", the second row of page 1
    EXPECT_EQ (results, juce::Array<int> (7));
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (InlineMenuTest, ABackdropClickClosesWithoutAResult)
{
    openMixed();
    ASSERT_EQ (menu.backdrop.getParentComponent(), &parent);
    ASSERT_EQ (menu.getParentComponent(), &parent);
    // A higher child index is further in front. The menu has to lie above its backdrop, or the
    // backdrop would take the clicks meant for rows.
    EXPECT_GT (parent.getIndexOfChildComponent (&menu), parent.getIndexOfChildComponent (&menu.backdrop));

    // The backdrop closes the menu as soon as the button goes down, unlike a row, which waits for
    // the release.
    menu.backdrop.mouseDown (q85test::mouseEventAt (menu.backdrop, { 700.0f, 500.0f }));
    EXPECT_FALSE (menu.isVisible());
    EXPECT_FALSE (menu.backdrop.isVisible());
    EXPECT_TRUE (results.isEmpty());
}

TEST_F (InlineMenuTest, AResultHandlerMayOpenTheMenuAgain)
{
    bool reopened = false;
    // The handler calls show() on the menu that is still running it, which replaces the stored
    // handler. The menu must therefore finish closing first and do nothing to its state after the
    // call, or it would undo the new opening.
    menu.show (parent, { 100, 100 }, { 0, 0, 780, 577 }, { rows (2) }, [this, &reopened] (int)
    {
        EXPECT_FALSE (menu.isVisible());   // closed before the handler runs
        menu.show (parent, { 200, 200 }, { 0, 0, 780, 577 }, { rows (1) }, [] (int) {});
        reopened = true;
    });
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::returnKey);

    EXPECT_TRUE (reopened);
    EXPECT_TRUE (menu.isVisible());
    // The new position and the single page show that the second menu is the one left open.
    EXPECT_EQ (menu.getPosition(), juce::Point<int> (200, 200));
    EXPECT_EQ (menu.getNumPages(), 1);
}

TEST_F (InlineMenuTest, ShowingWithoutPagesLeavesAnOpenMenuAlone)
{
    openMixed();
    press (juce::KeyPress::downKey);
    // Differs from the open menu in position and handler, so either of them being taken over would
    // be noticed. The -1 would reveal the dropped handler.
    menu.show (parent, { 300, 300 }, { 0, 0, 780, 577 }, {}, [this] (int) { results.add (-1); });

    EXPECT_TRUE (menu.isVisible());
    EXPECT_EQ (menu.getPosition(), juce::Point<int> (100, 100));
    EXPECT_EQ (menu.getHighlightRow(), 2);
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (results, juce::Array<int> (1));   // the original handler, not the dropped one
}

TEST_F (InlineMenuTest, LastPickPointIsInTheScaledParentsCoordinates)
{
    juce::Component root;
    // The parent is placed at an offset inside a larger root, so a point given in the root's
    // coordinates would differ from the expected one by 20 and 30.
    root.setBounds (0, 0, 1600, 1200);
    root.addChildComponent (parent);
    parent.setBounds (20, 30, 780, 577);

    open ({ mixedPage() });
    const auto scale = juce::AffineTransform::scale (2.0f);
    menu.setTransform (scale);
    menu.backdrop.setTransform (scale);

    clickAt (30, firstTop + 5);
    // The transform scales the menu's position along with its content: the click at (30, 34) in a
    // menu at (100, 100) is (130, 134) unscaled and (260, 268) in the parent.
    EXPECT_EQ (menu.lastPickPoint, juce::Point<int> (2 * (100 + 30), 2 * (100 + firstTop + 5)));

    open ({ mixedPage() });
    press (juce::KeyPress::endKey);
    press (juce::KeyPress::upKey);   // "Ticked"
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (results.getLast(), 3);
    // A pick by key has no mouse position, so a point in the row stands for it: 22 from the left
    // edge and half a row down, which gives (244, 368) in the parent.
    EXPECT_EQ (menu.lastPickPoint, juce::Point<int> (2 * (100 + 22), 2 * (100 + tickedTop + 11)));

    menu.dismiss();   // closing keeps it
    EXPECT_EQ (menu.lastPickPoint, juce::Point<int> (2 * (100 + 22), 2 * (100 + tickedTop + 11)));
    // The root is local and the parent is a member of the fixture, so they are separated before
    // the root is destroyed.
    root.removeChildComponent (&parent);
}

TEST_F (InlineMenuTest, PageChangesAnnounceAnEmptyLineAndReset)
{
    openMixed();
    press (juce::KeyPress::endKey);
    EXPECT_EQ (announced.strings.getLast(), "link help");
    press (juce::KeyPress::returnKey);
    // Turning the page clears the help line, as the link's text no longer belongs to a row that
    // can be seen.
    EXPECT_EQ (announced.strings.getLast(), juce::String());
    EXPECT_EQ (menu.getHighlightRow(), -1);

    // The menu has two pages, so 5 and -1 are both outside the range and must leave it on page 1.
    menu.goToPage (5);   // out of range: ignored
    EXPECT_EQ (menu.getPage(), 1);
    menu.goToPage (-1);
    EXPECT_EQ (menu.getPage(), 1);
}
