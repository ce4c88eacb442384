// The two lists as the mouse and the keys use them: star clicks that leave the selection
// alone, clicks that belong to a hold, drag sources and drop targets, the folder rows, and the
// info line of the selected preset.

#include "BrowserTestBank.h"

#include "ui/browser/MouseButtonsNow.h"

#include <functional>

namespace
{
    using namespace browsertest;

    // Fixture whose bank is fixed before a test makes its browser. The numbers expected below rest
    // on it: five rows in the root view (with the Default), three folders and a bank walk of six.
    // Adding or removing a file here shifts them.
    class BrowserLists : public BrowserTest
    {
    protected:
        void SetUp() override
        {
            BrowserTest::SetUp();
            writePreset (bankFile ("Alpha.Q85Preset"), "Alpha note.", { "warm", "pads" });
            writePreset (bankFile ("Bravo.Q85Preset"), "Bravo note.");
            writePreset (bankFile ("Charlie.Q85Preset"));
            writePreset (bankFile ("F/G/Deep.Q85Preset"));
            // This file has a preset's extension but not its contents. It still gets a row, which
            // lets the info line be tested on something that cannot be read.
            bankFile ("Broken.Q85Preset").replaceWithText ("not a preset");
        }

        void TearDown() override
        {
            // The probe is set through a free function and outlives the fixture object, so it is
            // emptied here; otherwise the last lambda of one test would answer in the next.
            q85p::setMouseButtonProbe ({});
            BrowserTest::TearDown();
        }

        /** A press on a component with its own mouse-down time, as the list's rows receive it. */
        static juce::MouseEvent pressOn (juce::Component& component, juce::Point<float> position, juce::Time downTime,
                                         juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
        {
            // Event time and mouse-down time are both downTime, the down position equals the
            // position, and the event counts as one click without a drag. The browser recognises a
            // press by this time, so tests give separate presses separate times.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &component, &component, downTime, position,
                                     downTime, 1, false);
        }

        /** Presses a "files" row as the mouse would: the row's own handlers, with a button down
            from downTime on while the press lasts. */
        void pressRow (int row, juce::Point<float> position, juce::Time downTime, bool release = true)
        {
            auto* rowComponent = rowComponentOf (browser->files, row);
            // A failed ASSERT leaves only this helper, not the test that called it. The browser
            // must already have been made, since the row is looked up in it.
            ASSERT_NE (rowComponent, nullptr);
            // The probe has to be in place before mouseDown, because the row is selected during
            // that call and the browser notes then which press did it. Using the same downTime in
            // probe and event is what lets the later click match that selection.
            q85p::setMouseButtonProbe ([downTime] { return q85p::MouseButtonPress { true, downTime }; });
            const auto event = pressOn (*rowComponent, position, downTime);
            rowComponent->mouseDown (event);
            if (release)
                rowComponent->mouseUp (event);
            // A default MouseButtonPress stands for no button held, so selections made in code
            // after this are not credited to a press.
            q85p::setMouseButtonProbe ([] { return q85p::MouseButtonPress {}; });
        }

        int rowOf (const juce::String& name) const
        {
            // The index holds for the list shown at the moment of the call, and is -1 when the
            // name is not in it. Look it up again after the list changes.
            return browser->rowPaths.indexOf (bankFile (name + ".Q85Preset").getFullPathName());
        }
    };

    // In a 24-pixel row the star square runs from 3 to 21, so (12, 12) is its centre and x = 200
    // lies far to its right.
    const juce::Point<float> onTheStar { 12.0f, 12.0f }, onTheName { 200.0f, 12.0f };
}

TEST_F (BrowserLists, AStarClickKeepsTheSelectionItFoundAndLoadsNothing)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    int loads = 0;
    b.onPresetLoaded = [&loads] (const juce::String&) { ++loads; };
    // Deep lies in F/G, so the root view leaves it out.
    ASSERT_EQ (b.rowPaths.size(), 5);    // Default, Alpha, Bravo, Broken, Charlie

    pressRow (rowOf ("Alpha"), onTheName, juce::Time (1000));
    EXPECT_EQ (b.files.getSelectedRow(), rowOf ("Alpha"));
    // The bytes c2 b7 are a middle dot in UTF-8. They need fromUTF8, as the plain juce::String
    // constructor takes ASCII only.
    EXPECT_EQ (b.infoText, juce::String::fromUTF8 ("warm, pads  \xc2\xb7  Alpha note."));
    EXPECT_EQ (loads, 1);     // the click on the name loads it; the stars below load nothing
    // Kept for the end of the test, so that a load which bypassed the onPresetLoaded callback
    // would show up as well.
    const auto loaded = processor->getLoadedPresetPath();

    // The press on Charlie's star selects Charlie first; the click puts Alpha back.
    pressRow (rowOf ("Charlie"), onTheStar, juce::Time (2000));
    EXPECT_EQ (b.files.getSelectedRow(), rowOf ("Alpha"));
    EXPECT_EQ (b.infoText, juce::String::fromUTF8 ("warm, pads  \xc2\xb7  Alpha note."));
    EXPECT_FALSE (b.selectionByPress);

    // The star of the selected row keeps it selected.
    pressRow (rowOf ("Alpha"), onTheStar, juce::Time (3000));
    EXPECT_EQ (b.files.getSelectedRow(), rowOf ("Alpha"));

    // With nothing selected before, a star click leaves nothing selected.
    b.files.deselectAllRows();
    // The row remembered from before this press is -1, so putting the selection back here means
    // selecting nothing.
    pressRow (rowOf ("Bravo"), onTheStar, juce::Time (4000));
    EXPECT_EQ (b.files.getSelectedRow(), -1);

    EXPECT_EQ (loads, 1);
    EXPECT_EQ (processor->getLoadedPresetPath(), loaded);
    EXPECT_EQ (b.loadedName, "Alpha");
}

TEST_F (BrowserLists, OnlyTheSelectionMadeByThisVeryPressIsPutBackAfterAStarClick)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    const auto alpha = rowOf ("Alpha"), charlie = rowOf ("Charlie");
    const juce::Time clickPress (5000);
    // The star click carries the time 5000. Charlie stays selected if no button was down when it
    // was selected, or if the button had been down since 4000; only a selection made under the
    // press of 5000 is undone, back to Alpha.
    const struct { const char* how; std::function<q85p::MouseButtonPress()> buttons; int selectedAfter; } cases[] = {
        { "by the keys", [] { return q85p::MouseButtonPress {}; }, charlie },
        { "by an earlier press", [] { return q85p::MouseButtonPress { true, juce::Time (4000) }; }, charlie },
        { "by this press", [clickPress] { return q85p::MouseButtonPress { true, clickPress }; }, alpha },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        q85p::setMouseButtonProbe ({});
        b.files.selectRow (alpha);
        // The case's probe goes in after Alpha is selected and before Charlie is, so it speaks for
        // the second selection alone.
        q85p::setMouseButtonProbe (c.buttons);
        b.files.selectRow (charlie);
        // No button is reported once the click arrives, so the decision must rest on what was
        // noted when the selection changed.
        q85p::setMouseButtonProbe ([] { return q85p::MouseButtonPress {}; });
        EXPECT_EQ (b.previousSelectedRow, alpha);
        EXPECT_EQ (b.selectedRow, charlie);

        // The handler is called directly, without a mouse-down going through the row, so the
        // selection made above is the one it judges.
        b.listBoxItemClicked (charlie, pressOn (*rowComponentOf (b.files, charlie), onTheStar, clickPress));
        EXPECT_EQ (b.files.getSelectedRow(), c.selectedAfter);
        EXPECT_FALSE (b.selectionByPress);
    }
}

TEST_F (BrowserLists, TheStarSquareOfA24PixelRowIsInsetThreeWithSideEighteen)
{
    auto& b = makeBrowser();
    ASSERT_EQ (b.files.getRowHeight(), 24);
    auto* row = rowComponentOf (b.files, 0);
    ASSERT_NE (row, nullptr);
    // The square's near edges belong to it and its far edges do not: 3 + 18 = 21, so 20.4 is
    // inside and 21 is outside.
    const struct { float x, y; bool inside; } points[] = {
        { 3, 3, true }, { 20, 20, true }, { 20.4f, 3, true }, { 2, 10, false }, { 21, 10, false },
        { 10, 2, false }, { 10, 21, false }, { 28, 12, false },
    };
    for (const auto& p : points)
        EXPECT_EQ (b.isInStarZone (0, q85test::mouseEventAt (*row, { p.x, p.y })), p.inside) << p.x << ", " << p.y;
    // An index equal to the row count is one past the last row. It has no star, even at a position
    // inside the square.
    EXPECT_FALSE (b.isInStarZone (b.rowPaths.size(), q85test::mouseEventAt (*row, { 10, 10 })));
}

TEST_F (BrowserLists, APressWhoseHoldOpenedTheMenuDoesNothingOnRelease)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    pressRow (rowOf ("Bravo"), onTheName, juce::Time (1000));
    // A marker text: had the next press been handled, Bravo's own note would replace it.
    b.infoText = "unchanged";

    // The hold's result is set by hand instead of waiting for it. The press below has the same
    // down time, 5000, which ties its release to the hold that fired; the right click at 6000 is
    // handled.
    b.filesHold.fired = true;
    b.filesHold.firedPressTime = juce::Time (5000);
    pressRow (rowOf ("Bravo"), onTheName, juce::Time (5000));
    EXPECT_EQ (b.infoText, "unchanged");

    // A right click selects the row and shows its info.
    auto* row = rowComponentOf (b.files, rowOf ("Alpha"));
    const auto right = pressOn (*row, onTheName, juce::Time (6000), juce::ModifierKeys::rightButtonModifier);
    // No mouse-down reached the row here, so the selection checked next comes from the click
    // handler itself.
    b.listBoxItemClicked (rowOf ("Alpha"), right);
    EXPECT_EQ (b.files.getSelectedRow(), rowOf ("Alpha"));
    EXPECT_TRUE (b.infoText.endsWith ("Alpha note."));
}

TEST_F (BrowserLists, TheInfoLineShowsTagsAndDescriptionOrSaysThePresetIsUnreadable)
{
    auto& b = makeBrowser();
    const struct { const char* name; juce::String info; } cases[] = {
        { "Alpha", juce::String::fromUTF8 ("warm, pads  \xc2\xb7  Alpha note.") },
        { "Bravo", "Bravo note." },
        { "Charlie", "" },
        { "Broken", "(unreadable preset)" },
    };
    for (const auto& c : cases)
    {
        // The marker makes Charlie's empty text a real result: the line must be written, not
        // merely left alone.
        b.infoText = "before";
        b.showRowInfo (rowOf (c.name));
        EXPECT_EQ (b.infoText, c.info) << c.name;
    }
    // A row beyond the list clears the line instead of keeping the last preset's text.
    b.showRowInfo (99);
    EXPECT_EQ (b.infoText, "");
}

TEST_F (BrowserLists, OnlySinglePresetsAndFoldersBelowTheRootCanBeDragged)
{
    auto& b = makeBrowser();
    const auto rows = [] (std::initializer_list<int> list) {
        juce::SparseSet<int> set;
        // JUCE ranges exclude their end, so { row, row + 1 } is exactly one row.
        for (const auto row : list)
            set.addRange ({ row, row + 1 });
        return set;
    };
    EXPECT_EQ (b.getDragSourceDescription (rows ({ rowOf ("Bravo") })).toString(), bankFile ("Bravo.Q85Preset").getFullPathName());
    // A void description tells the list box to start no drag. Two rows give one, and so does a row
    // beyond the list.
    EXPECT_TRUE (b.getDragSourceDescription (rows ({ 0, 1 })).isVoid());
    EXPECT_TRUE (b.getDragSourceDescription (rows ({ 99 })).isVoid());

    ASSERT_EQ (b.folderPaths.size(), 3);    // root, F, F/G
    // The first two rows are the favorites and search views and the third is the root. A folder's
    // index is therefore its row minus 2: row 3 is F, index 1.
    for (const auto row : { 0, 1, 2 })
        EXPECT_TRUE (b.catModel.getDragSourceDescription (rows ({ row })).isVoid()) << row;
    EXPECT_EQ (b.catModel.getDragSourceDescription (rows ({ 3 })).toString(), "Q85FOLDER:" + bankFile ("F").getFullPathName());
    EXPECT_EQ (b.catModel.getDragSourceDescription (rows ({ 4 })).toString(), "Q85FOLDER:" + bankFile ("F/G").getFullPathName());
    EXPECT_TRUE (b.catModel.getDragSourceDescription (rows ({ 3, 4 })).isVoid());

    // Only what names a place of this bank is taken (the texts a drop may carry have their own tests).
    const auto bank = [] (const char* relative) { return bankFile (relative).getFullPathName(); };
    // The extension is matched in either case, but the folder prefix must be in capitals. No Pad
    // preset is written here, so a path is accepted without the file existing.
    const struct { juce::var description; bool interested; } drops[] = {
        { bank ("Pad.Q85Preset"), true }, { bank ("Pad.q85preset"), true }, { "Q85FOLDER:" + bank ("F"), true },
        { "q85folder:" + bank ("F"), false }, { bank ("notes.txt"), false }, { "/bank/Pad.Q85Preset", false },
        { 42, false }, { juce::var(), false },
    };
    for (const auto& d : drops)
    {
        const juce::DragAndDropTarget::SourceDetails details (d.description, nullptr, {});
        EXPECT_EQ (b.cats.isInterestedInDragSource (details), d.interested) << d.description.toString();
    }

    // Hovering marks the row under the pointer; a drop clears it and hands over the row.
    juce::String dropped;
    // Starts at -2 because -1 is a real answer, meaning a drop on no row.
    int droppedRow = -2;
    b.cats.onDrop = [&] (const juce::var& description, int row) { dropped = description.toString(); droppedRow = row; };
    // Adds the one-pixel outline and 5 pixels into the row: with 24-pixel rows, row 3 gives y = 1
    // + 72 + 5 = 78.
    const auto at = [&b] (int row) { return juce::Point<int> (20, 1 + row * b.cats.getRowHeight() + 5); };
    b.cats.itemDragEnter ({ "/bank/Pad.Q85Preset", nullptr, at (3) });
    EXPECT_EQ (b.dropHoverRow, 3);
    b.cats.itemDragMove ({ "/bank/Pad.Q85Preset", nullptr, at (4) });
    EXPECT_EQ (b.dropHoverRow, 4);
    // x equal to the width is just outside the list, so the mark goes although y is still level
    // with row 4.
    b.cats.itemDragMove ({ "/bank/Pad.Q85Preset", nullptr, { b.cats.getWidth(), at (4).y } });
    EXPECT_EQ (b.dropHoverRow, -1);
    // Marks a row again first, so that the -1 after the drop shows that the drop cleared it.
    b.cats.itemDragMove ({ "/bank/Pad.Q85Preset", nullptr, at (2) });
    b.cats.itemDropped ({ "/bank/Pad.Q85Preset", nullptr, at (2) });
    EXPECT_EQ (b.dropHoverRow, -1);
    EXPECT_EQ (dropped, "/bank/Pad.Q85Preset");
    EXPECT_EQ (droppedRow, 2);
    b.cats.itemDropped ({ "/bank/Pad.Q85Preset", nullptr, at (9) });
    EXPECT_EQ (droppedRow, -1);                 // below the last folder
}

TEST_F (BrowserLists, FolderRowsShowTheirViewOrFolderAndIndentByDepth)
{
    auto& b = makeBrowser();
    // Two views plus the three folders.
    EXPECT_EQ (b.catModel.getNumRows(), 5);
    // folderDepth and folderLabel take a folder index, not a row of "cats".
    EXPECT_EQ (b.folderDepth (0), 0);
    EXPECT_EQ (b.folderDepth (1), 1);
    EXPECT_EQ (b.folderDepth (2), 2);
    EXPECT_EQ (b.folderLabel (0), "All / root");
    EXPECT_EQ (b.folderLabel (2), juce::String::fromUTF8 ("F \xc2\xb7 G"));

    const auto click = [&b] (int row) {
        b.catModel.listBoxItemClicked (row, q85test::mouseEventAt (b.cats, { 20.0f, 5.0f }));
    };
    click (4);
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::folder);
    EXPECT_EQ (b.currentFolder, 2);
    EXPECT_EQ (b.rowPaths, juce::StringArray (bankFile ("F/G/Deep.Q85Preset").getFullPathName()));
    EXPECT_TRUE (b.folderListActive);
    EXPECT_EQ (b.cats.getSelectedRow(), 4);

    b.files.selectRow (0);
    click (4);                                  // the folder already shown: nothing changes
    EXPECT_EQ (b.files.getSelectedRow(), 0);

    click (0);
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::favorites);
    EXPECT_EQ (b.catsRowForMode(), 0);
    // The highlighted row and the list mode may differ: row 1 is selected while the favorites stay
    // on show.
    click (1);                                  // Search waits for a word
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::favorites);
    EXPECT_EQ (b.cats.getSelectedRow(), 1);

    // Keys that move the "cats" selection show what they land on.
    b.cats.onKeySelectedRow (3);
    // Row 3 less the two view rows is folder 1, which is F.
    EXPECT_EQ (b.currentFolder, 1);
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::folder);
    EXPECT_EQ (b.listKey(), "walk");
}

TEST_F (BrowserLists, TheStepContextTakesNeighboursFromTheWholeBankInFolderViewAndWraps)
{
    auto& b = makeBrowser();
    const auto walk = b.bankWalkList();
    ASSERT_EQ (walk.size(), 6);                 // the root's five, then F/G's one
    EXPECT_EQ (walk[0], q85p::getDefaultPresetFile().getFullPathName());

    // Charlie is entry 4 of the walk, so its neighbours are entries 3 and 5. The next one, Deep,
    // is not in the list on show.
    b.rememberStepContext (rowOf ("Charlie"));
    EXPECT_EQ (b.stepPrevPath, bankFile ("Broken.Q85Preset").getFullPathName());
    EXPECT_EQ (b.stepNextPath, bankFile ("F/G/Deep.Q85Preset").getFullPathName());
    EXPECT_EQ (b.stepListKey, "walk");

    b.showFolder (2);
    // Deep is entry 5 of 6, so the step after it wraps to entry 0.
    b.rememberStepContext (0);
    EXPECT_EQ (b.stepNextPath, walk[0]);        // from the last, next is the first

    b.showFavorites();
    b.rememberStepContext (0);
    EXPECT_EQ (b.stepListKey, "");              // no row: no context
    // The false suppresses the change message, so runSearch has to be called by hand. The key is
    // "?" and the word, and does not need an index.
    b.searchBox.setText ("o", false);
    b.bankIndex = nullptr;
    b.runSearch();
    EXPECT_EQ (b.listKey(), "?o");
}
