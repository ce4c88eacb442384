#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The browser's list: a juce::ListBox whose keys go first to a handler its owner installs,
    and which reports a selection that a key moved. Message thread. */
class BrowserListBox : public juce::ListBox
{
public:
    BrowserListBox (const juce::String& name, juce::ListBoxModel* model);

    /** Sees every key first; true consumes it. */
    std::function<bool (const juce::KeyPress&)> keyHandler;
    /** A key moved the selection to this row. */
    std::function<void (int)> onKeySelectedRow;

    bool keyPressed (const juce::KeyPress& key) override;

    /** The row under a point of the list (its own coordinates), or -1. */
    int rowAtPoint (juce::Point<int> point);
};

/** The folder list: a BrowserListBox that takes drops of the bank's presets (their full path)
    and folders ("Q85FOLDER:" + path), and no other text, reporting the row under a drag and
    the drop. Message thread. */
class CatListBox : public BrowserListBox,
                   public juce::DragAndDropTarget
{
public:
    CatListBox (const juce::String& name, juce::ListBoxModel* model);

    /** The row under the drag, or -1 when it left. */
    std::function<void (int row)> onDragHover;
    /** The drop and the row under it (-1 below the last row). */
    std::function<void (const juce::var& description, int row)> onDrop;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    void hover (int row);
};

/** The search field: its keys go first to a handler its owner installs. Message thread. */
class SearchEditor : public juce::TextEditor
{
public:
    SearchEditor();

    std::function<bool (const juce::KeyPress&)> keyHandler;

    bool keyPressed (const juce::KeyPress& key) override;
};
