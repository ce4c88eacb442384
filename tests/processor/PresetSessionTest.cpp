// The preset session's jobs as the browser, the bank bar and the editor call them: one call
// each, after which the parameters, the loaded-preset record, the A/B slots and the published
// baseline agree. The file operations themselves (renames, the Trash) are done here the way
// the browser does them, before the session is told.

#include "StateTestSupport.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "shared/PresetKeys.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace statetest;

namespace
{
    /** Sets a file's write time to a whole number of milliseconds since 1970. */
    void setWriteTimeMs (const juce::File& file, juce::int64 ms)
    {
        struct timespec times[2];
        // Splits the milliseconds into whole seconds and nanoseconds: 1'700'000'000'123 becomes
        // 1'700'000'000 s and 123'000'000 ns.
        times[0].tv_sec = (time_t) (ms / 1000);
        times[0].tv_nsec = (long) (ms % 1000) * 1000000L;
        // Element 0 is the access time and element 1 the write time; the tests read the second.
        times[1] = times[0];
        ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
    }

    // Gives the tests a processor, its session and a way to put presets into the bank. Slot 0 is
    // the shown slot at the start.
    struct Session : ProcessorWithBlankSlots
    {
        /** A preset in the bank with DRIVE at this value, written as the browser writes one. */
        juce::File writePreset (const juce::String& relativePath, float drive, juce::int64 timeMs = 1'600'000'000'000)
        {
            auto file = q85p::getBankRoot().getChildFile (relativePath);
            PresetSnapshot s;
            // FLAVOR is left out on purpose: the loading test needs a parameter that the preset
            // lacks.
            s.values = { { ids::drive, drive }, { ids::trim, 2.0f } };
            s.note = "A description.";
            s.tags = { "Bus" };
            EXPECT_TRUE (q85p::writePresetFile (file, s, nullptr, false)) << relativePath;
            // Done after the write, which would otherwise leave the present time. A known past
            // time lets a test check the recorded number exactly, and makes a later write show as
            // a different one.
            setWriteTimeMs (file, timeMs);
            return file;
        }

        PresetSession& session = p.session;
    };
}

//==============================================================================
TEST_F (Session, LoadingAppliesRecordsAndStoresTheShownSlot)
{
    // The odd 123 ms would be lost if the recorded time were rounded to seconds.
    const auto file = writePreset ("Bass/Warm.Q85Preset", 6.0f, 1'700'000'000'123);
    // Two is neither FLAVOR's default of 1 nor a value in the file, so the check below can tell a
    // reset from an untouched parameter.
    set (p, ids::flavor, 2.0f);
    set (p, ids::bypass, 1.0f);

    const auto outcome = session.loadPreset (file, "Warm");
    ASSERT_TRUE (outcome.loaded);
    EXPECT_EQ (outcome.snapshot.note, "A description.");

    EXPECT_FLOAT_EQ (get (p, ids::drive), 6.0f);
    EXPECT_FLOAT_EQ (get (p, ids::flavor), 1.0f) << "a parameter the preset lacks goes to its default";
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 1.0f) << "BYPASS stays";
    EXPECT_EQ (p.getLoadedPresetInfo().path, file.getFullPathName());
    EXPECT_EQ (p.getLoadedPresetInfo().name, "Warm");
    EXPECT_EQ (p.getLoadedPresetInfo().mtime, 1'700'000'000'123);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Warm");
    // The baseline equals the live values, BYPASS included, so a preset that was just loaded does
    // not count as modified.
    EXPECT_EQ (p.getPublishedBaseline(), p.captureParameterValues());
}

TEST_F (Session, AFileThatDoesNotReadChangesNothing)
{
    const auto loaded = writePreset ("Keep.Q85Preset", 3.0f);
    // Something has to be loaded first, or there would be no record for the failed loads to
    // damage.
    ASSERT_TRUE (session.loadPreset (loaded, "Keep").loaded);
    const auto before = p.captureParameterValues();

    auto broken = q85p::getBankRoot().getChildFile ("Broken.Q85Preset");
    broken.replaceWithText ("not a preset");
    // Three ways to fail: content that is no preset, a path with no file, and a folder. The live
    // values, the name and the path have to survive each of them.
    for (const auto& file : { broken, q85p::getBankRoot().getChildFile ("Missing.Q85Preset"), q85p::getBankRoot() })
    {
        EXPECT_FALSE (session.loadPreset (file, "Other").loaded) << file.getFullPathName();
        EXPECT_EQ (p.captureParameterValues(), before);
        EXPECT_EQ (p.getLoadedPresetName(), "Keep");
        EXPECT_EQ (p.getLoadedPresetPath(), loaded.getFullPathName());
    }
}

//==============================================================================
TEST_F (Session, SaveAsWritesTheLiveStateAndRecordsTheNewFile)
{
    set (p, ids::drive, 7.0f);
    // Nothing here creates this folder, so the save has to.
    const auto folder = q85p::getBankRoot().getChildFile ("Drums");

    // The fields are name, description, tags, folder, and whether this is SAVE AS (true) or SAVE
    // (false).
    auto outcome = session.savePreset ({ "Punch", "Hits hard.", { "Drums", "Bus" }, folder, true });
    ASSERT_TRUE (outcome.written) << outcome.error;
    EXPECT_EQ (outcome.target, folder.getChildFile ("Punch.Q85Preset"));
    EXPECT_EQ (p.getLoadedPresetPath(), outcome.target.getFullPathName());
    EXPECT_EQ (p.getLoadedPresetName(), "Punch");
    // The record takes the time the file has after the write. An earlier time would make the next
    // SAVE refuse the instance's own file.
    EXPECT_EQ (p.getLoadedPresetTime(), platform::getLastWriteTimeMs (outcome.target));

    PresetSnapshot back;
    ASSERT_TRUE (q85p::loadPresetFile (outcome.target, back));
    EXPECT_FLOAT_EQ (back.values.at (ids::drive), 7.0f);
    EXPECT_EQ (back.note, "Hits hard.");
    EXPECT_EQ (back.tags, juce::StringArray ({ "Drums", "Bus" }));

    // The same name again is refused and leaves the record alone.
    set (p, ids::drive, 1.0f);
    outcome = session.savePreset ({ "Punch", {}, {}, folder, true });
    EXPECT_FALSE (outcome.written);
    EXPECT_EQ (outcome.error, "That IS the loaded preset. Use SAVE.");
    // DRIVE was moved to 1 before the refused save, so the 7 in the file proves that nothing was
    // written.
    ASSERT_TRUE (q85p::loadPresetFile (folder.getChildFile ("Punch.Q85Preset"), back));
    EXPECT_FLOAT_EQ (back.values.at (ids::drive), 7.0f);
}

TEST_F (Session, SaveOverwritesTheLoadedPresetOnlyWhileItIsUnchangedOnDisk)
{
    // The loaded record decides whether SAVE has a target; the name given here does not supply
    // one.
    EXPECT_EQ (session.savePreset ({ "Anything", {}, {}, {}, false }).error,
               "Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

    const auto file = writePreset ("Glue.Q85Preset", 4.0f, 1'650'000'000'000);
    ASSERT_TRUE (session.loadPreset (file, "Glue").loaded);
    set (p, ids::drive, 9.0f);

    auto outcome = session.savePreset ({ "Glue", "New words.", {}, {}, false });
    ASSERT_TRUE (outcome.written) << outcome.error;
    // SAVE gets an empty folder and writes to the recorded path instead.
    EXPECT_EQ (outcome.target, file);
    EXPECT_EQ (p.getLoadedPresetTime(), platform::getLastWriteTimeMs (file)) << "the record takes the new time";

    // Another instance writes the file: SAVE now refuses and writes nothing.
    setWriteTimeMs (file, 1'650'000'999'000);
    // The file's time alone was moved and its content is the same, yet that is enough for a
    // refusal: SAVE compares times. The 2 set here must not reach the file, which keeps the 9 of
    // the first SAVE.
    set (p, ids::drive, 2.0f);
    outcome = session.savePreset ({ "Glue", {}, {}, {}, false });
    EXPECT_FALSE (outcome.written);
    EXPECT_TRUE (outcome.error.startsWith ("Changed on disk since you loaded it")) << outcome.error;
    PresetSnapshot back;
    ASSERT_TRUE (q85p::loadPresetFile (file, back));
    EXPECT_FLOAT_EQ (back.values.at (ids::drive), 9.0f);
}

TEST_F (Session, AFailedWriteSaysWhatIsInTheWay)
{
    const auto folder = q85p::getBankRoot().getChildFile ("Blocked");
    folder.getChildFile ("Wall.Q85Preset").createDirectory();   // a folder where the file would go

    const auto outcome = session.savePreset ({ "Wall", {}, {}, folder, true });
    EXPECT_FALSE (outcome.written);
    EXPECT_TRUE (outcome.error.isNotEmpty());
    EXPECT_EQ (outcome.error, q85p::describeWriteBlocker (folder.getChildFile ("Wall.Q85Preset")));
    // A failed save must not leave a record pointing to a file that was not written.
    EXPECT_TRUE (p.getLoadedPresetPath().isEmpty());
}

TEST_F (Session, TheStartupDefaultKeepsItsDescriptionAndTagsAndTheRecordFollowsIt)
{
    const auto defaultFile = q85p::getDefaultPresetFile();
    PresetSnapshot old;
    // Makes sure that the Default is there and readable before its description is edited.
    ASSERT_TRUE (q85p::loadPresetFile (defaultFile, old));
    // Written straight to the file, so saveStartupDefault has to take the description and tags
    // from there; it gets none as arguments.
    ASSERT_TRUE (q85p::setPresetNoteAndTags (defaultFile, "My start.", { "Home" }));
    // A past time, set before the load, so the record starts out different from the time that the
    // later write gives.
    setWriteTimeMs (defaultFile, 1'600'000'000'000);
    ASSERT_TRUE (session.loadPreset (defaultFile, q85p::defaultPresetName).loaded);

    set (p, ids::drive, 11.0f);
    const auto outcome = session.saveStartupDefault();
    ASSERT_TRUE (outcome.written) << outcome.error;

    PresetSnapshot back;
    ASSERT_TRUE (q85p::loadPresetFile (defaultFile, back));
    EXPECT_FLOAT_EQ (back.values.at (ids::drive), 11.0f);
    EXPECT_EQ (back.note, "My start.");
    EXPECT_EQ (back.tags, juce::StringArray ({ "Home" }));
    EXPECT_EQ (p.getLoadedPresetTime(), platform::getLastWriteTimeMs (defaultFile));
}

TEST_F (Session, StoringTheDefaultWidthMovesTheRecordAndTheSlotsToTheDefaultsNewTime)
{
    const auto defaultFile = q85p::getDefaultPresetFile();
    setWriteTimeMs (defaultFile, 1'600'000'000'000);
    ASSERT_TRUE (session.loadPreset (defaultFile, q85p::defaultPresetName).loaded);
    // Copies the loaded record into both slots, so slot 1 also holds the old time and has to be
    // moved along with slot 0.
    p.abSlots.seedBoth (q85p::defaultPresetName);
    ASSERT_EQ (p.abSlots.preset[1].mtime, 1'600'000'000'000);

    // The width lives inside the Default preset, so storing it rewrites the file and changes its
    // write time. The loaded preset here is that same file, which would otherwise look as if
    // someone else had changed it.
    ASSERT_TRUE (session.storeDefaultWidth (1040));
    EXPECT_EQ (q85p::readDefaultWindowWidth(), 1040);
    const auto written = platform::getLastWriteTimeMs (defaultFile);
    EXPECT_NE (written, 1'600'000'000'000);
    EXPECT_EQ (p.getLoadedPresetTime(), written);
    EXPECT_EQ (p.getLoadedPresetName(), q85p::defaultPresetName);
    EXPECT_EQ (p.abSlots.preset[0].mtime, written);
    EXPECT_EQ (p.abSlots.preset[1].mtime, written) << "else SAVE after switching to B refuses the instance's own write";
}

TEST_F (Session, RewritingTheDescriptionMovesACurrentRecordTimeAndTheSlotsTimes)
{
    const auto file = writePreset ("Pad.Q85Preset", 5.0f, 1'600'000'000'000);
    ASSERT_TRUE (session.loadPreset (file, "Pad").loaded);
    p.abSlots.seedBoth ("Pad");
    ASSERT_EQ (p.abSlots.preset[1].mtime, 1'600'000'000'000);

    // The record's time equals the file's time before this write, so the session knows the loaded
    // version and may move the record on to the new time.
    auto outcome = session.rewriteNoteAndTags (file, "Wider now.", { "Keys" });
    ASSERT_TRUE (outcome.written) << outcome.error;
    const auto written = platform::getLastWriteTimeMs (file);
    EXPECT_NE (written, 1'600'000'000'000);
    EXPECT_EQ (p.getLoadedPresetTime(), written);
    EXPECT_EQ (p.abSlots.preset[0].mtime, written);
    EXPECT_EQ (p.abSlots.preset[1].mtime, written);

    // Changed elsewhere first: the record keeps its stale time, so a later SAVE still refuses.
    setWriteTimeMs (file, 1'600'000'555'000);
    outcome = session.rewriteNoteAndTags (file, "Again.", {});
    ASSERT_TRUE (outcome.written);
    // Before the second rewrite the file was at 1'600'000'555'000 while the record held the time
    // of the first. They differed, so the record stays; moving it would hide the outside change
    // from SAVE.
    EXPECT_EQ (p.getLoadedPresetTime(), written);
}

//==============================================================================
TEST_F (Session, ARenameOfTheLoadedPresetMovesTheRecordAndTheSlots)
{
    const auto warm = writePreset ("Warm.Q85Preset", 5.0f, 1'600'000'000'000);
    ASSERT_TRUE (session.loadPreset (warm, "Warm").loaded);
    p.abSlots.seedBoth ("Warm");
    // Slot 1 now claims to have started from another preset. The rename must leave that name alone
    // while still moving the slot's path, because the two are tracked separately.
    p.abSlots.startedFrom[1] = "INIT";

    const auto hot = warm.getSiblingFile ("Hot.Q85Preset");
    // Read before the rename, while the old path still exists. followPresetRename compares it with
    // the recorded time to tell whether the record was current.
    const auto oldTime = platform::getLastWriteTimeMs (warm);
    ASSERT_TRUE (q85p::renameWithoutReplacing (warm, hot));
    setWriteTimeMs (hot, 1'600'000'000'000);

    // The session does not rename anything; it moves the record once the file already has its new
    // name.
    const auto outcome = session.followPresetRename (warm, hot, "Hot", oldTime);
    // hadLoadedPath says that some preset was loaded at all, wasLoaded that it was the renamed
    // one. The unrelated rename below gives true and false.
    EXPECT_TRUE (outcome.hadLoadedPath);
    EXPECT_TRUE (outcome.wasLoaded);
    EXPECT_EQ (p.getLoadedPresetPath(), hot.getFullPathName());
    EXPECT_EQ (p.getLoadedPresetName(), "Hot");
    EXPECT_EQ (p.getLoadedPresetTime(), 1'600'000'000'000);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Hot");
    EXPECT_EQ (p.abSlots.startedFrom[1], "INIT");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (p.abSlots.preset[i].path, hot.getFullPathName());
        EXPECT_EQ (p.abSlots.preset[i].name, "Hot");
    }

    // Another preset's rename leaves the record alone.
    const auto other = writePreset ("Other.Q85Preset", 1.0f);
    ASSERT_TRUE (q85p::renameWithoutReplacing (other, other.getSiblingFile ("Renamed.Q85Preset")));
    // The old time of 1 has no effect here, because the path is not the loaded one.
    const auto unrelated = session.followPresetRename (other, other.getSiblingFile ("Renamed.Q85Preset"), "Renamed", 1);
    EXPECT_TRUE (unrelated.hadLoadedPath);
    EXPECT_FALSE (unrelated.wasLoaded);
    EXPECT_EQ (p.getLoadedPresetName(), "Hot");
}

TEST_F (Session, ARenameKeepsAStaleRecordedTimeSoThatSaveStillNotices)
{
    const auto warm = writePreset ("Mild.Q85Preset", 5.0f, 1'600'000'000'000);
    ASSERT_TRUE (session.loadPreset (warm, "Mild").loaded);
    setWriteTimeMs (warm, 1'600'000'777'000);   // edited elsewhere after the load

    const auto hot = warm.getSiblingFile ("Spicy.Q85Preset");
    // This reads 1'600'000'777'000 while the record still holds 1'600'000'000'000, so the record
    // counts as stale.
    const auto oldTime = platform::getLastWriteTimeMs (warm);
    ASSERT_TRUE (q85p::renameWithoutReplacing (warm, hot));
    session.followPresetRename (warm, hot, "Spicy", oldTime);
    // The path and name follow the rename but the time does not. Taking the new file's time would
    // let the SAVE below overwrite the outside edit.
    EXPECT_EQ (p.getLoadedPresetTime(), 1'600'000'000'000);
    EXPECT_FALSE (session.savePreset ({ "Spicy", {}, {}, {}, false }).written);
}

TEST_F (Session, MovesOfAPresetOrItsFolderCarryTheRecordWithNameAndTime)
{
    const auto file = writePreset ("Bass/Sub.Q85Preset", 5.0f, 1'600'000'000'000);
    ASSERT_TRUE (session.loadPreset (file, "Sub").loaded);
    p.abSlots.seedBoth ("Sub");

    // The preset into another folder.
    const auto lowFolder = q85p::getBankRoot().getChildFile ("Low");
    lowFolder.createDirectory();
    const auto moved = lowFolder.getChildFile ("Sub.Q85Preset");
    ASSERT_TRUE (q85p::renameWithoutReplacing (file, moved));
    // Unlike a rename, a move passes no name and no old time: the record keeps both and changes
    // its path alone.
    EXPECT_TRUE (session.followPresetMove (file, moved));
    EXPECT_EQ (p.getLoadedPresetPath(), moved.getFullPathName());
    EXPECT_EQ (p.getLoadedPresetName(), "Sub");
    EXPECT_EQ (p.getLoadedPresetTime(), 1'600'000'000'000);
    EXPECT_EQ (p.abSlots.preset[0].path, moved.getFullPathName());

    // Its folder into another one.
    const auto deep = q85p::getBankRoot().getChildFile ("Deep");
    deep.createDirectory();
    const auto movedFolder = deep.getChildFile ("Low");
    ASSERT_TRUE (q85p::renameWithoutReplacing (lowFolder, movedFolder));
    // The loaded preset lies below the moved folder, so the folder part of its path is replaced
    // and the rest kept: Low/Sub.Q85Preset becomes Deep/Low/Sub.Q85Preset.
    EXPECT_TRUE (session.followFolderMove (lowFolder, movedFolder));
    EXPECT_EQ (p.getLoadedPresetPath(), movedFolder.getChildFile ("Sub.Q85Preset").getFullPathName());
    EXPECT_EQ (p.getLoadedPresetTime(), 1'600'000'000'000);
    EXPECT_EQ (p.abSlots.preset[1].path, movedFolder.getChildFile ("Sub.Q85Preset").getFullPathName());
    EXPECT_EQ (p.abSlots.preset[1].name, "Sub");

    // A folder the loaded preset is not in.
    EXPECT_FALSE (session.followFolderMove (q85p::getBankRoot().getChildFile ("Elsewhere"), deep.getChildFile ("Elsewhere")));
    // Neither of the two folders exists. The answer comes from comparing paths, and false means
    // that the record was not touched.
    EXPECT_EQ (p.getLoadedPresetPath(), movedFolder.getChildFile ("Sub.Q85Preset").getFullPathName());
}

TEST_F (Session, DeletingTheLoadedPresetOrItsFolderLeavesAnOrphanWithTheName)
{
    const auto file = writePreset ("Kit/Snare.Q85Preset", 5.0f);
    ASSERT_TRUE (session.loadPreset (file, "Snare").loaded);

    EXPECT_FALSE (session.followDeletion (q85p::getBankRoot().getChildFile ("Kit/Other.Q85Preset")));
    // "Ki" is the beginning of the text "Kit" but not a folder above the preset, so the comparison
    // has to respect folder boundaries.
    EXPECT_FALSE (session.followDeletion (q85p::getBankRoot().getChildFile ("Ki")));
    EXPECT_EQ (p.getLoadedPresetPath(), file.getFullPathName());

    // The file is still on disk here; the session acts on the path it is told.
    EXPECT_TRUE (session.followDeletion (file));
    // The record gives up its path and time, so SAVE has no target, but the name stays for
    // display. The old path moves to the orphan field.
    EXPECT_EQ (p.getLoadedPresetPath(), "");
    EXPECT_EQ (p.getLoadedPresetTime(), 0);
    EXPECT_EQ (p.getLoadedPresetName(), "Snare");
    EXPECT_EQ (p.getOrphanedPresetPath(), file.getFullPathName());

    // The folder of a loaded preset.
    ASSERT_TRUE (session.loadPreset (writePreset ("Kit/Kick.Q85Preset", 2.0f), "Kick").loaded);
    EXPECT_TRUE (session.followDeletion (q85p::getBankRoot().getChildFile ("Kit")));
    EXPECT_EQ (p.getLoadedPresetName(), "Kick");
    EXPECT_EQ (p.getOrphanedPresetPath(), q85p::getBankRoot().getChildFile ("Kit/Kick.Q85Preset").getFullPathName());
}

//==============================================================================
TEST_F (Session, SwitchingToAnEmptySlotSeedsItThenSwitchingBackApplies)
{
    set (p, ids::drive, 4.0f);
    // Taken with BYPASS off and DRIVE at 4; the slot being left stores this baseline together with
    // the shown name.
    ParameterValueMap editorBaseline = p.captureParameterValues();

    auto outcome = session.switchToSlot (1, "Warm", editorBaseline);
    // An empty target has nothing to apply, so it is filled from the live state and takes the same
    // name. The sound does not change on the first switch.
    EXPECT_EQ (outcome.result, ABSlots::seededEmptyTarget);
    auto view = session.getSlotsView();
    EXPECT_EQ (view.active, 1);
    EXPECT_EQ (view.names[0], "Warm");
    EXPECT_EQ (view.names[1], "Warm");
    EXPECT_TRUE (view.filled[0] && view.filled[1]);

    // These changes belong to slot 1, the shown one. Switching back has to store them there and
    // bring back DRIVE 4 from slot 0.
    set (p, ids::drive, 12.0f);
    set (p, ids::bypass, 1.0f);
    outcome = session.switchToSlot (0, "Hot", p.captureParameterValues());
    EXPECT_EQ (outcome.result, ABSlots::appliedStoredTarget);
    EXPECT_EQ (outcome.name, "Warm");
    EXPECT_FLOAT_EQ (get (p, ids::drive), 4.0f);
    EXPECT_FLOAT_EQ (outcome.baseline.at (ids::drive), 4.0f);
    // The baseline stored for slot 0 had BYPASS off. Since BYPASS stays on through the switch, the
    // returned baseline has to take the live value, or the slot would look modified at once.
    EXPECT_FLOAT_EQ (outcome.baseline.at (ids::bypass), 1.0f) << "BYPASS never shows as a modification";
    EXPECT_EQ (session.getSlotsView().names[1], "Hot") << "the slot left took the shown name";

    // Switching to the shown slot or to an index outside 0 and 1 does nothing, so the names passed
    // in are dropped as well.
    EXPECT_EQ (session.switchToSlot (0, "Ignored", {}).result, ABSlots::nothingDone);
    EXPECT_EQ (session.switchToSlot (5, "Ignored", {}).result, ABSlots::nothingDone);
    EXPECT_EQ (session.getSlotsView().names[0], "Warm");
}

TEST_F (Session, CopyingNamesTheShownSlotAndFillsTheOther)
{
    set (p, ids::trim, 6.0f);
    const auto baseline = p.captureParameterValues();
    EXPECT_EQ (session.copyToOtherSlot ("Shown", baseline), 0);

    const auto view = session.getSlotsView();
    EXPECT_EQ (view.names[0], "Shown");
    EXPECT_EQ (view.names[1], "Shown");
    EXPECT_TRUE (view.filled[1]);
    EXPECT_EQ (p.abSlots.baseline[1], baseline);
    // The slots are equal right after the copy. Moving TRIM from 6 to 7 changes the live values
    // but not the stored slot, so they differ from then on.
    EXPECT_FALSE (session.otherSlotDiffers (p.captureParameterValues()));
    set (p, ids::trim, 7.0f);
    EXPECT_TRUE (session.otherSlotDiffers (p.captureParameterValues()));

    session.setActiveSlotBaseline ({ { ids::trim, 1.0f } });
    // Slot 0 is still the shown one after the copy, so the new baseline lands there. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ (p.abSlots.baseline[0], (ParameterValueMap { { ids::trim, 1.0f } }));
}

TEST_F (Session, TheDefaultWriteMessageIsTakenOnce)
{
    // Set directly, so the test needs no failing write. Taking the message also clears it, so a
    // second caller gets an empty text and the user does not see it twice.
    session.pendingMessage = "The Default is a folder. Remove it.";
    EXPECT_EQ (session.takePendingMessage(), "The Default is a folder. Remove it.");
    EXPECT_EQ (session.takePendingMessage(), "");
}
