// Saving from the open browser on disk: the bytes of a SAVE AS, refusals that leave the bank
// and the record alone, writers racing the commit, the A/B slots after a SAVE, the startup
// Default, the description edit, and own writes the bank poll must not report.

#include "LoadSaveBank.h"

#include "platform/FileSystem.h"
#include "presets/PresetRules.h"
#include "presets/PresetSafeWrite.h"
#include "presets/PresetSavePlan.h"

#include <map>

namespace
{
    using namespace browsertest;

    // Saves and edits presets through the open browser's panel, then compares three things: the
    // files on disk, the processor's record of the loaded preset (its path and file time), and the
    // status sentence. A test opens the browser on a folder, usually loads a preset, opens the
    // panel, fills its fields and runs the OK handler, whose outcome can be checked as soon as it
    // returns. The recorded time links the steps: a SAVE is refused when the file's time no longer
    // matches it, so loads, saves and description edits all have to keep it current.
    class Saving : public LoadSaveTest
    {
    protected:
        // The folder has to be selected first, because loadRow takes an index into rowPaths and
        // the file must be among the rows shown. The closing assertion catches a load that did not
        // happen, but it returns only from this helper, so the calling test goes on.
        void load (const char* relativePath)
        {
            browser->selectFolderOf (bankFile (relativePath));
            browser->loadRow (browser->rowPaths.indexOf (bankFile (relativePath).getFullPathName()), false);
            ASSERT_EQ (processor->getLoadedPresetPath(), bankFile (relativePath).getFullPathName());
        }

        /** Every file of the bank with its bytes. */
        static std::map<juce::String, juce::MemoryBlock> bankBytes()
        {
            // Keyed by full path, so comparing two of these maps catches an added, removed or
            // renamed file as well as changed contents. File times and empty folders are not part
            // of the comparison.
            std::map<juce::String, juce::MemoryBlock> bytes;
            // The search goes into subfolders. Indexing the map creates the entry before the load,
            // so the 0-byte file is represented too.
            for (const auto& entry : juce::RangedDirectoryIterator (q85p::getBankRoot(), true, "*", juce::File::findFiles))
                entry.getFile().loadFileAsData (bytes[entry.getFile().getFullPathName()]);
            return bytes;
        }

        // The name is skipped when the panel has fixed it, as in a SAVE or a description edit, so
        // callers pass an empty name there.
        void fillPanel (const juce::String& name, const juce::String& description, const juce::String& tags)
        {
            auto& panel = browser->savePanel;
            if (! panel.nameEditor.isReadOnly())
                panel.nameEditor.setText (name, true);
            panel.descriptionEditor.setText (description, true);
            panel.tagsEditor.setText (tags, true);
            deliverMessages();    // the fields report their changes, and the counters follow
        }

        // Runs the button's handler directly, so the save has been handled when this returns and
        // no click has to travel through the message queue. The check keeps an unset handler from
        // being called.
        void pressOk()
        {
            ASSERT_TRUE (browser->savePanel.okButton.onClick != nullptr);
            browser->savePanel.okButton.onClick();
        }
    };
}

TEST_F (Saving, SaveAsWritesTheCurrentSoundUnderTheTypedNameIntoTheShownFolder)
{
    auto& b = openOn ("Bass");
    load ("Bass/Sub.Q85Preset");
    // Moves DRIVE after the load, so what gets saved is the processor's current state and not
    // simply the file that was loaded.
    setDrive (3.5f);
    b.openSavePanel (true);
    ASSERT_TRUE (b.savePanel.isVisible());
    EXPECT_FALSE (b.savePanel.nameEditor.isReadOnly());
    EXPECT_EQ (b.savePanel.nameCaption.getText(), "NAME");
    EXPECT_EQ (b.savePanel.descriptionEditor.getText(), "");

    // The input is untidy on purpose: the spaces around the name are trimmed, and the empty
    // entries in "a, ,b," are dropped, leaving two tags. The description has 14 characters, so its
    // counter shows 200 - 14 = 186.
    fillPanel ("  New One ", "Fresh and new.", "a, ,b,");
    EXPECT_EQ (b.savePanel.descriptionCounter.getText(), "186");
    EXPECT_EQ (b.savePanel.tagsCounter.getText(), "2 / 12");
    b.savePanel.setMessage ("A sentence long enough that the save panel has to give it two lines of its message area, "
                            "as a refusal with its reason sometimes needs.");
    // A height above 16 shows that the area grew past a single line for the long message.
    EXPECT_GT (b.savePanel.messageArea.getHeight(), 16);
    q85test::saveSnapshot (q85test::paintComponent (b), "panels", "save-as-two-line-message");
    pressOk();

    const auto target = bankFile ("Bass/New One.Q85Preset");
    ASSERT_TRUE (target.existsAsFile());
    // The expected bytes come from the same processor state and the same serialiser, so the
    // comparison covers the whole file, including the trimmed name and the cleaned tags.
    auto expected = processor->captureSnapshot ("New One", "Fresh and new.");
    expected.tags = { "a", "b" };
    juce::MemoryBlock expectedBytes, written;
    q85p::serialisePresetXml (*q85p::createPresetXml (target, expected, nullptr), expectedBytes);
    target.loadFileAsData (written);
    EXPECT_EQ (written, expectedBytes);

    EXPECT_EQ (processor->getLoadedPresetPath(), target.getFullPathName());
    // The record must carry the time of the file just written; with an older one, the next SAVE
    // would take this save for someone else's change.
    EXPECT_EQ (processor->getLoadedPresetTime(), platform::getLastWriteTimeMs (target));
    EXPECT_EQ (b.getLoadedName(), "New One");
    EXPECT_EQ (loads[loads.size() - 1], "New One");
    EXPECT_FALSE (b.savePanel.isVisible());
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], target.getFullPathName());
    EXPECT_EQ (b.statusText, "Saved New One");
}

TEST_F (Saving, RefusalsSaySoAndLeaveTheBankAndTheRecordAlone)
{
    auto& b = openOn ("Bass");
    load ("Bass/Sub.Q85Preset");
    // Both baselines are taken once, before the first case, so a side effect of one refusal would
    // also show in the cases after it.
    const auto record = processor->getLoadedPresetInfo();
    const auto bytes = bankBytes();

    // One refusal: the steps that provoke it, the exact status sentence, and whether the panel is
    // still showing afterwards.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        juce::String says;
        bool panelOpen;
    };
    // The order matters, since all cases share one browser. The first leaves it in Favorites, the
    // second returns to folder 1, and the next two rely on still being there: "Round" is only
    // taken in Bass. The last opens a SAVE of the loaded preset, whose name is fixed, and gives 13
    // tags where 12 are allowed.
    const std::vector<Case> cases = {
        { "SAVE AS in a view",
          [&] { b.showFavorites(); b.openSavePanel (true); },
          "Pick a folder on the left to save into; Favorites is a view, not a folder. SAVE (overwrite the loaded preset) still works from here.", false },
        { "a name ending in a dot",
          [&] { b.showFolder (1); b.openSavePanel (true); fillPanel ("Bad.", "", ""); pressOk(); },
          q85p::capitaliseFirstLetter (q85p::checkPresetName ("Bad.")), true },
        { "a name that is taken",
          [&] { b.openSavePanel (true); fillPanel ("Round", "", ""); pressOk(); },
          "\"Round\" is taken here. Pick another name, or rename the other one first.", true },
        { "a description of 201 characters",
          [&] { b.openSavePanel (true); fillPanel ("Fine", juce::String::repeatedString ("d", 201), ""); pressOk(); },
          q85p::capitaliseFirstLetter (q85p::checkDescriptionLength (juce::String::repeatedString ("d", 201))), true },
        { "thirteen tags",
          [&] { b.openSavePanel (false); fillPanel ({}, "", "a,b,c,d,e,f,g,h,i,j,k,l,m"); pressOk(); },
          q85p::capitaliseFirstLetter (q85p::checkTagList ("a,b,c,d,e,f,g,h,i,j,k,l,m")), true },
    };
    for (const auto& c : cases)
    {
        // Hiding the panel and clearing the status keeps a sentence or an open panel left by the
        // previous case from satisfying this one.
        b.hideSavePanel();
        b.statusText.clear();
        c.act();
        EXPECT_EQ (b.statusText, c.says) << c.what;
        EXPECT_EQ (b.savePanel.isVisible(), c.panelOpen) << c.what;
        EXPECT_TRUE (bankBytes() == bytes) << c.what;
        EXPECT_EQ (processor->getLoadedPresetPath(), record.path) << c.what;
        EXPECT_EQ (processor->getLoadedPresetTime(), record.mtime) << c.what;
    }

    // SAVE with nothing loaded, and with the loaded file gone, opens nothing.
    b.hideSavePanel();
    processor->clearLoadedPresetFile();
    b.openSavePanel (false);
    EXPECT_EQ (b.statusText, "Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
    EXPECT_FALSE (b.savePanel.isVisible());
    // The record now names a file the bank never had, which is a different refusal from having no
    // record at all.
    processor->setLoadedPreset (bankFile ("Bass/Gone.Q85Preset"), "Gone");
    b.openSavePanel (false);
    EXPECT_EQ (b.statusText, q85p::describeMissingLoadedPreset (bankFile ("Bass/Gone.Q85Preset")));
    EXPECT_FALSE (b.savePanel.isVisible());
}

TEST_F (Saving, SaveOpensOnTheLoadedPresetAndRefusesOneChangedElsewhere)
{
    auto& b = openOn ("Bass");
    load ("Bass/Sub.Q85Preset");
    b.openSavePanel (false);
    EXPECT_TRUE (b.savePanel.nameEditor.isReadOnly());
    EXPECT_EQ (b.savePanel.nameEditor.getText(), "Sub");
    EXPECT_EQ (b.savePanel.nameCaption.getText(), "NAME (fixed - a different name is SAVE AS or RENAME)");
    EXPECT_EQ (b.savePanel.descriptionEditor.getText(), "A low sub.");
    EXPECT_EQ (b.savePanel.tagsEditor.getText(), "low, dark");
    EXPECT_EQ (b.savePanel.tagsCounter.getText(), "2 / 12");
    q85test::saveSnapshot (q85test::paintComponent (b), "panels", "save-with-padlock");

    // Another instance saved over it since it was loaded.
    writePreset (bankFile ("Bass/Sub.Q85Preset"), "Someone else's.");
    // The rewrite could land on the same timestamp as the loaded file, so the time is set
    // explicitly to 5 ms after the recorded one. Without that the change might go unnoticed and
    // the test would depend on timing.
    setWriteTimeMs (bankFile ("Bass/Sub.Q85Preset"), processor->getLoadedPresetTime() + 5);
    // Taken after the foreign write, so the comparison below proves that the other instance's file
    // survived the refused SAVE.
    const auto theirs = bankBytes();
    pressOk();
    EXPECT_TRUE (b.statusText.startsWith ("Changed on disk since you loaded it")) << b.statusText;
    EXPECT_EQ (b.savePanel.message, b.statusText);
    EXPECT_TRUE (b.savePanel.isVisible());
    EXPECT_TRUE (bankBytes() == theirs);
}

TEST_F (Saving, AWriterBetweenThePlanAndTheCommitKeepsItsFile)
{
    auto& b = openOn ("Bass");
    load ("Bass/Sub.Q85Preset");
    const auto record = processor->getLoadedPresetInfo();
    const auto sub = bankFile ("Bass/Sub.Q85Preset");
    const auto newOne = bankFile ("Bass/Race.Q85Preset");

    // The other writer strikes as this one creates its temporary file.
    bool struck = false;
    // Arms the hook for one race. The target is captured by value because this parameter is gone
    // when the hook runs, while the flag and the record are locals of the test and captured by
    // reference.
    const auto raceOn = [&] (juce::File target)
    {
        struck = false;
        platform::setFileStepHook ([&, target] (platform::FileStep step, const juce::File&)
        {
            // Acts on the first create step only, so the competing write happens once. By then the
            // save has passed its plan, and only a check at the commit can still notice the new
            // file.
            if (step == platform::FileStep::create && ! struck)
            {
                struck = true;
                target.replaceWithText ("another instance's save");
                // 7 ms past the recorded time, so the file is certain to count as changed.
                setWriteTimeMs (target, record.mtime + 7);
            }
            return false;
        });
    };

    raceOn (sub);
    b.openSavePanel (false);
    pressOk();
    // Removed as soon as the save is over: the hook refers to locals of this test and must not
    // outlive them.
    platform::setFileStepHook ({});
    EXPECT_TRUE (struck);
    EXPECT_EQ (sub.loadFileAsString(), "another instance's save");
    EXPECT_TRUE (b.statusText.startsWith ("Changed on disk since you loaded it")) << b.statusText;
    // A refused SAVE leaves the old time in the record, so the file still counts as changed.
    EXPECT_EQ (processor->getLoadedPresetTime(), record.mtime);
    EXPECT_TRUE (b.savePanel.isVisible());

    b.hideSavePanel();
    // Here the name is free when OK is pressed and the file appears during the save. The commit
    // must refuse to replace it and say the same as for a name that was taken from the start.
    raceOn (newOne);
    b.openSavePanel (true);
    fillPanel ("Race", "", "");
    pressOk();
    platform::setFileStepHook ({});
    EXPECT_EQ (newOne.loadFileAsString(), "another instance's save");
    EXPECT_EQ (b.statusText, "\"Race\" is taken here. Pick another name, or rename the other one first.");
    EXPECT_EQ (processor->getLoadedPresetPath(), record.path);
}

TEST_F (Saving, SaveAfterADescriptionEditAndAfterASlotSwitchIsNotRefused)
{
    auto& b = openOn ("Bass");
    load ("Bass/Sub.Q85Preset");

    // The description edit of the loaded preset keeps its recorded time current.
    b.files.selectRow (b.rowPaths.indexOf (bankFile ("Bass/Sub.Q85Preset").getFullPathName()));
    // The edit works on the selected row, hence the selection just before it.
    b.editDescriptionAndTags();
    EXPECT_TRUE (b.panelForDescription);
    EXPECT_EQ (b.savePanel.nameCaption.getText(), "NAME (fixed - this edits the description and tags only)");
    fillPanel ({}, "Edited here.", "low");
    pressOk();
    EXPECT_EQ (b.statusText, "Description and tags updated for \"Sub\".");
    EXPECT_FALSE (b.panelForDescription);

    // This SAVE goes through only if the edit moved the recorded time along with the file's;
    // otherwise it would be refused as changed on disk.
    b.openSavePanel (false);
    EXPECT_EQ (b.savePanel.descriptionEditor.getText(), "Edited here.");
    pressOk();
    EXPECT_EQ (b.statusText, "Saved Sub");

    // Slot B keeps a record of the file; a SAVE on A moves the file's time, and B follows it.
    processor->session.copyToOtherSlot ("Sub", {});
    setDrive (4.0f);
    b.openSavePanel (false);
    pressOk();
    EXPECT_EQ (b.statusText, "Saved Sub");
    // Switching to slot B brings back its own record of the same file. It must already hold the
    // time of the SAVE made on A, or the SAVE below would be refused.
    processor->session.switchToSlot (1, "Sub", {});
    EXPECT_EQ (processor->getLoadedPresetTime(), platform::getLastWriteTimeMs (bankFile ("Bass/Sub.Q85Preset")));
    b.openSavePanel (false);
    pressOk();
    EXPECT_EQ (b.statusText, "Saved Sub");
}

TEST_F (Saving, SavedTextsNameTheStartupDefaultWhereItMatters)
{
    // Written before the browser opens, so the first bank pass already lists it.
    writePreset (bankFile ("Default 2.Q85Preset"), "Close to the Default.");
    auto& b = openOn ("");
    struct Case { const char* file; const char* says; };
    // A preset that only resembles the Default by name gets the added reassurance. The Default
    // itself and an unrelated preset get the plain sentence.
    const Case cases[] = {
        { "Default 2.Q85Preset", "Saved Default 2 - your startup Default is kept unchanged" },
        { "Default.Q85Preset", "Saved Default" },
        { "Alpha.Q85Preset", "Saved Alpha" },
    };
    for (const auto& c : cases)
    {
        load (c.file);
        b.openSavePanel (false);
        pressOk();
        EXPECT_EQ (b.statusText, c.says);
    }
}

TEST_F (Saving, TheStartupDefaultKeepsItsDescriptionAndTagsAndTheRecordFollows)
{
    auto& b = openOn ("Bass");
    const auto defaultFile = q85p::getDefaultPresetFile();
    // The note and tags are changed before the load, so the record starts from the file's time
    // after this write.
    ASSERT_TRUE (q85p::setPresetNoteAndTags (defaultFile, "My own start.", { "mine" }));
    load ("Default.Q85Preset");
    setDrive (5.0f);

    b.saveStartupDefault();
    EXPECT_EQ (b.statusText, "Saved as the startup default (in the bank root); every new insert of Q85 starts here. Save over it again to change it.");
    PresetSnapshot written;
    ASSERT_TRUE (q85p::loadPresetFile (defaultFile, written));
    EXPECT_EQ (written.note, "My own start.");
    EXPECT_EQ (written.tags, juce::StringArray ("mine"));
    EXPECT_EQ (processor->getLoadedPresetTime(), platform::getLastWriteTimeMs (defaultFile));
    EXPECT_EQ (b.currentFolder, 0);
    // Folder 0, the bank root, is row 2 of this list, so row and folder indices must not be mixed.
    EXPECT_EQ (b.cats.getSelectedRow(), 2);
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], defaultFile.getFullPathName());

    // Without an old Default: the standard note and no tags.
    ASSERT_TRUE (defaultFile.deleteFile());
    b.saveStartupDefault();
    ASSERT_TRUE (q85p::loadPresetFile (defaultFile, written));
    EXPECT_EQ (written.note, q85p::startupDefaultNote);
    EXPECT_TRUE (written.tags.isEmpty());
}

TEST_F (Saving, OwnWritesAreNotReportedAsChangesOnDisk)
{
    auto& b = openOn ("Bass");
    b.files.selectRow (b.rowPaths.indexOf (bankFile ("Bass/Round.Q85Preset").getFullPathName()));

    // A pass already under way when the write lands, then the next one.
    b.editDescriptionAndTags();
    fillPanel ({}, "Rounder still.", "");
    // The pass finishes its scan before OK is pressed, but its result waits in the message queue
    // until deliverMessages. It therefore describes the bank as it was before the write, and
    // arrives after it.
    b.pollThread->startPass (b, b.bankIndex, b.removalGeneration, b.rescanGeneration);
    b.pollThread->waitForThreadToExit (-1);
    pressOk();
    deliverMessages();
    EXPECT_EQ (b.statusText, "Description and tags updated for \"Round\".");
    // This pass reads the disk after the write and meets the new file time. The status must still
    // be the edit's own sentence.
    runPass (b);
    EXPECT_EQ (b.statusText, "Description and tags updated for \"Round\".");

    // A write of someone else's is still noticed.
    writePreset (bankFile ("Bass/Elsewhere.Q85Preset"));
    runPass (b);
    EXPECT_EQ (b.statusText, "The bank changed on disk; the list has been re-read.");
}
