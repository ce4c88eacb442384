/*
 * Runs a paged popup menu inside its parent component, with a second component behind it to catch
 * clicks elsewhere. show() stores the pages and the callback, stacks the two components and opens
 * page 0; goToPage() then sizes the menu to that page. Mouse and keyboard share highlightRow and
 * end in pick(), which either turns the page or goes through choose() to close the menu and report
 * the id. dismiss() empties the pages, after which currentPage() returns null and the layout,
 * paint and input methods have nothing to act on. Row positions are running sums of heightOf()
 * from the top padding, in rowTop(), rowAt() and paint() alike, so the three must change together.
 */
#include "ui/editor/InlineMenu.h"

#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

#include <cmath>

namespace
{
    // Palette entries of the menu.
    constexpr int fillEntry = 6, outlineEntry = 69, separatorEntry = 70, highlightEntry = 56;
    constexpr int textEntry = 23, captionEntry = 24, dimTextEntry = 25, tickEntry = 48;

    constexpr float cornerSize = 6.0f, outlineInset = 0.7f, outlineThickness = 1.4f;
}

InlineMenu::Item::Item (int itemId, juce::String itemText, bool isEnabled, bool isTicked, juce::String helpLine)
    : id (itemId), text (std::move (itemText)), enabled (isEnabled), ticked (isTicked), help (std::move (helpLine))
{
}

// The id 0 lies above firstPageLinkId, so the row is no page link, and enabled = false keeps it
// out of isSelectable().
InlineMenu::Item InlineMenu::Item::header (juce::String text)
{
    Item item (0, std::move (text), false);
    item.isHeader = true;
    return item;
}

InlineMenu::Item InlineMenu::Item::separator()
{
    Item item (0, {}, false);
    item.isSeparator = true;
    return item;
}

void InlineMenu::Backdrop::mouseDown (const juce::MouseEvent&)
{
    if (onMouseDown)
        onMouseDown();
}

InlineMenu::InlineMenu()
{
    // Without this the menu would not take the focus and keyPressed() would get no keys.
    setWantsKeyboardFocus (true);
    setVisible (false);
    backdrop.setVisible (false);
    backdrop.onMouseDown = [this] { dismiss(); };
}

InlineMenu::~InlineMenu() = default;

void InlineMenu::show (juce::Component& parent, juce::Point<int> anchorInParent, juce::Rectangle<int> areaInParent,
                       std::vector<Page> newPages, std::function<void (int)> newOnResult)
{
    // An empty list leaves an already open menu as it is, with its old pages and callback.
    if (newPages.empty())
        return;

    pages = std::move (newPages);
    onResult = std::move (newOnResult);
    anchor = anchorInParent;
    area = areaInParent;

    // addChildComponent adds without showing. The parent check skips the adding when the menu
    // reopens in the same place.
    if (backdrop.getParentComponent() != &parent)
        parent.addChildComponent (backdrop);
    if (getParentComponent() != &parent)
        parent.addChildComponent (*this);

    backdrop.setBounds (area);
    backdrop.setVisible (true);
    // The order sets the stacking: the backdrop goes over the parent's other children, then the
    // menu over the backdrop. The other way round the backdrop would take the menu's clicks.
    backdrop.toFront (false);
    toFront (true);

    // Sets the bounds before the menu becomes visible. The focus is grabbed last because a
    // component that isn't showing can't take it.
    goToPage (0);
    setVisible (true);
    grabKeyboardFocus();
}

void InlineMenu::dismiss()
{
    setVisible (false);
    backdrop.setVisible (false);
    pages.clear();
    onResult = nullptr;
    page = 0;
    highlightRow = -1;
}

void InlineMenu::choose (int id)
{
    // A copy, because dismiss() clears onResult, and a callback that calls show() would replace
    // the function while it runs.
    auto handler = onResult;
    dismiss();
    if (handler)
        handler (id);
}

void InlineMenu::goToPage (int n)
{
    if (! juce::isPositiveAndBelow (n, (int) pages.size()))
        return;

    // page has to be set before fitToPage(), which measures whatever currentPage() returns.
    page = n;
    highlightRow = -1;
    if (onHover)
        onHover ({});
    fitToPage();
    repaint();
}

// The pointer is good only until pages changes, so don't hold it across dismiss(), choose() or
// show().
const InlineMenu::Page* InlineMenu::currentPage() const noexcept
{
    return juce::isPositiveAndBelow (page, (int) pages.size()) ? &pages[(size_t) page] : nullptr;
}

int InlineMenu::heightOf (const Item& item) noexcept
{
    return item.isSeparator ? separatorHeight : (item.isHeader ? headerHeight : rowHeight);
}

// Example: with three rows and a separator ahead of it, row 4 starts at 4 + 3 * 22 + 7 = 77.
int InlineMenu::rowTop (int row) const noexcept
{
    int top = padding;
    if (const auto* items = currentPage())
        for (int i = 0; i < row && i < (int) items->size(); ++i)
            top += heightOf ((*items)[(size_t) i]);
    return top;
}

bool InlineMenu::isValidRow (int row) const noexcept
{
    const auto* items = currentPage();
    return items != nullptr && juce::isPositiveAndBelow (row, (int) items->size());
}

int InlineMenu::rowAt (juce::Point<int> position) const
{
    const auto* items = currentPage();
    // JUCE sends the mouse-up to the component that got the press, even when the pointer has left
    // it, so points outside the menu do arrive here and must pick nothing.
    if (items == nullptr || position.x < 0 || position.x >= getWidth() || position.y < 0 || position.y >= getHeight())
        return -1;

    int top = padding;
    for (int i = 0; i < (int) items->size(); ++i)
    {
        const auto& item = (*items)[(size_t) i];
        const int bottom = top + heightOf (item);
        // Half-open bands: a first row of 22 units covers y 4 to 25, and y 26 belongs to the next.
        // Headers and separators take up their band but give -1.
        if (position.y >= top && position.y < bottom)
            return item.isSelectable() ? i : -1;
        top = bottom;
    }
    return -1;
}

void InlineMenu::fitToPage()
{
    const auto* items = currentPage();
    if (items == nullptr)
        return;

    const juce::Font rowFont (rowFontHeight), headerFont (headerFontHeight);
    int width = minimumWidth;
    int height = 2 * padding;
    for (const auto& item : *items)
    {
        height += heightOf (item);
        if (item.isSeparator)
            continue;
        const auto& font = item.isHeader ? headerFont : rowFont;
        width = juce::jmax (width, (int) std::ceil (font.getStringWidthFloat (item.text)) + textMargin);
    }
    // The area has the last word, so the menu may become narrower than minimumWidth: an area 120
    // wide leaves 112. Longer texts are then cut with an ellipsis in paint().
    width = juce::jmin (width, maximumWidth, area.getWidth() - 2 * padding);

    const int right = area.getRight() - padding;
    const int bottom = area.getBottom() - padding;
    int x = anchor.x;
    if (anchor.x + width > right)
        x = right - width;

    // Example: area 400 by 300 at the origin, anchor (100, 150), menu 150 by 169. Below would end
    // at 319, past 296; above would start at -19. So y becomes 296 - 169 = 127 and x moves to 104,
    // which keeps the menu off the anchor.
    int y = anchor.y;   // hanging below the anchor
    if (anchor.y + height > bottom)
    {
        y = anchor.y - height;   // above it
        if (y < area.getY() + padding)
        {
            // Fits neither below nor above: beside the anchor, bottom-aligned in the area.
            y = bottom - height;
            if (anchor.x + padding + width <= right)
                x = anchor.x + padding;
            else if (anchor.x - padding - width >= area.getX() + padding)
                x = anchor.x - padding - width;
        }
    }

    // Left and top win over right and bottom: a page taller than the area starts at its top and
    // runs out below.
    x = juce::jmax (x, area.getX() + padding);
    y = juce::jmax (y, area.getY() + padding);
    setBounds (x, y, width, height);
}

void InlineMenu::setHighlight (int row)
{
    highlightRow = row;
    announceHighlight();
    repaint();
}

void InlineMenu::announceHighlight()
{
    if (! onHover)
        return;
    // A highlight of -1 gives an empty text, which clears the help line.
    onHover (isValidRow (highlightRow) ? (*currentPage())[(size_t) highlightRow].help : juce::String());
}

void InlineMenu::moveHighlight (int step)
{
    const auto* items = currentPage();
    if (items == nullptr)
        return;

    // No wrap-around: at either end the highlight stays.
    for (int row = highlightRow + step; juce::isPositiveAndBelow (row, (int) items->size()); row += step)
    {
        // Steps over headers, separators and disabled rows. With no highlight (-1), a step of +1
        // starts at row 0, while -1 ends the loop at once.
        if ((*items)[(size_t) row].isSelectable())
        {
            setHighlight (row);
            return;
        }
    }
}

// The row must be valid on the current page; the callers check this through rowAt() or
// isValidRow().
void InlineMenu::pick (int row, juce::Point<int> positionInMenu)
{
    const auto& item = (*currentPage())[(size_t) row];
    if (item.isPageLink())
    {
        goToPage (item.linkedPage());
        return;
    }

    // Stored before choose(), so that the callback can already read the point.
    if (auto* parent = getParentComponent())
        lastPickPoint = parent->getLocalPoint (this, positionInMenu);
    // choose() takes the id by value, which matters because item refers into pages and dismiss()
    // clears them.
    choose (item.id);
}

void InlineMenu::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    // Only a change is announced, so moving within one row doesn't call onHover again.
    if (row != highlightRow)
        setHighlight (row);
}

void InlineMenu::mouseExit (const juce::MouseEvent&)
{
    if (highlightRow < 0)
        return;
    highlightRow = -1;
    if (onHover)
        onHover ({});
    repaint();
}

void InlineMenu::mouseUp (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    if (row >= 0)
        pick (row, e.getPosition());
}

bool InlineMenu::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        // Returning false leaves the key unused, so JUCE offers it to the parent components.
        if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
            return false;
        dismiss();
        return true;
    }

    const auto* items = currentPage();
    if (items == nullptr)
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)   { moveHighlight (-1); return true; }
    if (code == juce::KeyPress::downKey) { moveHighlight (+1); return true; }
    if (code == juce::KeyPress::homeKey)
    {
        highlightRow = -1;
        moveHighlight (+1);
        return true;
    }
    if (code == juce::KeyPress::endKey)
    {
        // Starts one past the last row so that the step back can reach it. If no row is selectable
        // the highlight would stay out there, hence the way back to the previous value.
        const int previous = highlightRow;
        highlightRow = (int) items->size();
        moveHighlight (-1);
        if (highlightRow == (int) items->size())
            highlightRow = previous;
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        if (page == 0)
            return false;
        goToPage (0);
        return true;
    }

    // Return acts on any highlighted row; the right arrow only follows page links.
    const bool isReturn = code == juce::KeyPress::returnKey;
    if (! isReturn && code != juce::KeyPress::rightKey)
        return false;
    if (! isValidRow (highlightRow))
        return false;

    const auto& item = (*items)[(size_t) highlightRow];
    if (item.isPageLink())
    {
        goToPage (item.linkedPage());
        return true;
    }
    if (! isReturn)
        return false;

    // Gives a keyboard choice a point inside its row, as a click would have: for a row starting at
    // 77 that is (22, 88).
    const int top = rowTop (highlightRow);
    pick (highlightRow, { textInset, top + heightOf (item) / 2 });
    return true;
}

void InlineMenu::paint (juce::Graphics& g)
{
    const auto* items = currentPage();
    if (items == nullptr)
        return;

    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette[fillEntry]);
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (palette[outlineEntry]);
    g.drawRoundedRectangle (bounds.reduced (outlineInset), cornerSize, outlineThickness);

    const juce::Font rowFont (rowFontHeight), headerFont (headerFontHeight);
    const int width = getWidth();
    int top = padding;
    for (int row = 0; row < (int) items->size(); ++row)
    {
        const auto& item = (*items)[(size_t) row];
        const int h = heightOf (item);
        // The text runs from 22 to 16 short of the right edge. The tick (7 to 16) and the chevron
        // (13.5 to 9 from the right) sit in the free strips.
        const juce::Rectangle<int> textArea (textInset, top, width - textMargin, h);

        if (item.isSeparator)
        {
            g.setColour (palette[separatorEntry]);
            g.fillRect (10, top + 3, width - 20, 1);
        }
        else if (item.isHeader)
        {
            g.setColour (palette[captionEntry]);
            g.setFont (headerFont);
            g.drawText (item.text, textArea, juce::Justification::centredLeft, true);
        }
        else
        {
            if (row == highlightRow)
            {
                g.setColour (palette[highlightEntry]);
                g.fillRect (2, top, width - 4, rowHeight);
            }

            g.setColour (palette[item.enabled ? textEntry : dimTextEntry]);
            g.setFont (rowFont);
            g.drawText (item.text, textArea, juce::Justification::centredLeft, true);

            const float c = (float) top + (float) h / 2.0f;
            if (item.ticked)
            {
                juce::Path tick;
                tick.startNewSubPath (7.0f, c);
                tick.lineTo (10.5f, c + 3.5f);
                tick.lineTo (16.0f, c - 4.0f);
                g.setColour (palette[tickEntry]);
                g.strokePath (tick, juce::PathStrokeType (1.8f));
            }

            // Only links to a later page get the chevron. From page 1 a link to page 0 fails 0 > 1
            // and is drawn plain.
            if (item.isPageLink() && item.linkedPage() > page)
            {
                const auto w = (float) width;
                juce::Path chevron;
                chevron.startNewSubPath (w - 13.5f, c - 4.0f);
                chevron.lineTo (w - 9.0f, c);
                chevron.lineTo (w - 13.5f, c + 4.0f);
                g.setColour (palette[captionEntry]);
                g.strokePath (chevron, juce::PathStrokeType (1.5f));
            }
        }
        top += h;
    }
}
