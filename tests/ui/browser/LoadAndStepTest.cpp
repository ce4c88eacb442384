// Loading a row and stepping through views and the whole bank: the order of a load, what a
// failed one leaves alone, the wraps, the skips and the step context, and the help line's cut
// of a long description.

#include "LoadSaveBank.h"

#include "platform/Folders.h"

namespace
{
    using namespace browsertest;
    using LoadAndStep = LoadSaveTest;

    int rowOf (VTBankBrowser& b, const juce::String& relativePath)
    {
        return b.rowPaths.indexOf (bankFile (relativePath).getFullPathName());
    }
}

TEST_F (LoadAndStep, ALoadAppliesRecordsSelectsAndTellsTheEditor)
{
    auto& b = makeRecordingBrowser();
    b.fitsHelpLine = [] (const juce::String& s) { return s.length() <= 200; };
    b.showFolder (b.indexOfFolder (bankFile ("Bass")));
    setDrive (1.0f);
    const auto file = bankFile ("Bass/Sub.Q85Preset");
    const auto time = VTBankBrowser::fileTimeMs (file);

    b.setOpen (true);
    b.loadRow (rowOf (b, "Bass/Sub.Q85Preset"), true);
    EXPECT_EQ (processor->getLoadedPresetPath(), file.getFullPathName());
    EXPECT_EQ (processor->getLoadedPresetName(), "Sub");
    EXPECT_EQ (processor->getLoadedPresetTime(), time);
    EXPECT_FLOAT_EQ (drive(), 6.0f);
    EXPECT_EQ (b.getLoadedName(), "Sub");
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], file.getFullPathName());
    EXPECT_EQ (b.stepPrevPath, bankFile ("Bass/Round.Q85Preset").getFullPathName());
    EXPECT_EQ (b.stepNextPath, bankFile ("Leads/Locked.Q85Preset").getFullPathName());
    EXPECT_EQ (loads, juce::StringArray ("Sub"));
    EXPECT_EQ (notes, juce::StringArray ("A low sub."));      // the description, to the help line
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_FALSE (b.isVisible());                             // load and close
}

TEST_F (LoadAndStep, AFailedLoadChangesNeitherTheSoundNorTheRecord)
{
    auto& b = makeRecordingBrowser();
    b.loadRow (rowOf (b, "Alpha.Q85Preset"), false);
    const auto before = processor->getLoadedPresetInfo();
    setDrive (2.0f);

    ASSERT_TRUE (bankFile ("Alpha.Q85Preset").deleteFile());
    struct Case { const char* row; const char* says; };
    const Case cases[] = {
        { "Broken.Q85Preset", "Could not read that file." },
        { "Alpha.Q85Preset", "Moved or vanished; nothing loaded." },
    };
    for (const auto& c : cases)
    {
        loads.clear();
        messages.clear();
        b.loadRow (rowOf (b, c.row), false);
        EXPECT_EQ (messages, juce::StringArray (c.says));
        EXPECT_TRUE (loads.isEmpty());
        EXPECT_EQ (processor->getLoadedPresetPath(), before.path);
        EXPECT_EQ (processor->getLoadedPresetTime(), before.mtime);
        EXPECT_FLOAT_EQ (drive(), 2.0f);
    }
    messages.clear();
    b.loadRow (99, false);     // outside the list: nothing at all
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (LoadAndStep, BankStepsWrapSkipTheUnreadableAndStartAtTheEndsFromInit)
{
    auto& b = makeRecordingBrowser();
    juce::StringArray names;
    for (const auto& path : b.bankWalkList())
        names.add (juce::File (path).getFileNameWithoutExtension());
    ASSERT_EQ (names.joinIntoString (","), "Default,Alpha,Broken,Round,Sub,Locked,Saw");

    // INIT: forward starts at the first position, backward at the last.
    EXPECT_EQ (step (1), "Default");
    processor->clearLoadedPresetFile();
    b.setLoadedName ("INIT");
    EXPECT_EQ (step (-1), "Saw");

    const char* const skippedBroken = " | Skipped \"Broken\". Could not read that file.";
    const std::pair<int, juce::String> steps[] = {
        { 1, "Default" },                                  // wraps forward
        { -1, "Saw" },                                     // and back
        { -1, "Locked" },
        { -1, "Sub" },
        { -1, "Round" },
        { -1, juce::String ("Alpha") + skippedBroken },
        { 1, juce::String ("Round") + skippedBroken },
    };
    for (const auto& [delta, expected] : steps)
    {
        EXPECT_EQ (step (delta), expected);
        EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], processor->getLoadedPresetPath()) << expected;
    }
}

TEST_F (LoadAndStep, TheLastOfTwoUnreadableFilesIsNamedAndAOneFileBankSaysSo)
{
    ASSERT_TRUE (bankFile ("Alpha.Q85Preset").replaceWithText ("junk"));
    auto& b = makeRecordingBrowser();
    b.showFolder (b.indexOfFolder (bankFile ("Bass")));
    b.loadRow (rowOf (b, "Bass/Round.Q85Preset"), false);
    EXPECT_EQ (step (-1), "Default | Skipped \"Alpha\". Could not read that file.");   // over Broken, then Alpha

    // Banks of one preset, and of none.
    for (const auto* relative : { "Alpha.Q85Preset", "Broken.Q85Preset", "Bass", "Leads" })
        bankFile (relative).deleteRecursively();
    b.rescanBank();
    EXPECT_EQ (step (1), "Default | Only the Default is in the bank.");
    writePreset (bankFile ("Other.Q85Preset"));
    ASSERT_TRUE (q85p::getDefaultPresetFile().deleteFile());
    b.rescanBank();
    EXPECT_EQ (step (1), "Default | No other preset in the bank.");
    ASSERT_TRUE (bankFile ("Other.Q85Preset").deleteFile());
    b.rescanBank();
    EXPECT_EQ (step (1), "Default | The bank has no presets.");

    // Nothing else readable: the last one skipped and the end of the walk.
    writePreset (bankFile ("Only.Q85Preset"));
    ASSERT_TRUE (bankFile ("Junk.Q85Preset").replaceWithText ("junk"));
    b.rescanBank();
    b.loadRow (b.rowPaths.indexOf (bankFile ("Only.Q85Preset").getFullPathName()), false);
    EXPECT_EQ (step (1), "Only | Skipped \"Junk\". Could not read that file. No other preset in the bank can be read.");
}

TEST_F (LoadAndStep, AViewStepsWithinItselfAndTheContextOutlivesAnOutsideRename)
{
    auto& b = makeRecordingBrowser();
    b.showFavorites();
    b.stepPreset (1);
    EXPECT_EQ (lastMessage(), "Favorites is empty. Pick a folder.");

    juce::String error;
    for (const auto* path : { "Alpha.Q85Preset", "Bass/Sub.Q85Preset", "Leads/Saw.Q85Preset" })
        q85p::toggleFavorite (bankFile (path), error);
    b.showFavorites();
    ASSERT_EQ (b.rowPaths.size(), 3);
    b.loadRow (rowOf (b, "Leads/Saw.Q85Preset"), false);
    const auto last = b.rowPaths.indexOf (processor->getLoadedPresetPath());

    b.stepPreset (1);                          // from the last row to the first
    EXPECT_EQ (b.files.getSelectedRow(), (last + 1) % 3);
    b.stepPreset (-1);
    EXPECT_EQ (b.files.getSelectedRow(), last);

    // Renamed outside: the loaded path is in no row, its neighbours remembered at the load are.
    const auto prev = b.stepPrevPath, next = b.stepNextPath;
    ASSERT_TRUE (bankFile ("Leads/Saw.Q85Preset").moveFileTo (bankFile ("Leads/Saw 2.Q85Preset")));
    b.stepPreset (1);
    EXPECT_EQ (processor->getLoadedPresetPath(), next);
    processor->setLoadedPreset (bankFile ("Leads/Saw 2.Q85Preset"), "Saw 2");
    b.setLoadedName ("Saw 2");
    b.stepListKey = b.listKey();
    b.stepPrevPath = prev;
    b.stepNextPath = next;
    b.stepPreset (-1);
    EXPECT_EQ (processor->getLoadedPresetPath(), prev);

    // A view holding only the loaded preset has nothing else to offer.
    b.searchBox.setText ("sub", false);
    b.bankIndex = nullptr;
    runPass (b);
    b.runSearch();
    ASSERT_EQ (b.rowPaths.size(), 1);
    b.loadRow (0, false);
    messages.clear();
    b.stepPreset (1);
    EXPECT_EQ (lastMessage(), "No other preset here can be read.");
    EXPECT_EQ (loadedFileName(), "Sub");
}

TEST_F (LoadAndStep, ALongDescriptionIsCutAtASentenceOrElseAWord)
{
    const auto fitsIn = [] (int n) { return [n] (const juce::String& s) { return s.length() <= n; }; };
    struct Case { const char* note; int room; const char* shown; };
    const Case cases[] = {
        { "First. Second one. Third!", 100, "First. Second one. Third!" },
        { "First. Second one. Third!", 20, "First. Second one." },
        { "First. Second one. Third!", 5, "First." },     // too long for any cut: its first word
        { "Warm, round, and loud: a lead for everything", 22, "Warm, round, and loud" },
        { "Warm, round, and loud: a lead for everything", 11, "Warm, round" },
        { "Supercalifragilistic words", 4, "Supercalifragilistic" },     // never empty
        { "Dr.Who is. Here", 12, "Dr.Who is." },                        // a dot inside a word is no end
    };
    for (const auto& c : cases)
        EXPECT_EQ (VTBankBrowser::fitToHelpLine (c.note, fitsIn (c.room)), c.shown) << c.note << " in " << c.room;
    EXPECT_EQ (VTBankBrowser::fitToHelpLine ("Anything at all.", {}), "Anything at all.");
}

TEST_F (LoadAndStep, ABankStepPassesOverAFileItCannotShow)
{
    auto& b = makeRecordingBrowser();
    b.loadRow (rowOf (b, "Alpha.Q85Preset"), false);
    // A readable preset the lists cannot show: its folder is none of the bank's.
    const auto hidden = writePreset (platform::redirectRoot().getChildFile ("elsewhere/Hidden.Q85Preset"));
    b.walkListCache = b.bankWalkList();
    b.walkListCache.insert (2, hidden.getFullPathName());
    b.walkListCache.remove (3);    // and Broken out of the way
    EXPECT_EQ (step (1), "Round | Skipped \"Hidden\". Could not read that file.");
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], processor->getLoadedPresetPath());
}
