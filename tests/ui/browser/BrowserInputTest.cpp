// The browser's keys by where they come from and what shows, the panels' Tab ring, the
// press-and-hold that opens a menu, the click catcher outside the open browser, and the
// status line with the save panel's message line.

#include "LoadSaveBank.h"

#include "ui/browser/Deadlines.h"
#include "ui/editor/InlineMenu.h"
#include "ui/editor/PaletteOwners.h"

namespace
{
    using namespace browsertest;

    class BrowserInput : public LoadSaveTest
    {
    protected:
        // Hands the key straight to the browser, with `origin` standing in for the focused
        // component, so no window or real focus is needed. The result tells whether the browser
        // consumed the key; false leaves it to the component it came from.
        bool press (juce::Component* origin, const juce::KeyPress& key)
        {
            return browser->handleKey (key, origin);
        }

        // Key code and typed character are passed separately, since a shortcut goes by code and
        // modifiers while a text box needs the character.
        static juce::KeyPress keyWith (int code, int modifiers = 0, juce::juce_wchar character = 0)
        {
            return juce::KeyPress (code, juce::ModifierKeys (modifiers), character);
        }
    };

    const auto ret = juce::KeyPress (juce::KeyPress::returnKey);
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);
    constexpr int ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier,
                  alt = juce::ModifierKeys::altModifier;
}

TEST_F (BrowserInput, KeysWithoutAPanelGoByWhereTheyCameFrom)
{
    auto& b = openOn ("Bass");

    b.loadRow (0, false);   // Round, loaded
    // Loading a row may leave it selected, and the first Return below needs a list without a
    // selection.
    b.files.deselectAllRows();
    const auto round = bankFile ("Bass/Round.Q85Preset").getFullPathName();
    const auto sub = bankFile ("Bass/Sub.Q85Preset").getFullPathName();

    // "files": Return without a selection says so; with one it loads and closes.
    EXPECT_TRUE (press (&b.files, ret));
    EXPECT_EQ (b.statusText, "Select a preset first.");
    b.files.selectRow (1);
    EXPECT_TRUE (press (&b.files, ret));
    EXPECT_EQ (processor->getLoadedPresetPath(), sub);
    EXPECT_FALSE (b.isVisible());
    // The same key from the same list was consumed a moment ago, so only the closed state makes
    // the difference.
    EXPECT_FALSE (press (&b.files, ret)) << "a closed browser takes no keys";

    // "cats": Right loads the first row and stays open.
    b.setOpen (true);
    b.showFolder (b.indexOfFolder (bankFile ("Bass")));
    // Sub is still the loaded preset at this point, so finding Round afterwards shows that Right
    // loaded the first row.
    EXPECT_TRUE (press (&b.cats, juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (processor->getLoadedPresetPath(), round);
    EXPECT_TRUE (b.isVisible());

    // "files": Left goes to the folders and drops the preset selection.
    EXPECT_TRUE (press (&b.files, juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (b.folderListActive);
    EXPECT_EQ (b.files.getSelectedRow(), -1);
    EXPECT_EQ (b.cats.getSelectedRow(), b.catsRowForMode());
    EXPECT_FALSE (press (&b.files, juce::KeyPress (juce::KeyPress::downKey))) << "the list moves itself";

    // The search box: Return selects the first result without loading it; Escape clears, then closes.
    b.searchBox.setText ("sub", false);
    // The text was set without a notification, so the search is run directly instead of waiting
    // for the box to report a change.
    b.runSearch();
    ASSERT_EQ (b.rowPaths.size(), 1);
    EXPECT_TRUE (press (&b.searchBox, ret));
    EXPECT_EQ (b.files.getSelectedRow(), 0);
    EXPECT_EQ (processor->getLoadedPresetPath(), round);
    // Row 0 is selected, so Up has no row left to move to and the browser takes the key, unlike
    // the Down above, which it leaves to the list.
    EXPECT_TRUE (press (&b.files, juce::KeyPress (juce::KeyPress::upKey))) << "the first result goes back to the box";
    EXPECT_FALSE (press (&b.searchBox, keyWith ('s', ctrl, 's'))) << "the box keeps its own Ctrl+S";
    EXPECT_FALSE (b.isPanelShowing());
    EXPECT_FALSE (press (&b.searchBox, keyWith ('a', 0, 'a')));
    // Escape works in two steps: with text in the box it ends the search and returns to the folder
    // view, and with the box already empty the next one closes the browser.
    EXPECT_TRUE (press (&b.searchBox, escape));
    EXPECT_EQ (b.searchBox.getText(), "");
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::folder);
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (press (&b.searchBox, escape));
    EXPECT_FALSE (b.isVisible());
}

TEST_F (BrowserInput, SaveShortcutsNeedExactlyTheirModifiers)
{
    auto& b = openOn ("Bass");
    b.loadRow (0, false);
    // `locked` is the read-only state of the name field and is compared only in the cases that
    // open the panel.
    struct Case { int modifiers; bool consumed, panel, locked; };
    const Case cases[] = {
        { ctrl, true, true, true },                     // SAVE: the name is fixed
        { ctrl | shift, true, true, false },            // SAVE AS
        { ctrl | alt, false, false, false },
        { 0, false, false, false },
    };
    for (const auto& c : cases)
    {
        // Each case must start without a panel: one left up by the case before would take the key
        // itself and would still be visible in the cases that expect none.
        b.hideSavePanel();
        EXPECT_EQ (press (&b.files, keyWith ('S', c.modifiers, 's')), c.consumed) << c.modifiers;
        EXPECT_EQ (b.savePanel.isVisible(), c.panel) << c.modifiers;
        if (c.panel)
            EXPECT_EQ (b.savePanel.nameEditor.isReadOnly(), c.locked) << c.modifiers;
    }
}

TEST_F (BrowserInput, APanelTakesEveryKeyAndItsRingSkipsWhatCannotTakeFocus)
{
    auto& b = openOn ("Bass");
    b.loadRow (0, false);
    auto& panel = b.savePanel;

    b.openSavePanel (true);
    int oks = 0;
    // Replaces the button's real action, so Return can be counted without saving a preset.
    panel.okButton.onClick = [&] { ++oks; };
    // The key does nothing, yet it counts as consumed: while a panel is up, keys must not reach
    // the list behind it.
    EXPECT_TRUE (press (&b.files, keyWith ('x', 0, 'x')));
    EXPECT_TRUE (press (&b.files, keyWith (juce::KeyPress::returnKey, shift)));
    EXPECT_EQ (oks, 0) << "Shift+Return leaves the panel alone";
    // Return reaches the panel's OK button even without an origin, so it does not depend on where
    // the focus is.
    EXPECT_TRUE (press (nullptr, ret));
    EXPECT_EQ (oks, 1);

    // The ring: name, description, tags, then the left and the right button, round again.
    std::vector<juce::Component*> expected { &panel.nameEditor, &panel.descriptionEditor, &panel.tagsEditor,
                                             &panel.okButton, &panel.cancelButton };
    juce::Component* at = nullptr;
    // One step more than there are stops: five components give six steps, and at k = 5 the index 5
    // % 5 = 0 expects the name field again. Starting from null enters the ring at its first stop.
    for (size_t k = 0; k <= expected.size(); ++k)
    {
        at = b.nextPanelFocus (at, true);
        EXPECT_EQ (at, expected[k % expected.size()]) << k;
    }
    // Backwards, both the first stop and null lead to the last one.
    EXPECT_EQ (b.nextPanelFocus (&panel.nameEditor, false), &panel.cancelButton);
    EXPECT_EQ (b.nextPanelFocus (nullptr, false), &panel.cancelButton);

    // SAVE fixes the name; a hidden field and a disabled button are passed over too.
    b.openSavePanel (false);
    panel.tagsEditor.setVisible (false);
    panel.cancelButton.setEnabled (false);
    // With the name fixed, the tags hidden and CANCEL disabled, two stops are left, the
    // description and OK, and the ring goes back and forth between them.
    EXPECT_EQ (b.nextPanelFocus (nullptr, true), &panel.descriptionEditor);
    EXPECT_EQ (b.nextPanelFocus (&panel.descriptionEditor, true), &panel.okButton);
    EXPECT_EQ (b.nextPanelFocus (&panel.okButton, true), &panel.descriptionEditor);
    panel.cancelButton.setEnabled (true);

    EXPECT_TRUE (press (&b.files, escape));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (b.isVisible());

    // The warning panel: Escape cancels, Return confirms.
    int confirms = 0;
    // Both showings share the counter. Ending at 1 after the second shows that Escape on the first
    // closed the panel without running its callback.
    b.showWarningPanel ("Sure?", [&] { ++confirms; });
    EXPECT_EQ (b.nextPanelFocus (nullptr, true), &b.warningPanel.okButton);
    EXPECT_TRUE (press (&b.searchBox, escape));
    EXPECT_FALSE (b.warningPanel.isVisible());
    b.showWarningPanel ("Sure?", [&] { ++confirms; });
    EXPECT_TRUE (press (&b.cats, ret));
    EXPECT_EQ (confirms, 1);
    EXPECT_FALSE (b.warningPanel.isVisible());
}

// A hold starts on a left press and fires from its timer. The test calls that callback itself, so
// it depends on no real waiting time.
TEST_F (BrowserInput, AHoldReplaysItsPressAsARightClickUnlessItMoved)
{
    auto& b = openOn ("Bass");
    auto& hold = b.filesHold;
    std::vector<juce::ModifierKeys> replays;
    std::vector<juce::Time> times;
    // Records each replay in place of the real handler, so no menu opens during the test.
    hold.onHold = [&] (const juce::MouseEvent& e) { replays.push_back (e.mods); times.push_back (e.mouseDownTime); };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    auto* row = rowComponentOf (b.files, 1);
    ASSERT_NE (row, nullptr);
    const auto down = q85test::mouseEventAt (*row, { 30.0f, 5.0f }, left);

    hold.mouseDown (down);
    EXPECT_TRUE (hold.armed);
    EXPECT_TRUE (hold.isTiming());
    hold.timerCallback();
    ASSERT_EQ (replays.size(), 1u);
    // The press was made with the left button; the replay carries the right one, which is what
    // makes it act as a right click.
    EXPECT_TRUE (replays[0].isRightButtonDown());
    // The replay keeps the time of the original press, and the hold remembers it as well, so the
    // press that has already fired can be told from a later one.
    EXPECT_EQ (times[0], down.mouseDownTime);
    EXPECT_TRUE (hold.fired);
    EXPECT_EQ (hold.firedPressTime, down.mouseDownTime);

    struct Case { const char* what; std::function<void()> after; };
    // The drag goes from x = 30 to x = 37 on the same row, and the release happens where the press
    // was.
    const Case cancels[] = {
        { "a move of 7 px", [&] { hold.mouseDrag (q85test::dragEventAt (*row, { 30.0f, 5.0f }, { 37.0f, 5.0f }, left)); } },
        { "a release", [&] { hold.mouseUp (q85test::mouseEventAt (*row, { 30.0f, 5.0f })); } },
    };
    for (const auto& c : cancels)
    {
        replays.clear();
        hold.mouseDown (down);
        c.after();
        // The timer is fired after the cancel on purpose: even a callback that still arrives must
        // not replay a press that was moved or released.
        hold.timerCallback();
        EXPECT_TRUE (replays.empty()) << c.what;
    }
    hold.mouseDown (down);
    hold.mouseDrag (q85test::dragEventAt (*row, { 30.0f, 5.0f }, { 35.0f, 5.0f }, left));
    EXPECT_TRUE (hold.armed) << "6 px is still a hold";

    // Presses that never arm: the right button, and the list's scroll bar.
    hold.mouseDown (q85test::mouseEventAt (*row, { 30.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (hold.armed);
    juce::ScrollBar bar (true);
    // The bar is made a child of the list, so its presses come from inside the list and have to be
    // told apart by the component they hit.
    b.files.addChildComponent (bar);
    hold.mouseDown (q85test::mouseEventAt (bar, { 2.0f, 2.0f }, left));
    EXPECT_FALSE (hold.armed);
    b.files.removeChildComponent (&bar);
}

TEST_F (BrowserInput, AClickOutsideClosesTheBrowserAndTheCatcherSwallowsTheNextFor400Ms)
{
    auto& b = openOn ("Bass");
    auto& catcher = b.outsideCatcher;
    // The catcher is a sibling of the browser, not a child, and fills the parent; that is how it
    // gets clicks that land outside the browser's own bounds.
    ASSERT_EQ (catcher.getParentComponent(), &parent);
    EXPECT_TRUE (catcher.isVisible());
    EXPECT_EQ (parent.getIndexOfChildComponent (&catcher) + 1, parent.getIndexOfChildComponent (&b)) << "right behind the browser";
    EXPECT_EQ (catcher.getBounds(), parent.getLocalBounds());
    EXPECT_TRUE (catcher.hitTest (5, 5));

    // An open inline menu gets its own clicks.
    InlineMenu menu;
    parent.addAndMakeVisible (menu);
    // A false hit test lets the click pass through to the component below. Here the menu is open
    // in the same parent, so the catcher steps aside for as long as it is there.
    EXPECT_FALSE (catcher.hitTest (5, 5));
    parent.removeChildComponent (&menu);

    // A panel up: the click outside does nothing.
    b.showWarningPanel ("Sure?", {});
    catcher.mouseDown (q85test::mouseEventAt (catcher, { 5.0f, 5.0f }));
    EXPECT_TRUE (b.isVisible());
    // The panel has to go before the next click, which is the one that should close the browser.
    b.warningPanel.setVisible (false);

    catcher.mouseDown (q85test::mouseEventAt (catcher, { 5.0f, 5.0f }));
    EXPECT_FALSE (b.isVisible());
    // The catcher outlives the browser it belongs to for a moment, so the second half of a double
    // click does not land on whatever lies underneath.
    EXPECT_TRUE (catcher.isVisible());
    EXPECT_TRUE (catcher.isHoldTimerRunning());
    EXPECT_TRUE (catcher.hitTest (5, 5)) << "the second click of a double click";
    // The hit test goes by the clock and not by the timer: at 399 ms it still swallows clicks, at
    // 401 ms it lets them through, although the catcher stays visible until the timer callback
    // hides it.
    clock.advanceMilliseconds (399);
    EXPECT_TRUE (catcher.hitTest (5, 5));
    clock.advanceMilliseconds (2);
    EXPECT_FALSE (catcher.hitTest (5, 5));
    catcher.timerCallback();
    EXPECT_FALSE (catcher.isVisible());
    EXPECT_EQ (catcher.holdUntil, 0u);
}

TEST_F (BrowserInput, APostShowsInTheStatusAndThePanelForFourSecondsBeforeHintsReturn)
{
    auto& b = openOn ("Bass");
    b.loadRow (0, false);
    b.openSavePanel (true);
    // With the save panel up, one post fills both the status line and the panel's own message
    // line.
    b.postMessage ("Something happened.");
    EXPECT_EQ (b.statusText, "Something happened.");
    EXPECT_EQ (b.savePanel.message, "Something happened.");
    // The panel is hidden for the picture, because the scrim behind it would cover the status
    // line.
    b.hideSavePanel();
    b.postMessage ("Skipped \"Broken\". Could not read that file.");
    q85test::saveSnapshot (q85test::paintComponent (b).getClippedImage (b.infoBoxBounds()), "browser", "status-line");
    b.openSavePanel (true);
    // Posted again after reopening, so the panel holds this message too and the four seconds count
    // from here.
    b.postMessage ("Something happened.");

    // Expiry is handled in the timer callback, so it is called by hand after each step: 3999 ms is
    // still inside the 4000, and 2 ms more makes 4001.
    clock.advanceMilliseconds (3999);
    b.timerCallback();
    EXPECT_EQ (b.savePanel.message, "Something happened.");
    EXPECT_EQ (b.statusText, "Something happened.");
    clock.advanceMilliseconds (2);
    b.timerCallback();
    EXPECT_EQ (b.savePanel.message, "") << "the hint of whatever is under the mouse: nothing here";
    EXPECT_EQ (b.statusText, "");
    EXPECT_EQ (b.statusDeadline, 0u);

    struct Hint { int kind; const char* text; };
    // The last entry is a kind without a hint, which gives an empty text.
    const Hint hints[] = {
        { 0, "The name of the new preset. It is also its file name." },
        { 5, "Up to 12 tags, 24 characters each, comma separated. Search #warm to find them." },
        { 8, "SAVE writes over the loaded preset. Use SAVE AS for a new name." },
        { 3, "" },
    };
    for (const auto& h : hints)
        EXPECT_EQ (b.savePanelHint (h.kind), h.text);

    // Tags and note each follow a separator, as the text is appended to a preset's name. When both
    // are empty, the fallback text stands in for them.
    EXPECT_EQ (VTBankBrowser::hoverDescription ({ "warm", "low" }, "A note."),
               juce::String::fromUTF8 ("  \xc2\xb7  warm, low  \xc2\xb7  A note."));
    EXPECT_EQ (VTBankBrowser::hoverDescription ({}, ""), "  (no description)");
}

TEST_F (BrowserInput, HoverNamesThePresetWithItsDescriptionReadOncePerFileTime)
{
    auto& b = openOn ("Bass");
    const auto sub = bankFile ("Bass/Sub.Q85Preset");
    // Hover positions are in screen coordinates. The row's rectangle is asked for relative to the
    // list's top left, so that the conversion starts from the right origin.
    const auto rowPoint = [&b] (int row) { return b.files.localPointToGlobal (b.files.getRowPosition (row, true).getCentre()); };
    // Looked up by path, so the test does not depend on how the folder is sorted.
    const auto subRow = b.rowPaths.indexOf (sub.getFullPathName());
    const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");

    // From the bank index while it is current for the file.
    ASSERT_NE (b.bankIndex, nullptr);
    EXPECT_EQ (b.hoverTextAt (rowPoint (subRow)), "Sub" + dot + "low, dark" + dot + "A low sub.");

    // Changed since the pass: read once, then cached for that file time.
    const auto time = VTBankBrowser::fileTimeMs (sub);
    writePreset (sub, "Deeper now.");
    // The write time is set explicitly after writing, since two writes close together could
    // otherwise share a time. 10 ms past the indexed time makes the index entry stale.
    setWriteTimeMs (sub, time + 10);
    EXPECT_EQ (b.hoverTextAt (rowPoint (subRow)), "Sub" + dot + "Deeper now.");
    ASSERT_TRUE (sub.replaceWithText ("junk"));
    // The contents are now unreadable but the time is the same as at the last read, so the cached
    // text must come back. Only the move to +20 below causes another read, which then fails.
    setWriteTimeMs (sub, time + 10);
    EXPECT_EQ (b.hoverTextAt (rowPoint (subRow)), "Sub" + dot + "Deeper now.") << "not read again";
    setWriteTimeMs (sub, time + 20);
    EXPECT_EQ (b.hoverTextAt (rowPoint (subRow)), "Sub  (unreadable preset)");

    // With help lines off, presets still say what they are; the controls say nothing.
    const auto saved = q85p::helpLinesEnabledHook();
    const auto overSave = b.saveButton.localPointToGlobal (b.saveButton.getLocalBounds().getCentre());
    EXPECT_EQ (b.hoverTextAt (overSave), "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing loaded? Use SAVE AS.");
    q85p::helpLinesEnabledHook() = [] { return false; };
    EXPECT_EQ (b.hoverTextAt (overSave), "");
    EXPECT_EQ (b.hoverTextAt (rowPoint (subRow)), "Sub  (unreadable preset)");
    q85p::helpLinesEnabledHook() = saved;

    // The delete button acts on whichever list is active, so its hint changes with this flag.
    b.folderListActive = true;
    EXPECT_EQ (b.hoverTextAt (b.deleteButton.localPointToGlobal (b.deleteButton.getLocalBounds().getCentre())),
               "Moves the selected folder and everything in it to the Trash.");
}

TEST_F (BrowserInput, TheInfoLineOffersARenameOnlyForASelectedPresetWithNothingElseShowing)
{
    auto& b = openOn ("Bass");
    const auto inBox = b.infoBoxBounds().getCentre();
    b.files.deselectAllRows();
    EXPECT_FALSE (b.isInfoLineClickable (inBox));
    b.files.selectRow (0);
    // Any hover text blocks the click, so it is emptied to leave the selection as the one thing
    // under test.
    b.hoverHint.clear();
    EXPECT_TRUE (b.isInfoLineClickable (inBox));
    // One pixel above the box is already outside.
    EXPECT_FALSE (b.isInfoLineClickable (inBox.withY (b.infoBoxBounds().getY() - 1)));

    b.postMessage ("A status.");
    EXPECT_FALSE (b.isInfoLineClickable (inBox)) << "while a status shows";
    // Each obstacle is taken away before the next is set up, so that every refusal below has a
    // single cause. A deadline of 0 ends the status without waiting for the clock.
    b.statusDeadline = 0;
    b.hoverHint = "Sub  (no description)";
    EXPECT_FALSE (b.isInfoLineClickable (inBox)) << "while a hover text shows";
    b.hoverHint.clear();
    b.showWarningPanel ("Sure?", {});
    EXPECT_FALSE (b.isInfoLineClickable (inBox)) << "while a panel shows";
}
