// The operations that change the bank's shape and the quick actions: moves and renames with
// what follows them (the loaded record, the stars), deletes to the Trash, drops and the texts
// a drop may carry, stars, tags and the menus' rows.

#include "BrowserTestBank.h"
#include "platform/FakeTools.h"

#include "platform/FileSystem.h"
#include "platform/FileUri.h"
#include "platform/Folders.h"
#include "presets/BankKeys.h"
#include "presets/PresetRules.h"
#include "presets/PresetSavePlan.h"
#include "ui/browser/BankOperationTexts.h"
#include "ui/browser/BrowserTexts.h"

namespace
{
    using namespace browsertest;
    namespace text = q85p::browsertext;

    // Each test starts from a freshly written sample bank with a browser over it, and judges an
    // operation by three things: the sentence the browser reports, the files on disk, and the
    // records that point at them.
    class BankOperations : public BrowserTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first, and the bank is written before the browser is made, so
            // the browser starts with the sample folders there to be found.
            BrowserTest::SetUp();
            writeSampleBank();
            auto& b = makeBrowser();
            // The callback belongs to this one browser. A test that makes another has to set it
            // again, or its messages are not collected.
            b.onMessage = [this] (const juce::String& message) { messages.add (message); };
        }

        // The newest message, or an empty string before the first. An operation that says nothing
        // leaves the previous sentence here.
        juce::String last() const { return messages.isEmpty() ? juce::String() : messages[messages.size() - 1]; }

        // Gives the index in the browser's folder list, where 0 is the top of the bank. The rows
        // of the list on screen lie two further down, behind Favorites and the search, which is
        // why callers that need a row add 2.
        int folderIndex (const juce::String& relative) const
        {
            return browser->indexOfFolder (relative.isEmpty() ? q85p::getBankRoot() : bankFile (relative));
        }

        /** Shows the preset's folder and selects its row in "files". */
        void selectPreset (const juce::String& relative)
        {
            const auto file = bankFile (relative);
            browser->showFolder (browser->indexOfFolder (file.getParentDirectory()));
            // ASSERT_TRUE leaves only this helper. After a failure the calling test carries on,
            // with the preset not selected.
            ASSERT_TRUE (browser->selectPath (file)) << relative;
        }

        /** RENAME of a preset to a name, as typed into the panel and confirmed. */
        juce::String renameTo (const juce::String& relative, const juce::String& name)
        {
            selectPreset (relative);
            browser->renameSelected();
            // Some refusals come before the panel opens, as for the default preset. There is then
            // nothing to type into, and the reason is already the last message.
            if (! browser->savePanel.isVisible())
                return last();
            // The false keeps the editor from announcing a text change; the name is simply read
            // when OK is pressed.
            browser->savePanel.nameEditor.setText (name, false);
            browser->savePanel.okButton.onClick();
            return last();
        }

        // True for files and folders alike, which the move cases rely on, since some of them name
        // a folder as the result.
        static bool exists (const juce::String& relative) { return bankFile (relative).exists(); }

        juce::StringArray messages;
    };

    //==============================================================================
    TEST_F (BankOperations, MovesFollowTheirRulesAndSayWhatHappened)
    {
        bankFile ("Bass2").createDirectory();
        // Shares its name with the preset in "Leads", so that moving it there must be refused.
        // Together with "Bass2" it has to be on disk before the rescan, because targets are looked
        // up in the browser's list.
        writePreset (bankFile ("Bass/Saw.Q85Preset"));
        browser->rescanBank();

        // The flag chooses between moving a folder and moving a preset. A null last field means
        // there is no file to look for afterwards, as for the preset that did not exist to begin
        // with.
        struct Case { const char* preset; const char* folder; bool isFolder; const char* expected; const char* thereAfter; };
        // The cases run in order on one bank, and many start from what an earlier one left. The
        // first puts "Sub" into "Leads", so the second finds it already there. "Bass" goes into
        // "Bass2" and comes back to the top, then "Deep" goes to "Leads", and the last case moves
        // "Bass" into it. Reordering them changes the expected sentences.
        const Case cases[] = {
            { "Bass/Sub.Q85Preset", "Leads", false, "Moved \"Sub\" to \"Leads\".", "Leads/Sub.Q85Preset" },
            { "Leads/Sub.Q85Preset", "Leads", false, "\"Sub\" is already in \"Leads\".", "Leads/Sub.Q85Preset" },
            { "Default.Q85Preset", "Bass", false, text::defaultStaysInRoot, "Default.Q85Preset" },
            { "Bass/Saw.Q85Preset", "Leads", false,
              "\"Leads\" already has a \"Saw\". Rename one of them first; nothing was moved.", "Bass/Saw.Q85Preset" },
            { "Bass/Gone.Q85Preset", "Leads", false, "\"Gone\" is gone (deleted or moved outside Q85). Nothing was moved.", nullptr },
            { "Bass", "Bass/Deep", true, "Cannot move \"Bass\" inside itself.", "Bass/Deep" },
            { "Bass", "Bass", true, "Cannot move \"Bass\" inside itself.", "Bass" },
            // A name that begins with the moved folder's name is not inside it.
            { "Bass", "Bass2", true, "Moved folder \"Bass\" to \"Bass2\", with everything in it.", "Bass2/Bass/Deep/Drone.Q85Preset" },
            { "Bass2/Bass", "", true, "Moved folder \"Bass\" to the top of the bank, with everything in it.", "Bass/Round.Q85Preset" },
            { "Leads", "", true, "\"Leads\" is already in the top of the bank.", "Leads/Saw.Q85Preset" },
            { "Bass/Deep", "Leads", true, "Moved folder \"Deep\" to \"Leads\", with everything in it.", "Leads/Deep/Drone.Q85Preset" },
            { "Bass", "Leads/Deep", true, "Moved folder \"Bass\" to \"Leads \xc2\xb7 Deep\", with everything in it.", "Leads/Deep/Bass/Round.Q85Preset" },
        };

        for (const auto& c : cases)
        {
            // Looked up afresh for each case, because moved folders change the list and an index
            // from before a move may mean another folder or none.
            const auto k = folderIndex (c.folder);
            ASSERT_GE (k, 0) << c.folder;
            if (c.isFolder)
                browser->moveFolder (bankFile (c.preset), k);
            else
                browser->movePreset (bankFile (c.preset), k);
            // One expected sentence holds a middle dot as two UTF-8 bytes, which a juce::String
            // built directly from a char pointer would not decode.
            EXPECT_EQ (last(), juce::String::fromUTF8 (c.expected)) << c.preset << " -> " << c.folder;
            if (c.thereAfter != nullptr)
                EXPECT_TRUE (exists (c.thereAfter)) << c.thereAfter;
        }

        // An index beyond the folder list is refused with its own sentence, and the preset stays
        // where it was.
        browser->movePreset (bankFile ("Warm Pad.Q85Preset"), 99);
        EXPECT_EQ (last(), text::folderNoLongerInBank);
        EXPECT_TRUE (exists ("Warm Pad.Q85Preset"));
    }

    TEST_F (BankOperations, RenamesKeepTwinsAndTheDefault)
    {
        writePreset (bankFile ("Bass/Pad.Q85Preset"));
        // Differs from the line above only in letter case. Where the file system ignores case,
        // this would overwrite the first file instead of making a twin, and the cases below would
        // not hold.
        writePreset (bankFile ("Bass/pad.Q85Preset"));
        writePreset (bankFile ("Leads/pad.Q85Preset"));
        browser->rescanBank();

        // A null sentence means that the name rules supply the expected text; a null last field
        // means no path has to have disappeared.
        struct Case { const char* preset; const char* name; const char* expected; const char* thereAfter; const char* goneAfter; };
        const Case cases[] = {
            // Letter case counts in this file system: a twin blocks, alone it renames.
            { "Bass/pad.Q85Preset", "Pad", "\"Pad\" already exists there. Nothing was renamed.", "Bass/pad.Q85Preset", nullptr },
            { "Leads/pad.Q85Preset", "Pad", "Renamed to Pad", "Leads/Pad.Q85Preset", "Leads/pad.Q85Preset" },
            { "Bass/Sub.Q85Preset", "Round", "\"Round\" already exists there. Nothing was renamed.", "Bass/Sub.Q85Preset", nullptr },
            // The same name rewrites the contents in place.
            { "Bass/Sub.Q85Preset", "Sub", "Renamed to Sub", "Bass/Sub.Q85Preset", nullptr },
            { "Bass/Sub.Q85Preset", "Sub.", nullptr, "Bass/Sub.Q85Preset", nullptr },
            { "Default.Q85Preset", "Other", text::defaultNotRenamed, "Default.Q85Preset", "Other.Q85Preset" },
        };

        for (const auto& c : cases)
        {
            const auto said = renameTo (c.preset, c.name);
            // "Sub." breaks the rules for names. The expected sentence comes from the rule check
            // itself, with its first letter capitalised, so the wording is kept in one place.
            if (c.expected != nullptr)
                EXPECT_EQ (said, c.expected) << c.preset << " -> " << c.name;
            else
                EXPECT_EQ (said, q85p::capitaliseFirstLetter (q85p::checkPresetName (c.name)));
            EXPECT_TRUE (exists (c.thereAfter)) << c.thereAfter;
            if (c.goneAfter != nullptr)
                EXPECT_FALSE (exists (c.goneAfter)) << c.goneAfter;
            // A refused name can leave the panel open. renameTo() takes a visible panel as a sign
            // that RENAME was accepted, so one left over from "Sub." would hide that the default
            // preset is refused before any panel opens.
            browser->hideSavePanel();
        }
        // The capitalised twin is still there after the refused rename of its neighbour.
        EXPECT_TRUE (exists ("Bass/Pad.Q85Preset"));
    }

    TEST_F (BankOperations, RenameAfterAnOutsideChangeIsRefused)
    {
        const auto file = bankFile ("Bass/Round.Q85Preset");
        selectPreset ("Bass/Round.Q85Preset");
        browser->renameSelected();
        ASSERT_TRUE (browser->savePanel.isVisible());
        // Puts the write time five seconds ahead after the panel opened, which looks like a save
        // from elsewhere. It has to come after renameSelected(), since the comparison is with the
        // state in which RENAME was opened.
        setWriteTimeMs (file, platform::getLastWriteTimeMs (file) + 5000);
        browser->savePanel.nameEditor.setText ("Rounder", false);
        browser->savePanel.okButton.onClick();
        EXPECT_EQ (last(), juce::String ("\"Round\" changed on disk since you opened RENAME (another instance, or ")
                               + platform::fileManagerName()
                               + "). Nothing was renamed - close this and reopen RENAME to work from the current contents.");
        // The refusal leaves the file under its old name and the panel open.
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (browser->savePanel.isVisible());
    }

    TEST_F (BankOperations, TheLoadedRecordAndTheStarsFollowRenamesAndMoves)
    {
        const auto round = bankFile ("Bass/Round.Q85Preset");
        // Loading through the session gives the processor a record of the file's path and write
        // time, and the steps below follow that record from place to place.
        ASSERT_TRUE (processor->session.loadPreset (round, "Round").loaded);
        browser->setLoadedName ("Round");
        // Both A/B slots came from the file.
        auto& slots = processor->abSlots;
        for (int i = 0; i < 2; ++i)
        {
            // Fills both slots by hand with the loaded record, as if each had been loaded from the
            // file, so that a rename that updates only one of them is noticed.
            slots.preset[i] = processor->getLoadedPresetInfo();
            slots.startedFrom[i] = "Round";
        }
        // Joins the two slots' paths so that one comparison covers both. The slots are captured by
        // reference, so each call reads their present state.
        const auto slotPaths = [&slots] { return slots.preset[0].path + " | " + slots.preset[1].path; };
        const auto both = [] (const juce::File& file) { return file.getFullPathName() + " | " + file.getFullPathName(); };
        juce::String names;
        // Each call adds the name and a semicolon, so the expected "Rounder;" also shows that the
        // rename announced itself exactly once.
        browser->onLoadedNameChanged = [&names] (const juce::String& name) { names << name << ";"; };
        juce::String error;
        // This changes the stored favorites without going through the browser, which has to reload
        // them before it can carry the star along.
        q85p::toggleFavorite (round, error);
        browser->reloadFavorites();

        EXPECT_EQ (renameTo ("Bass/Round.Q85Preset", "Rounder"), "Renamed to Rounder");
        const auto rounder = bankFile ("Bass/Rounder.Q85Preset");
        EXPECT_EQ (processor->getLoadedPresetPath(), rounder.getFullPathName());
        EXPECT_EQ (names, "Rounder;");
        EXPECT_EQ (slotPaths(), both (rounder));
        EXPECT_EQ (slots.startedFrom[0] + slots.startedFrom[1], "RounderRounder");
        EXPECT_TRUE (browser->isFavoritePath (rounder.getFullPathName()));
        // The record's time moved on with the rename. Otherwise the browser's own write would pass
        // for an outside change at the next SAVE.
        EXPECT_FALSE (q85p::isChangedOnDisk (rounder, processor->getLoadedPresetTime()));

        // An edit made elsewhere after loading: the move keeps the record's time, so SAVE sees it.
        setWriteTimeMs (rounder, platform::getLastWriteTimeMs (rounder) + 7000);
        browser->movePreset (rounder, folderIndex ("Leads"));
        const auto moved = bankFile ("Leads/Rounder.Q85Preset");
        EXPECT_EQ (processor->getLoadedPresetPath(), moved.getFullPathName());
        // After the move the path is new but the time is still that of the earlier state, so the
        // edit seven seconds later remains visible as a change.
        EXPECT_TRUE (q85p::isChangedOnDisk (moved, processor->getLoadedPresetTime()));
        EXPECT_EQ (slotPaths(), both (moved));
        EXPECT_TRUE (browser->isFavoritePath (moved.getFullPathName()));

        // A folder renamed with the loaded preset inside keeps it loaded under the new path.
        browser->showFolder (folderIndex ("Leads"));
        browser->openRenameFolderPanel (bankFile ("Leads"));
        ASSERT_TRUE (browser->savePanel.isVisible());
        browser->savePanel.nameEditor.setText ("Solo", false);
        browser->savePanel.okButton.onClick();
        EXPECT_EQ (last(), "Folder renamed to \"Solo\".");
        EXPECT_EQ (processor->getLoadedPresetPath(), bankFile ("Solo/Rounder.Q85Preset").getFullPathName());
        EXPECT_EQ (slotPaths(), both (bankFile ("Solo/Rounder.Q85Preset")));
        // The star on "Saw" came with the sample bank and is not on the loaded preset. It follows
        // too, because renaming a folder carries the stars of what lies inside it.
        EXPECT_TRUE (browser->isFavoritePath (bankFile ("Solo/Saw.Q85Preset").getFullPathName()));
        EXPECT_FALSE (browser->savePanel.isVisible());
    }

    TEST_F (BankOperations, NewFolderAndRenameFolderRefusals)
    {
        browser->showFolder (folderIndex ("Bass"));
        browser->newFolder();
        ASSERT_TRUE (browser->savePanel.isVisible());
        EXPECT_FALSE (browser->savePanel.descriptionEditor.isVisible());
        EXPECT_EQ (browser->savePanel.message,
                   juce::String ("The new folder goes inside \"Bass\". Right-click a folder to create one inside that folder instead."));

        // Types a name into whichever panel is open, confirms it and returns the newest message. A
        // refusal leaves the panel open, so several names can be tried in a row without opening it
        // again.
        const auto commit = [this] (const juce::String& name)
        {
            browser->savePanel.nameEditor.setText (name, false);
            browser->savePanel.okButton.onClick();
            return last();
        };
        EXPECT_EQ (commit ("Deep"), "Folder \"Deep\" already exists.");
        // A folder and a file cannot share one name. "Sub" exists here as a preset file, so its
        // full file name is taken even though no folder is called that.
        EXPECT_EQ (commit ("Sub.Q85Preset"), "A file named \"Sub.Q85Preset\" is in the way. Pick another name.");
        // A folder name goes through the same check as a preset name, here for the dot at its end.
        EXPECT_EQ (commit ("Dark."), q85p::capitaliseFirstLetter (q85p::checkPresetName ("Dark.")));
        EXPECT_EQ (commit ("Dark"), "Folder \"Dark\" ready; Save will put presets in it.");
        EXPECT_TRUE (bankFile ("Bass/Dark").isDirectory());
        // The new folder is also the one shown afterwards, not the one it was created in.
        EXPECT_EQ (browser->currentFolder, folderIndex ("Bass/Dark"));

        // Confirming the unchanged name adds no message, so last() still returns the sentence from
        // the creation above. What tells that the rename is over is the closed panel.
        browser->openRenameFolderPanel (bankFile ("Bass/Dark"));
        EXPECT_EQ (commit ("Dark"), "Folder \"Dark\" ready; Save will put presets in it.");   // unchanged: closes silently
        EXPECT_FALSE (browser->savePanel.isVisible());
        browser->openRenameFolderPanel (bankFile ("Bass/Dark"));
        EXPECT_EQ (commit ("Deep"), "\"Deep\" already exists.");
        // Changing only the letter case does not count as a clash with the folder's own old name.
        EXPECT_EQ (commit ("dark"), "Folder renamed to \"dark\".");
        EXPECT_TRUE (bankFile ("Bass/dark").isDirectory());

        browser->showFavorites();
        browser->newFolder();
        EXPECT_EQ (last(), "Pick a folder on the left first; Favorites is a view, not a place a folder can go inside.");
    }

    //==============================================================================
    TEST_F (BankOperations, TheFolderQuestionCountsWhatGoesWithIt)
    {
        // Makes a folder at the top of the bank and fills it. Names with the preset ending get
        // real preset contents, the others a single letter, so the question can tell presets from
        // other files.
        const auto make = [] (const juce::String& folder, std::initializer_list<const char*> files)
        {
            bankFile (folder).createDirectory();
            for (auto* name : files)
                if (juce::String (name).endsWith (".Q85Preset"))
                    writePreset (bankFile (folder).getChildFile (name));
                else
                    bankFile (folder).getChildFile (name).replaceWithText ("x");
        };
        make ("Empty", {});
        make ("One", { "a.Q85Preset" });
        make ("Mixed", { "a.Q85Preset", "b.Q85Preset", "notes.txt" });
        make ("Dots", { ".directory", ".cache" });
        make ("Other", { "readme" });
        browser->rescanBank();

        // The verb follows the total, not the number of presets: 1 + 0 and 0 + 1 both give "goes",
        // while 2 + 1 and 0 + 2 give "go". Each noun follows its own count, so zero takes the
        // plural, "0 presets".
        const std::pair<const char*, const char*> cases[] = {
            { "Empty", "Move the folder \"Empty\" to the Trash?\n\nIt is empty." },
            { "One", "Move the folder \"One\" to the Trash?\n\nIt contains 1 preset, which goes with it. You can put them back from the Trash." },
            { "Mixed", "Move the folder \"Mixed\" to the Trash?\n\nIt contains 2 presets and 1 other file, which go with it. You can put them back from the Trash." },
            // Dot files go with the folder too, so it is not called empty.
            { "Dots", "Move the folder \"Dots\" to the Trash?\n\nIt contains 0 presets and 2 other files, which go with it. You can put them back from the Trash." },
            { "Other", "Move the folder \"Other\" to the Trash?\n\nIt contains 0 presets and 1 other file, which goes with it. You can put them back from the Trash." },
        };
        for (const auto& [folder, question] : cases)
        {
            // Each question takes the place of the one before, unanswered, in the same panel. Only
            // the last, for "Other", is still there to be confirmed after the loop.
            browser->confirmDeleteFolder (bankFile (folder));
            EXPECT_TRUE (browser->warningPanel.isVisible());
            EXPECT_EQ (browser->warningPanel.message, question);
        }

        // The last question confirmed: the folder lies in the Trash with its record.
        browser->showFolder (folderIndex ("Other"));
        browser->warningPanel.onConfirm();
        EXPECT_EQ (last(), "Folder \"Other\" moved to the Trash.");
        EXPECT_FALSE (exists ("Other"));
        // The Trash keeps the contents under "files" and, under "info", a record of the same name
        // with ".trashinfo" added. An item needs both to be restored to its place.
        EXPECT_TRUE (platform::trashFolder().getChildFile ("files/Other/readme").existsAsFile());
        EXPECT_TRUE (platform::trashFolder().getChildFile ("info/Other.trashinfo").existsAsFile());
        // The folder on show was the one deleted, so the browser falls back to index 0, the top of
        // the bank.
        EXPECT_EQ (browser->currentFolder, 0);

        // Called directly, without the question, on a folder that has already gone. The sentence
        // says plainly that nothing reached the Trash this time.
        browser->deleteFolder (bankFile ("Other"));
        EXPECT_EQ (last(), "The folder \"Other\" is gone (renamed, moved or deleted outside Q85). It was NOT moved to the Trash, and no stars were changed.");
    }

    TEST_F (BankOperations, DeleteAsksFirstAndTheLoadedStarredPresetBecomesAnOrphan)
    {
        const auto saw = bankFile ("Leads/Saw.Q85Preset");
        ASSERT_TRUE (processor->session.loadPreset (saw, "Saw").loaded);

        browser->showFavorites();
        // DELETE acts on whichever list is active. With the folder list active and Favorites
        // showing there is no folder to delete, so no question appears; the flag is turned back
        // below to aim at the preset.
        browser->folderListActive = true;
        browser->deleteSelected();
        EXPECT_EQ (last(), "Favorites is a view, not a folder. Click a preset to delete it, or pick a folder on the left.");
        EXPECT_FALSE (browser->warningPanel.isVisible());

        browser->folderListActive = false;
        ASSERT_TRUE (browser->selectPath (saw));
        browser->deleteSelected();
        ASSERT_TRUE (browser->warningPanel.isVisible());
        EXPECT_EQ (browser->warningPanel.message, "Delete \"Saw\"?");
        // Asking alone removes nothing; the file goes only when the panel is confirmed.
        EXPECT_TRUE (saw.existsAsFile());

        browser->warningPanel.onConfirm();
        EXPECT_EQ (last(), text::deletedToTrash);
        EXPECT_FALSE (saw.existsAsFile());
        EXPECT_TRUE (platform::trashFolder().getChildFile ("files/Saw.Q85Preset").existsAsFile());
        // The loaded path is emptied and kept as the orphaned path instead, while the name stays.
        // The settings in use still have a name, and the place where their file used to be is not
        // lost.
        EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty());
        EXPECT_EQ (processor->getOrphanedPresetPath(), saw.getFullPathName());
        EXPECT_EQ (processor->getLoadedPresetName(), "Saw");
        // "Saw" held the only star in the sample bank, so removing it with the file leaves the
        // stored list empty.
        EXPECT_TRUE (q85p::loadFavorites().isEmpty());
        EXPECT_FALSE (browser->rowPaths.contains (saw.getFullPathName()));

        browser->deletePresetFile (saw);
        EXPECT_EQ (last(), "\"Saw\" is already gone (deleted or moved outside Q85). It was NOT moved to the Trash.");

        // The default preset is selected like any other, but DELETE answers with a refusal.
        selectPreset ("Default.Q85Preset");
        browser->deleteSelected();
        EXPECT_EQ (last(), text::defaultNotDeleted);
    }

    //==============================================================================
    TEST_F (BankOperations, DropTextsThatDoNotNameThisBankMoveNothing)
    {
        const auto root = q85p::getBankRoot().getFullPathName();
        // Lies beside the bank but inside the test's redirected folders. The stray preset really
        // exists, so its refusal cannot be put down to a missing file.
        const auto outside = platform::redirectRoot().getChildFile ("Elsewhere");
        writePreset (outside.getChildFile ("Stray.Q85Preset"));
        // Taken before the drops and compared after them, this shows that none of the texts
        // changed the bank, whatever was said.
        const auto before = VTBankBrowser::bankFingerprint();

        // Several of these would lead to a real preset if the path were resolved:
        // "Bass/../Leads/Saw.Q85Preset" ends at the one in "Leads". They are refused all the same,
        // because a drop has to spell the path as the lists do, without dots, doubled slashes or a
        // slash at the end. The bank's own root is no folder that can be moved, and a file without
        // the preset ending is no preset.
        const juce::String texts[] = {
            outside.getChildFile ("Stray.Q85Preset").getFullPathName(),
            "~/Stray.Q85Preset",
            "Leads/Saw.Q85Preset",
            root + "/Bass/../Leads/Saw.Q85Preset",
            root + "/./Warm Pad.Q85Preset",
            root + "//Warm Pad.Q85Preset",
            root + "/Bass/Sub.Q85Preset/",
            "Q85FOLDER:~/Music",
            "Q85FOLDER:" + outside.getFullPathName(),
            "Q85FOLDER:" + root,
            "Q85FOLDER:Bass",
            "Q85FOLDER:" + root + "/Bass/..",
            "Q85FOLDER:" + root + "/Bass/",
            root + "/Leads/Saw.txt",
        };
        const auto target = folderIndex ("Bass/Deep") + 2;
        for (const auto& description : texts)
        {
            // There is no source component, so the text is all the target has to go by.
            juce::DragAndDropTarget::SourceDetails details (description, nullptr, {});
            EXPECT_FALSE (browser->cats.isInterestedInDragSource (details)) << description;
            // The drop is handed over even though the list has just declined it, which shows that
            // handleDrop() checks the text itself and does not lean on the earlier question.
            browser->handleDrop (description, target);
            EXPECT_EQ (last(), text::notOfThisBank) << description;
        }
        EXPECT_EQ (VTBankBrowser::bankFingerprint(), before);
        EXPECT_TRUE (outside.getChildFile ("Stray.Q85Preset").existsAsFile());

        // What the lists themselves offer is taken.
        for (const auto& description : { root + "/Leads/Saw.Q85Preset", "Q85FOLDER:" + root + "/Bass" })
        {
            // Only the interest is asked here. Nothing is dropped, so these two leave the bank as
            // it was.
            juce::DragAndDropTarget::SourceDetails details (description, nullptr, {});
            EXPECT_TRUE (browser->cats.isInterestedInDragSource (details)) << description;
        }
    }

    TEST_F (BankOperations, DropsOnTheViewRowsAndBelowTheLastRow)
    {
        const auto root = q85p::getBankRoot().getFullPathName();
        const auto pad = root + "/Warm Pad.Q85Preset";
        // Row 0 is Favorites, row 1 the search, and -1 the space below the last row. Order
        // matters: the first drop of the preset on row 0 stars it, the second finds the star
        // there, and the final move takes the starred preset along. The row of "Bass" is worked
        // out once, which holds because no folder moves in between.
        const std::tuple<juce::String, int, juce::String> cases[] = {
            { "Q85FOLDER:" + root + "/Bass", 0, text::folderNotFavorite },
            { pad, 1, text::searchIsNoPlace },
            { pad, -1, text::dropOnAFolder },
            { pad, 0, "\"Warm Pad\" is now a favorite; the file did not move." },
            { pad, 0, "\"Warm Pad\" is already a favorite. Click its star to remove it." },
            { root + "/Gone.Q85Preset", 0, "\"Gone\" is gone (deleted or moved outside Q85). It was not starred." },
            { pad, folderIndex ("Bass") + 2, "Moved \"Warm Pad\" to \"Bass\"." },
        };
        for (const auto& [description, row, expected] : cases)
        {
            browser->handleDrop (description, row);
            EXPECT_EQ (last(), expected) << description << " on " << row;
        }
        EXPECT_TRUE (exists ("Bass/Warm Pad.Q85Preset"));
        // The star given by the drop on Favorites now belongs to the new path.
        EXPECT_TRUE (browser->isFavoritePath (bankFile ("Bass/Warm Pad.Q85Preset").getFullPathName()));
    }

    //==============================================================================
    TEST_F (BankOperations, UnstarringInFavoritesLeavesTheListAfterTheClick)
    {
        writePreset (bankFile ("Bass/Other.Q85Preset"));
        juce::String error;
        q85p::toggleFavorite (bankFile ("Bass/Other.Q85Preset"), error);
        browser->showFavorites();
        // "Saw" from the sample bank and "Other", starred just above.
        ASSERT_EQ (browser->rowPaths.size(), 2);
        const auto saw = bankFile ("Leads/Saw.Q85Preset").getFullPathName();
        const auto other = bankFile ("Bass/Other.Q85Preset").getFullPathName();
        // The selected preset is not the one that loses its star. Removing the other can shift its
        // row, so the check further down compares paths and not row numbers.
        browser->files.selectRow (browser->rowPaths.indexOf (saw));

        browser->toggleStar (browser->rowPaths.indexOf (other));
        EXPECT_EQ (last(), "\"Other\" un-starred.");
        EXPECT_EQ (browser->rowPaths.size(), 2);        // not refilled inside the click
        // Runs the refresh that the click posted. Refilling the list during the click would pull
        // the rows away from under the component that is still handling it.
        deliverMessages();
        EXPECT_EQ (browser->rowPaths, juce::StringArray (saw));
        EXPECT_EQ (browser->rowPaths[browser->files.getSelectedRow()], saw);

        // The posted refresh finds no browser once it is gone.
        browser->toggleStar (0);
        EXPECT_EQ (last(), "\"Saw\" un-starred.");
        // The browser goes while its refresh is still waiting in the queue. Delivering the
        // messages then must not reach into the destroyed object.
        browser.reset();
        deliverMessages();
        // The star was taken out of the stored list during the click itself; only the refill of
        // the rows was put off, so losing that refresh loses no data.
        EXPECT_TRUE (q85p::loadFavorites().isEmpty());

        // The new browser has no callback yet, so it is set again to keep the messages coming.
        makeBrowser().onMessage = [this] (const juce::String& message) { messages.add (message); };
        browser->showFolder (folderIndex ("Leads"));
        browser->toggleStar (0);
        EXPECT_EQ (last(), "\"Saw\" starred.");
        EXPECT_TRUE (browser->isRowFavorite (0));
    }

    //==============================================================================
    TEST_F (BankOperations, TagToggles)
    {
        const auto pad = bankFile ("Pad.Q85Preset");
        // The note opens with a sentence about the mode, and one tag is capitalised, for the two
        // checks after the toggle.
        writePreset (pad, "Saved in MID mode. Soft and wide.", { "Warm", "wide" });
        browser->rescanBank();
        browser->showFolder (0);
        browser->selectPath (pad);

        browser->toggleTag (pad, "warm");            // another letter case: the same tag
        EXPECT_EQ (last(), "\"warm\" removed from \"Pad\".");
        PresetSnapshot read;
        // Reads the file back from disk, so the checks see what was written and not what the
        // browser holds in memory.
        ASSERT_TRUE (q85p::loadPresetFile (pad, read));
        EXPECT_EQ (read.tags, juce::StringArray ("wide"));
        EXPECT_EQ (read.note, "Soft and wide.");       // the mode sentence is not written back

        browser->toggleTag (pad, "airy");
        EXPECT_EQ (last(), "\"airy\" added to \"Pad\".");
        ASSERT_TRUE (q85p::loadPresetFile (pad, read));
        EXPECT_EQ (read.tags, juce::StringArray ("wide", "airy"));
        // The browser's own write is no change on disk for the next pass.
        EXPECT_EQ (browser->lastBankFingerprint, VTBankBrowser::bankFingerprint());

        // Twelve tags fill a preset's list, so "extra" would be the thirteenth. The expected
        // sentence comes from the tag check run on the list as it would have become.
        juce::StringArray twelve;
        for (int i = 0; i < 12; ++i)
            twelve.add ("t" + juce::String (i));
        writePreset (pad, "Full.", twelve);
        const auto bytes = pad.loadFileAsString();
        browser->toggleTag (pad, "extra");
        EXPECT_EQ (last(), q85p::capitaliseFirstLetter (q85p::checkTagList (twelve.joinIntoString (",") + ",extra")));
        // Comparing the whole text shows that a refused tag does not even rewrite the file with
        // the same contents.
        EXPECT_EQ (pad.loadFileAsString(), bytes);

        browser->toggleTag (bankFile ("Missing.Q85Preset"), "x");
        EXPECT_EQ (last(), text::couldNotReadPreset);
    }

    TEST_F (BankOperations, ATagToggleIsNoChangeOnDiskForTheOpenBrowser)
    {
        browser->setOpen (true);
        runPass (*browser);
        browser->toggleTag (bankFile ("Warm Pad.Q85Preset"), "airy");
        // A second pass over the bank, now with the browser's own write in it. The tag's message
        // is still in the status line afterwards.
        runPass (*browser);
        EXPECT_EQ (browser->statusText, "\"airy\" added to \"Warm Pad\".");
        browser->setOpen (false);
        // Closing does not wait for the polling thread. The -1 waits without a time limit, so the
        // thread has ended before the fixture is taken down.
        browser->pollThread->waitForThreadToExit (-1);
    }

    TEST_F (BankOperations, TheTagsMenuListsOwnTagsThenTheBanks)
    {
        runPass (*browser);
        InlineMenu::Page items;
        juce::StringArray tags;
        browser->buildTagMenuItems (bankFile ("Warm Pad.Q85Preset"), items, tags);

        juce::StringArray rows;
        // Writes each row as its id, text and marks, so that a single comparison covers order,
        // ids, ticks and disabled rows. Headers and separators get no "(off)", since they are not
        // choices.
        for (const auto& item : items)
            rows.add (juce::String (item.id) + (item.isHeader ? " header " : item.isSeparator ? " ---" : " ") + item.text
                      + (item.ticked ? " [x]" : "") + (item.enabled || item.isHeader || item.isSeparator ? "" : " (off)"));
        // The preset's own tags come first with a tick, then the rest of the bank's, each with the
        // number of presets that carry it. Tag ids start at 100 and follow the position in the
        // list, while 1 stands for a new tag and 0 for rows that cannot be chosen.
        EXPECT_EQ (rows.joinIntoString ("\n"), juce::String ("0 header Warm Pad - tags\n"
                                                             "100 warm  (2) [x]\n"
                                                             "101 pads  (1) [x]\n"
                                                             "102 bright  (1)\n"
                                                             "103 low  (1)\n"
                                                             "0 ---\n"
                                                             "1 New tag..."));
        EXPECT_EQ (tags, juce::StringArray ("warm", "pads", "bright", "low"));

        // The id leads back to the tag through the list: 103 - 100 = 3, which is "low". The same
        // list has to be passed that was filled along with the menu, or the id would mean another
        // tag.
        browser->handleTagsMenuResult (bankFile ("Leads/Saw.Q85Preset"), tags, 103);
        EXPECT_EQ (last(), "\"low\" added to \"Saw\".");

        // The lists still hold the rows from before. Two items afterwards show that building
        // starts afresh, and that a preset that cannot be read gets its header and one disabled
        // row.
        browser->buildTagMenuItems (bankFile ("Nothing.Q85Preset"), items, tags);
        ASSERT_EQ (items.size(), 2u);
        EXPECT_EQ (items[1].text, text::unreadableTagsRow);
        EXPECT_FALSE (items[1].enabled);
    }

    //==============================================================================
    juce::String describe (const InlineMenu::Page& items)
    {
        juce::StringArray rows;
        // A disabled row is marked "(off)", but a header is not, as it offers no choice in the
        // first place.
        for (const auto& item : items)
            rows.add (item.isSeparator ? juce::String ("---")
                                       : juce::String (item.id) + " " + item.text + (item.enabled || item.isHeader ? "" : " (off)"));
        return rows.joinIntoString ("\n");
    }

    TEST_F (BankOperations, MenuRowsByWhatWasHit)
    {
        // The file manager's name depends on the system the test runs on, so the row's text is put
        // together here instead of being written out.
        const juce::String showIn = juce::String ("Show in ") + platform::fileManagerName();
        VTBankBrowser::MenuTarget target;

        browser->showFolder (folderIndex ("Bass"));
        // Building the rows also fills the target with what was hit, which the two checks below
        // read and which a later choice from the menu acts on.
        EXPECT_EQ (describe (browser->presetMenuItems (0, target)),
                   "0 Round\n1 Load preset\n---\n2 Save here...\n3 Rename...\n7 Edit description and tags...\n8 Tags\n4 Delete\n---\n"
                   "6 Save these settings as the startup default\n5 " + showIn);
        EXPECT_TRUE (target.hit);
        EXPECT_EQ (target.item, bankFile ("Bass/Round.Q85Preset"));

        browser->showFavorites();
        // Row -1 is the empty space of the list. What needs a preset is switched off, while the
        // startup default and the file manager stay available, because they work without one.
        EXPECT_EQ (describe (browser->presetMenuItems (-1, target)),
                   "0 Favorites\n1 Load preset (off)\n---\n2 Save here... (off)\n3 Rename... (off)\n7 Edit description and tags... (off)\n"
                   "8 Tags (off)\n4 Delete (off)\n---\n6 Save these settings as the startup default\n5 " + showIn);
        // Favorites has no folder of its own, so the top of the bank stands in for it.
        EXPECT_EQ (target.openedIn, q85p::getBankRoot());

        EXPECT_EQ (describe (browser->folderMenuItems (0, target)),
                   "0 Favorites\n4 Show preset bank in " + juce::String (platform::fileManagerName()));
        // Row 2 is folder index 0, the top of the bank. It can take a new folder but offers no
        // renaming or deleting.
        EXPECT_EQ (describe (browser->folderMenuItems (2, target)), "0 Preset bank\n1 New folder...\n---\n4 " + showIn);
        // The count includes the folders inside: two presets in "Bass" itself and the one in
        // "Deep" make 3.
        EXPECT_EQ (describe (browser->folderMenuItems (folderIndex ("Bass") + 2, target)),
                   "0 Bass\n1 New folder...\n2 Rename folder...\n3 Delete folder (3 presets)...\n---\n4 " + showIn);
        EXPECT_EQ (describe (browser->folderMenuItems (folderIndex ("Bass/Deep") + 2, target)),
                   "0 Deep\n1 New folder...\n2 Rename folder...\n3 Delete folder (1 preset)...\n---\n4 " + showIn);

        // Rows that need a preset do nothing without one.
        browser->handlePresetMenuResult ({}, 4);
        EXPECT_FALSE (browser->warningPanel.isVisible());
        // No messages at all up to here: building menus says nothing, and neither does choosing
        // Delete without a preset.
        EXPECT_TRUE (messages.isEmpty());
    }

    TEST_F (BankOperations, ShowInTheFileManagerRevealsThePresetOrTheFolderWithoutAShell)
    {
        // A shell would run the parts in $( ) and backticks. Passed as a plain argument they are
        // ordinary characters of a file name, and no file "x" appears.
        const auto hostile = writePreset (bankFile ("Bass/$(touch x) `y`.Q85Preset"));
        browser->rescanBank();
        q85test::FakeTools tools;
        // Puts a fake in place of the real command, one that records its arguments and reports
        // success, so no file manager opens during the test.
        tools.install ("dbus-send", 0);

        browser->showFolder (folderIndex ("Bass"));
        VTBankBrowser::MenuTarget target;
        // Called for the target it fills; the rows it returns are not needed. Row -1 further down
        // aims at the shown folder in the same way.
        browser->presetMenuItems (browser->rowPaths.indexOf (hostile.getFullPathName()), target);
        browser->handlePresetMenuResult (target, 5);
        browser->presetMenuItems (-1, target);
        browser->handlePresetMenuResult (target, 5);
        // The commands run as separate processes, so the calls turn up some time after the choice.
        // Waiting for both, and then for the processes to be collected, comes before the log is
        // read.
        ASSERT_TRUE (q85test::pumpUntil ([&tools] { return tools.calls().size() == 2; }));
        ASSERT_TRUE (q85test::pumpUntilReaped());

        // The two children run side by side, so their calls may be logged in either order.
        const auto calls = tools.calls();
        // Finds a call by one of its arguments, whatever the order, or gives null when there is
        // none. The pointer leads into the local copy of the calls and is valid as long as that
        // copy.
        const auto callWith = [&calls] (const juce::String& argument) -> const juce::StringArray*
        {
            for (const auto& call : calls)
                if (call.arguments.contains (argument))
                    return &call.arguments;
            return nullptr;
        };
        const auto* preset = callWith ("array:string:" + platform::fileUri (hostile));
        ASSERT_NE (preset, nullptr);
        EXPECT_TRUE (preset->contains ("org.freedesktop.FileManager1.ShowItems"));
        EXPECT_NE (callWith ("array:string:" + platform::fileUri (bankFile ("Bass"))), nullptr);
        EXPECT_FALSE (tools.workingFolder().getChildFile ("x").exists());
        EXPECT_TRUE (messages.isEmpty());

        // When no way starts, or none works, one sentence says so.
        browser->revealItem (bankFile ("Nowhere/At All.Q85Preset"));
        // This failure is reported at once, without waiting for messages to be delivered.
        EXPECT_EQ (messages, juce::StringArray (text::revealFailed()));
        messages.clear();
        // Now each of the three commands starts but ends with an error code. That is known only
        // after they have finished, so the test waits for the sentence, and it must come once and
        // not once per command.
        tools.install ("dbus-send", 1);
        tools.install ("xdg-open", 3);
        tools.install ("gio", 2);
        browser->handleFolderMenuResult ({}, 4);
        ASSERT_TRUE (q85test::pumpUntil ([this] { return ! messages.isEmpty(); }));
        ASSERT_TRUE (q85test::pumpUntilReaped());
        EXPECT_EQ (messages, juce::StringArray (text::revealFailed()));
    }

    //==============================================================================
    TEST_F (BankOperations, AFailedTrashMoveDeletesNothingAndLeavesNoRecord)
    {
        const auto saw = bankFile ("Leads/Saw.Q85Preset");
        ASSERT_TRUE (processor->session.loadPreset (saw, "Saw").loaded);
        // Makes just the move into the Trash fail; the other file steps run as usual. The hook is
        // set for the whole process and has to be cleared again, or later deletes would fail too.
        platform::setFileStepHook ([] (platform::FileStep step, const juce::File&) { return step == platform::FileStep::trashMove; });

        browser->deletePresetFile (saw);
        EXPECT_EQ (last(), text::presetTrashFailed);
        browser->deleteFolder (bankFile ("Bass"));
        EXPECT_EQ (last(), text::folderTrashFailed);
        platform::setFileStepHook ({});

        EXPECT_TRUE (saw.existsAsFile());
        EXPECT_TRUE (bankFile ("Bass/Sub.Q85Preset").existsAsFile());
        // No record is left in "info". One without its file would show up in the Trash as an item
        // that cannot be restored.
        EXPECT_EQ (platform::trashFolder().getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles), 0);
        // The loaded record and the star change only once the file has really gone, so both are as
        // they were before the attempt.
        EXPECT_EQ (processor->getLoadedPresetPath(), saw.getFullPathName());
        EXPECT_EQ (q85p::loadFavorites().size(), 1);
    }

    TEST_F (BankOperations, AStarThatCannotFollowIntoAFolderSaysSo)
    {
        // ":" is a fine file name here, but no bank key may hold it.
        bankFile ("A:B").createDirectory();
        // The folder was made behind the browser's back, so it needs a rescan before it has an
        // index to move to.
        browser->rescanBank();
        browser->movePreset (bankFile ("Leads/Saw.Q85Preset"), folderIndex ("A:B"));
        // The move itself succeeds and is not undone because of the star. The sentence about the
        // star is added to the usual one, so both results reach the user in one message.
        EXPECT_EQ (last(), juce::String ("Moved \"Saw\" to \"A:B\".") + text::moveStarNoKey);
        EXPECT_TRUE (exists ("A:B/Saw.Q85Preset"));
    }
}
