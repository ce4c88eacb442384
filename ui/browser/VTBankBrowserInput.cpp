// Keys, press-and-hold, the click catcher, hover help, field hints and the status line.

#include "ui/browser/VTBankBrowser.h"

#include "platform/Clock.h"
#include "presets/PresetFile.h"
#include "ui/browser/BrowserMessages.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/Deadlines.h"
#include "ui/editor/InlineMenu.h"
#include "ui/editor/PaletteOwners.h"

namespace
{
    namespace text = q85p::browsertext;

    // Used by the status line and the save panel, so a sentence posted to both lasts four seconds
    // in each.
    constexpr juce::uint32 statusShownMs = 4000;

    /** The modifiers without the mouse buttons: "exactly Ctrl" must not fail on a held button. */
    bool hasExactly (const juce::KeyPress& key, int flags)
    {
        // The flags must be equal, not merely contained: Ctrl+Shift+S does not pass as Ctrl+S, nor
        // does Ctrl+Alt+S.
        return key.getModifiers().withoutMouseButtons().getRawFlags() == flags;
    }

    bool isOverOrInside (juce::Component& child, juce::Point<int> screenPoint)
    {
        // A hidden component keeps its bounds, so without this test it would still answer for the
        // area it used to cover.
        if (! child.isVisible())
            return false;
        return child.getScreenBounds().contains (screenPoint);
    }

    /** What the hover table says over each part of the browser. */
    namespace hint
    {
        constexpr const char* cats = "Click a folder to show its presets. Drag a preset onto a folder to move it. Right-click to add, rename, or delete.";
        constexpr const char* filesFavorites = "Starred presets from across the bank. Click a preset's star to unstar it.";
        constexpr const char* filesSearch = "Presets matching every word you typed. Click to load; double-click to load and close.";
        constexpr const char* filesFolder = "Click to load; double-click to load and close. Click the star to add a favorite. Right-click for more.";
        constexpr const char* newFolder = "Creates a folder inside the selected folder.";
        constexpr const char* save = "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing loaded? Use SAVE AS.";
        constexpr const char* saveAs = "Names a new preset.";
        constexpr const char* renameFolder = "Renames the FOLDER highlighted on the left, because that is what you clicked last. The presets inside keep their own names untouched.";
        constexpr const char* renamePreset = "Renames the selected preset and re-edits its description. Click a folder on the left first if you mean to rename the folder.";
        constexpr const char* deleteFolder = "Moves the selected folder and everything in it to the Trash.";
        constexpr const char* deletePreset = "Moves the selected preset to the Trash.";
        constexpr const char* close = "Closes the browser. Nothing is saved or discarded by closing.";
        constexpr const char* search = "Search names, folders, descriptions, and tags. Start a word with # to search tags only.";
        constexpr const char* tags = "Add or remove tags for this preset. Choose New tag... to create one.";
        constexpr const char* star = "While lit, search results are restricted to favorites. It stacks with the search box; nothing else does.";
        constexpr const char* unreadable = "  (unreadable preset)";
        constexpr const char* noDescription = "  (no description)";
    }

    bool helpLinesOff()
    {
        // With no hook installed the help lines count as on; only a hook that returns false turns
        // them off.
        const auto& hook = q85p::helpLinesEnabledHook();
        return hook && ! hook();
    }
}

//==============================================================================
void VTBankBrowser::postMessage (const juce::String& text)
{
    if (! isVisible())
    {
        // Closed: the editor's help line shows it; nothing waits for the next opening.
        if (onMessage)
            onMessage (text);
        return;
    }
    // The status line gets the sentence even while the save panel is open. The panel shows it as
    // well, which is how a refused name is explained beside the field.
    setStatusText (text);
    if (savePanel.isVisible())
        setPanelMessage (text);
}

void VTBankBrowser::setStatusText (const juce::String& text)
{
    statusText = text;
    statusDeadline = q85p::deadlineAfter (statusShownMs);
    repaint();
}

// For posted sentences only. Hints go straight to savePanel.setMessage() without a deadline, so
// the next hint may replace them at once.
void VTBankBrowser::setPanelMessage (const juce::String& text)
{
    // The panel keeps a posted sentence as long as the status line does, before hints return.
    panelMessageDeadline = q85p::deadlineAfter (statusShownMs);
    savePanel.setMessage (text);
}

bool VTBankBrowser::isOpenWithoutPanel() const
{
    return isVisible() && ! isPanelShowing();
}

bool VTBankBrowser::isCatcherHolding() const
{
    // A holdUntil of 0 means no hold was asked for; it must be excluded before the value is
    // compared as a time.
    return outsideCatcher.holdUntil != 0 && ! q85p::hasPassed (outsideCatcher.holdUntil);
}

//==============================================================================
bool VTBankBrowser::keyPressed (const juce::KeyPress& key)
{
    // Without an origin the branches for the search box and the two lists are skipped, leaving the
    // panel keys, Escape, save and delete.
    return handleKey (key, nullptr);
}

bool VTBankBrowser::keyStateChanged (bool)
{
    // Returning true marks the change as handled, so JUCE does not offer it to the parents while a
    // panel is open.
    return isVisible() && isPanelShowing();
}

// Handles a key for the browser and for the child named by origin; true means consumed, false
// leaves it to the child. The order of the branches sets the priority: an open panel, then the
// search box, then the shared shortcuts, then the list that has the focus.
bool VTBankBrowser::handleKey (const juce::KeyPress& key, juce::Component* origin)
{
    if (! isVisible())
        return false;

    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();

    // An open panel takes every key; none reaches the lists.
    if (isPanelShowing())
    {
        if (code == juce::KeyPress::tabKey)
        {
            if (auto* next = nextPanelFocus (juce::Component::getCurrentlyFocusedComponent(), ! mods.isShiftDown()))
            {
                // JUCE gives keyboard focus only to components that want it, so a button has to be
                // switched over before it can grab it.
                if (dynamic_cast<juce::Button*> (next) != nullptr)
                    next->setWantsKeyboardFocus (true);
                next->grabKeyboardFocus();
            }
            return true;
        }
        // The warning is looked at before the save panel, so if both are visible, Escape and
        // Return answer the warning.
        if (warningPanel.isVisible())
        {
            if (code == juce::KeyPress::escapeKey)
            {
                if (warningPanel.onCancel)
                    warningPanel.onCancel();
                else
                    warningPanel.setVisible (false);
            }
            else if (code == juce::KeyPress::returnKey && warningPanel.onConfirm)
                warningPanel.onConfirm();
            return true;
        }
        // Return with Shift or Alt does not confirm, yet it is still consumed by the return below.
        if (code == juce::KeyPress::escapeKey)
            hideSavePanel();
        else if (code == juce::KeyPress::returnKey && ! mods.isShiftDown() && ! mods.isAltDown() && savePanel.okButton.onClick)
            savePanel.okButton.onClick();
        return true;
    }

    // This comes before the shared shortcuts so that Backspace and Delete edit the search text
    // instead of asking to delete a preset.
    if (origin == &searchBox)
    {
        if (code == juce::KeyPress::returnKey || code == juce::KeyPress::downKey)
        {
            focusFiles (true);
            return true;
        }
        // Escape works in two steps: the first press empties the search, and the next one, with
        // nothing typed, closes the browser.
        if (code == juce::KeyPress::escapeKey)
        {
            if (searchBox.getText().isNotEmpty())
                clearSearch();
            else
                setOpen (false);
            return true;
        }
        return false;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        setOpen (false);
        return true;
    }
    if (code == 's' || code == 'S')
    {
        if (hasExactly (key, juce::ModifierKeys::ctrlModifier))
        {
            openSavePanel (false);
            return true;
        }
        if (hasExactly (key, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier))
        {
            openSavePanel (true);
            return true;
        }
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        // deleteSelected() goes by folderListActive, so the flag is first matched to the list the
        // key came from. From a preset list with no rows, the deletion is aimed at the current
        // folder.
        if (origin == &cats)
            folderListActive = true;
        else if (origin == &files)
            folderListActive = rowPaths.isEmpty();
        deleteSelected();
        return true;
    }

    const auto loadSelectedOrSay = [this] (bool closeAfter)
    {
        // The row is checked against rowPaths before loading, and the two sentences separate an
        // empty list from one with nothing selected.
        const auto row = files.getSelectedRow();
        if (juce::isPositiveAndBelow (row, rowPaths.size()))
            loadRow (row, closeAfter);
        else
            postMessage (rowPaths.isEmpty() ? text::noPresetToLoad : text::selectAPresetFirst);
    };

    if (origin == &files)
    {
        // Up leaves the list only in search results, from the first row or an empty list. In the
        // other cases false lets the list move its own selection.
        if (code == juce::KeyPress::upKey)
        {
            if (listMode == ListMode::search && (files.getSelectedRow() == 0 || rowPaths.isEmpty()))
            {
                searchBox.grabKeyboardFocus();
                return true;
            }
            return false;
        }
        if (code == juce::KeyPress::leftKey)
        {
            // The left list may have no selected row, so it is given the one that fits the current
            // mode before it takes the focus.
            if (cats.getSelectedRow() < 0)
                cats.selectRow (catsRowForMode());
            cats.grabKeyboardFocus();
            folderListActive = true;
            files.deselectAllRows();
            return true;
        }
        if (code == juce::KeyPress::returnKey)
        {
            loadSelectedOrSay (true);
            return true;
        }
        return false;
    }

    if (origin == &cats)
    {
        if (code == juce::KeyPress::rightKey || code == juce::KeyPress::returnKey)
        {
            // The focus moves first, because loadSelectedOrSay() reads the selected row of the
            // preset list. The browser stays open here, whereas Return in the preset list loads
            // and closes.
            focusFiles (true);
            loadSelectedOrSay (false);
            return true;
        }
        return false;
    }
    return false;
}

// Builds the Tab order afresh on each call, since what is visible, enabled or read-only can change
// while a panel is open. The editors come first, then the buttons; a warning has its two buttons
// only. The result is null when no panel is showing or nothing in it can take the focus.
juce::Component* VTBankBrowser::nextPanelFocus (juce::Component* current, bool forward)
{
    if (! isPanelShowing())
        return nullptr;

    std::vector<juce::Component*> ring;
    const auto addButtons = [&ring] (InlinePanel& panel)
    {
        // The buttons are ordered by their position on screen, so Tab runs from left to right
        // whichever side OK is laid out on.
        auto* left = &panel.okButton;
        auto* right = &panel.cancelButton;
        if (right->getX() < left->getX())
            std::swap (left, right);
        for (auto* button : { left, right })
            if (button->isVisible() && button->isEnabled())
                ring.push_back (button);
    };

    if (warningPanel.isVisible())
    {
        auto* left = &warningPanel.okButton;
        auto* right = &warningPanel.cancelButton;
        if (right->getX() < left->getX())
            std::swap (left, right);
        ring = { left, right };
    }
    else
    {
        for (auto* field : { &savePanel.nameEditor, &savePanel.descriptionEditor, &savePanel.tagsEditor })
        {
            // The parent is tested too, because a field can be enabled itself while the component
            // holding it is not.
            const auto* parent = field->getParentComponent();
            if (field->isVisible() && field->isEnabled() && parent != nullptr && parent->isEnabled() && ! field->isReadOnly())
                ring.push_back (field);
        }
        addButtons (savePanel);
    }

    if (ring.empty())
        return nullptr;
    const auto n = (int) ring.size();
    int index = -1;
    // The focus may sit in a child of a ring member, so a member also matches when it contains the
    // focused component.
    for (int k = 0; k < n; ++k)
        if (current != nullptr && (ring[(size_t) k] == current || ring[(size_t) k]->isParentOf (current)))
            index = k;
    // When the focus is outside the ring, Tab enters at the first member and Shift+Tab at the
    // last.
    if (index < 0)
        return forward ? ring.front() : ring.back();
    // Wraps at both ends. With five members, forward from 4 gives 5 % 5 = 0, and backward from 0
    // gives (0 + 5 - 1) % 5 = 4; adding n keeps the left side from going negative.
    return ring[(size_t) (forward ? (index + 1) % n : (index + n - 1) % n)];
}

//==============================================================================
void VTBankBrowser::updateOutsideCatcher()
{
    // Keeps the catcher in step with the browser: shown and sized to the parent while the browser
    // is open, kept for the rest of a hold after closing, and hidden otherwise.
    auto* parent = getParentComponent();
    auto& catcher = outsideCatcher;

    if (isVisible() && parent != nullptr)
    {
        catcher.stopCatcherTimer();
        catcher.holdUntil = 0;
        // Remembered before the catcher is added and shown below. If it was already up in this
        // parent, only its bounds are refreshed and the stacking order is left alone.
        const bool wasShownHere = catcher.isVisible() && catcher.getParentComponent() == parent;
        if (catcher.getParentComponent() != parent)
            parent->addChildComponent (catcher);
        catcher.setBounds (parent->getLocalBounds());
        catcher.setVisible (true);
        if (wasShownHere)
            return;
        // Directly behind the browser, above the editor's other children.
        catcher.toFront (false);
        toFront (false);
        return;
    }

    if (parent != nullptr && isCatcherHolding())
    {
        // The timer covers the remaining time plus one millisecond, so that it fires after the
        // deadline: with a hold until 5000 and the clock at 4800, it runs for 201 ms.
        catcher.startCatcherTimer ((int) (outsideCatcher.holdUntil - platform::millisecondCounter()) + 1);
        return;
    }
    catcher.stopCatcherTimer();
    catcher.holdUntil = 0;
    catcher.setVisible (false);
}

// True only when the line shows the selected preset's own text, because a click there starts a
// rename. An open panel, a status sentence or a hover hint rules it out.
bool VTBankBrowser::isInfoLineClickable (juce::Point<int> point) const
{
    const auto box = infoBoxBounds();
    // The box's left edge serves as the margin on both sides: at a width of 400 and a margin of
    // 10, x counts from 10 to 389. The clamp to 0 leaves no clickable width in a very narrow
    // window.
    const auto m = box.getX();
    if (point.x < m || point.x >= m + juce::jmax (0, getWidth() - 2 * m) || point.y < box.getY() || point.y >= box.getBottom())
        return false;
    if (isPanelShowing())
        return false;
    if (statusDeadline != 0 && statusText.isNotEmpty())
        return false;
    return hoverHint.isEmpty() && juce::isPositiveAndBelow (files.getSelectedRow(), rowPaths.size());
}

void VTBankBrowser::mouseMove (const juce::MouseEvent& e)
{
    // Events of another component carry positions in that component's coordinates, which would be
    // meaningless against the info box.
    if (e.eventComponent != this)
        return;
    setMouseCursor (isInfoLineClickable (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                          : juce::MouseCursor::NormalCursor);
}

void VTBankBrowser::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! isInfoLineClickable (e.getPosition()))
        return;
    // The click concerns the preset described in the line, so the folder list must not be the
    // active side when the rename starts.
    folderListActive = false;
    renameSelected();
}

//==============================================================================
juce::String VTBankBrowser::hoverDescription (const juce::StringArray& tags, const juce::String& note)
{
    // The text is made to be appended to a preset's name, so each part brings its own joiner. Tags
    // come first; an empty note is replaced by the "no description" words even when there are
    // tags.
    juce::String line;
    if (! tags.isEmpty())
        line << text::tagsJoiner << tags.joinIntoString (", ");
    if (note.isNotEmpty())
        line << text::tagsJoiner << note;
    else
        line << hint::noDescription;
    return line;
}

void VTBankBrowser::helpTextForHover()
{
    const auto line = hoverTextAt (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt());
    // Repaints only when the text has changed; otherwise each call would redraw the browser under
    // a resting mouse.
    if (line != hoverHint)
    {
        hoverHint = line;
        repaint();
    }
}

// A preset row under the mouse wins and is described even with the help lines off. Elsewhere the
// table of fixed hints applies, and an empty string means there is nothing to say.
juce::String VTBankBrowser::hoverTextAt (juce::Point<int> mouse)
{
    juce::String line;

    const auto inFiles = isOverOrInside (files, mouse);
    // The mouse position is in screen coordinates; a null source component makes getLocalPoint()
    // convert from those to the list's own.
    const auto row = inFiles ? files.rowAtPoint (files.getLocalPoint (nullptr, mouse)) : -1;
    if (juce::isPositiveAndBelow (row, rowPaths.size()))
    {
        const juce::File file (rowPaths[row]);
        const auto time = fileTimeMs (file);
        line = file.getFileNameWithoutExtension();

        const BankIndex::Entry* entry = bankIndex != nullptr ? bankIndex->find (rowPaths[row]) : nullptr;
        // The index is used only if it has tried this file and its time still matches the disk,
        // and then the descriptionCache on the same terms. An edited file fails both tests and is
        // read again.
        if (entry != nullptr && entry->readAttempted && entry->modifiedMs == time)
            line += entry->readOk ? hoverDescription (entry->tags, entry->description) : juce::String (hint::unreadable);
        else if (auto cached = descriptionCache.find (rowPaths[row]); cached != descriptionCache.end() && cached->second.time == time)
            line += cached->second.text;
        else
        {
            // Read once per file time: a failure is remembered as well as a success.
            PresetSnapshot snapshot;
            const auto tail = q85p::loadPresetFile (file, snapshot) ? hoverDescription (snapshot.tags, snapshot.note)
                                                                    : juce::String (hint::unreadable);
            descriptionCache[rowPaths[row]] = { time, tail };
            line += tail;
        }
    }
    else if (! helpLinesOff())
    {
        const auto folderHint = [this] (const char* forFolder, const char* forPreset)
        {
            return folderListActive ? forFolder : forPreset;
        };
        // The entry for the preset list is reached only when the mouse is over the list but not on
        // a preset row.
        const std::pair<juce::Component*, juce::String> table[] = {
            { &cats, hint::cats },
            { &files, listMode == ListMode::favorites ? hint::filesFavorites
                    : listMode == ListMode::search    ? hint::filesSearch
                                                      : hint::filesFolder },
            { &newFolderButton, hint::newFolder },
            { &saveButton, hint::save },
            { &saveAsButton, hint::saveAs },
            { &renameButton, folderHint (hint::renameFolder, hint::renamePreset) },
            { &deleteButton, folderHint (hint::deleteFolder, hint::deletePreset) },
            { &closeButton, hint::close },
            { &searchBox, hint::search },
            { &tagsButton, hint::tags },
            { &starButton, hint::star },
        };
        for (const auto& [child, words] : table)
            if (isOverOrInside (*child, mouse))
                return words;
    }
    return line;
}

void VTBankBrowser::updateSavePanelHints()
{
    if (panelMessageDeadline != 0)
    {
        if (! q85p::hasPassed (panelMessageDeadline))
            return;   // a posted sentence stays its time
        panelMessageDeadline = 0;
    }

    juce::String line;
    if (! helpLinesOff())
    {
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        if (isOverOrInside (savePanel.nameEditor, mouse))
        {
            // The order decides the hint: folder work comes first, where a set renameFolderTarget
            // separates renaming (6) from creating (1). A locked name (8) matters only if no
            // special use of the panel applies, and an ordinary save keeps 0.
            int kind = 0;
            if (panelForFolder)
                kind = renameFolderTarget.getFullPathName().isNotEmpty() ? 6 : 1;
            else if (panelForDescription)
                kind = 2;
            else if (panelForRename)
                kind = 7;
            else if (savePanel.isNameLocked())
                kind = 8;
            line = savePanelHint (kind);
        }
        else if (isOverOrInside (savePanel.descriptionEditor, mouse))
            line = text::descriptionHint;
        else if (isOverOrInside (savePanel.tagsEditor, mouse))
            line = savePanelHint (5);
    }
    // Runs even with an empty line, which clears the previous hint once the mouse has left the
    // fields or the help lines are off.
    savePanel.setMessage (line);
}

juce::String VTBankBrowser::savePanelHint (int kind) const
{
    return text::savePanelHintText (kind);
}
