/*
 * Lets an owner's handler see keys before the list or the search field does, and turns mouse
 * positions during a drag into row numbers. The drag callbacks all go through hover, which passes
 * on a row or -1, and a drop is handed to the owner to carry out. The callbacks are optional: an
 * empty one is skipped.
 */
#include "ui/browser/BrowserListBoxes.h"

#include "ui/browser/BankDrag.h"

BrowserListBox::BrowserListBox (const juce::String& name, juce::ListBoxModel* model)
    : juce::ListBox (name, model)
{
}

bool BrowserListBox::keyPressed (const juce::KeyPress& key)
{
    if (keyHandler && keyHandler (key))
        return true;

    // The base class does not say whether a key moved the selection, so the row is compared before
    // and after.
    const auto before = getSelectedRow();
    if (! juce::ListBox::keyPressed (key))
        return false;

    const auto after = getSelectedRow();
    if (after != before && onKeySelectedRow)
        onKeySelectedRow (after);
    return true;
}

int BrowserListBox::rowAtPoint (juce::Point<int> point)
{
    auto* viewport = getViewport();
    auto* model = getModel();
    // A row height of zero would divide by zero below.
    if (viewport == nullptr || model == nullptr || point.x >= getWidth() || getRowHeight() <= 0)
        return -1;

    // Compared unsigned, so a point above the rows also gives -1.
    const auto row = (viewport->getViewPositionY() + point.y - viewport->getY()) / getRowHeight();
    return (unsigned) row < (unsigned) model->getNumRows() ? row : -1;
}

//==============================================================================
CatListBox::CatListBox (const juce::String& name, juce::ListBoxModel* model)
    : BrowserListBox (name, model)
{
}

bool CatListBox::isInterestedInDragSource (const SourceDetails& details)
{
    if (! details.description.isString())
        return false;
    // Only a preset or folder of the bank, named as its bank key names it.
    return BankDrag::resolve (details.description.toString()).isValid();
}

void CatListBox::itemDragEnter (const SourceDetails& details)
{
    hover (rowAtPoint (details.localPosition));
}

void CatListBox::itemDragMove (const SourceDetails& details)
{
    hover (rowAtPoint (details.localPosition));
}

void CatListBox::itemDragExit (const SourceDetails&)
{
    hover (-1);
}

void CatListBox::itemDropped (const SourceDetails& details)
{
    // A drop ends the drag, so the hovered row is cleared before the owner acts on the drop.
    hover (-1);
    if (onDrop)
        onDrop (details.description, rowAtPoint (details.localPosition));
}

void CatListBox::hover (int row)
{
    if (onDragHover)
        onDragHover (row);
}

//==============================================================================
SearchEditor::SearchEditor() = default;

bool SearchEditor::keyPressed (const juce::KeyPress& key)
{
    if (keyHandler && keyHandler (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}
