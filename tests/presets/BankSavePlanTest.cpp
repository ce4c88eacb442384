/*
 * Tests the decision taken before a preset is written: planPresetSave looks at the disk and
 * answers with a target file, or with an error text and an empty target. It is given the loaded
 * file, the write time recorded when it was loaded, the current folder, a flag that is false for
 * SAVE and true for SAVE AS, and the name. Each test first arranges real files in the bank and
 * then asks for a plan; no preset is written by the plan itself. The helpers build names of an
 * exact byte length and set exact write times, the two things that the limits depend on.
 */
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "presets/BankFolder.h"
#include "presets/PresetSavePlan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace q85p;

namespace
{
    juce::File makeFile (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.create(); // directly: a temporary sibling of a 242-byte name would be too long
        return file;
    }

    // In milliseconds, the unit in which the plan takes its recorded time.
    juce::int64 writeTime (const juce::File& file)
    {
        return platform::getLastWriteTimeMs (file);
    }

    // Gives the file an exact write time, finer than juce::File can set here.
    bool setWriteTimeMs (const juce::File& file, juce::int64 ms)
    {
        struct timespec times[2];
        // Splits the time into whole seconds and nanoseconds: 1700000000123 becomes 1700000000 s
        // and 123000000 ns. ms must not be negative, or the remainder would be an invalid
        // nanosecond count. The first element is the access time, the second the write time.
        times[0].tv_sec = static_cast<time_t> (ms / 1000);
        times[0].tv_nsec = static_cast<long> ((ms % 1000) * 1000000);
        times[1] = times[0];
        return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
    }

    // Builds a name from two-byte letters, plus one "a" for an odd length: 233 gives 116 letters
    // and the "a". That is only 117 characters, so a limit counted in characters would let it
    // pass.
    juce::String nameOfBytes (int bytes)
    {
        juce::String name;
        for (int i = 0; i < bytes / 2; ++i)
            name += juce::String::fromUTF8 ("\xc3\xa9"); // two bytes each
        if (bytes % 2 != 0)
            name += "a";
        return name;
    }
}

TEST (BankSavePlan, SaveOverTheLoadedFileUpToTheNameLimit)
{
    const auto folder = getBankRoot().getChildFile ("Long");
    // The extension adds 10 bytes, which makes the whole file name 242 bytes long.
    const auto longest = makeFile (folder.getChildFile (nameOfBytes (232) + ".Q85Preset"));

    const auto plan = planPresetSave (longest, writeTime (longest), folder, false, nameOfBytes (232));
    EXPECT_EQ (plan.error, "");
    EXPECT_EQ (plan.target, longest);

    // The file is still there and its time still matches, so the one extra byte is the only reason
    // to refuse.
    const auto refused = planPresetSave (longest, writeTime (longest), folder, false, nameOfBytes (233));
    EXPECT_EQ (refused.error, "That preset's file name is too long to save over (the limit is 232 bytes). Use SAVE AS.");
    EXPECT_EQ (refused.target, juce::File());
}

TEST (BankSavePlan, SaveRefusesWhatIsNotThereAnyMore)
{
    const auto folder = getBankRoot().getChildFile ("Synth");
    const auto loaded = folder.getChildFile ("Pad.Q85Preset");

    EXPECT_EQ (planPresetSave ({}, 0, folder, false, "Pad").error,
               "Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

    // Neither the preset nor its folder exists at this point, and the missing folder is what gets
    // reported.
    EXPECT_EQ (planPresetSave (loaded, 0, folder, false, "Pad").error,
               "The folder that held the loaded preset was renamed, moved or deleted outside Q85. Q85 does not "
               "guess which folder it became. Open the preset again, or use SAVE AS.");

    // This also makes the parent folder "Synth", which the last case below relies on.
    ASSERT_TRUE (loaded.createDirectory());
    EXPECT_EQ (planPresetSave (loaded, 0, folder, false, "Pad").error,
               "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.");
    // Removes only the folder with the preset's name. "Synth" stays, so the next plan finds the
    // folder present and the file missing, and gives a different message.
    ASSERT_TRUE (loaded.deleteRecursively());

    const auto plan = planPresetSave (loaded, 0, folder, false, "Pad");
    EXPECT_EQ (plan.error, "The loaded preset's file is gone (moved or deleted outside Q85). Use SAVE AS.");
    EXPECT_EQ (plan.target, juce::File());
}

TEST (BankSavePlan, SaveRefusesAFileRewrittenWithinTheSameSecond)
{
    const auto folder = getBankRoot();
    const auto loaded = makeFile (folder.getChildFile ("Pad.Q85Preset"));
    // The 123 ms leave room for a later write in the same second: adding 400 gives 523 ms. A
    // comparison of whole seconds would see no change.
    const juce::int64 loadedTime = 1700000000123;
    ASSERT_TRUE (setWriteTimeMs (loaded, loadedTime));

    EXPECT_EQ (planPresetSave (loaded, loadedTime, folder, false, "Pad").target, loaded);

    // Another instance wrote it 400 ms later, in the same second.
    ASSERT_TRUE (setWriteTimeMs (loaded, loadedTime + 400));
    const auto plan = planPresetSave (loaded, loadedTime, folder, false, "Pad");
    EXPECT_EQ (plan.error, juce::String ("Changed on disk since you loaded it (another instance, or ")
                               + platform::fileManagerName() + "). Reload it, or use SAVE AS.");
    EXPECT_EQ (plan.target, juce::File());

    // No recorded time: nothing to compare against.
    EXPECT_EQ (planPresetSave (loaded, 0, folder, false, "Pad").target, loaded);
    EXPECT_FALSE (isChangedOnDisk (loaded, 0));
    // With a recorded time, a file that has disappeared counts as changed.
    EXPECT_TRUE (isChangedOnDisk (folder.getChildFile ("Gone.Q85Preset"), loadedTime));
}

TEST (BankSavePlan, OnDiskNamePrefersTheExactName)
{
    // Two files that differ only in letter case need a file system on which case counts.
    const auto folder = getBankRoot().getChildFile ("Case");
    makeFile (folder.getChildFile ("pad.Q85Preset"));
    makeFile (folder.getChildFile ("Pad.Q85Preset"));

    EXPECT_EQ (getOnDiskFileName (folder.getChildFile ("pad.Q85Preset")), "pad.Q85Preset");
    EXPECT_EQ (getOnDiskFileName (folder.getChildFile ("Pad.Q85Preset")), "Pad.Q85Preset");
    // Neither file matches exactly and both match when case is ignored, so either answer is
    // accepted.
    const auto other = getOnDiskFileName (folder.getChildFile ("PAD.Q85Preset"));
    EXPECT_TRUE (other == "pad.Q85Preset" || other == "Pad.Q85Preset") << other;
    // No match in any letter case gives an empty name.
    EXPECT_EQ (getOnDiskFileName (folder.getChildFile ("Lead.Q85Preset")), "");

    // Only one of them exists: a name of other letter case finds it.
    ASSERT_TRUE (folder.getChildFile ("pad.Q85Preset").deleteFile());
    EXPECT_EQ (getOnDiskFileName (folder.getChildFile ("PAD.Q85Preset")), "Pad.Q85Preset");
}

TEST (BankSavePlan, SaveAsPlansANewFileInTheFolder)
{
    const auto folder = getBankRoot().getChildFile ("Synth");
    const auto loaded = makeFile (folder.getChildFile ("Pad.Q85Preset"));
    makeFile (folder.getChildFile ("Lead.Q85Preset"));
    folder.getChildFile ("Keys.Q85Preset").createDirectory();

    // A null target stands for a refusal and is compared with an empty File below.
    struct Case { const char* name; const char* error; const char* target; };
    const Case cases[] = {
        { "Pad",   "That IS the loaded preset. Use SAVE.", nullptr },
        { "Lead",  "\"Lead\" is taken here. Pick another name, or rename the other one first.", nullptr },
        { "Bass",  "", "Bass.Q85Preset" },
        { "pad",   "", "pad.Q85Preset" },  // another file where letter case counts
        { "Keys",  "", "Keys.Q85Preset" }, // a folder is not "taken"; the write refuses it later
    };
    for (const auto& c : cases)
    {
        // "Pad" exists on disk and is also the loaded preset. Its message shows that the check for
        // the loaded file comes before the one for a taken name.
        const auto plan = planPresetSave (loaded, writeTime (loaded), folder, true, c.name);
        EXPECT_EQ (plan.error, c.error) << c.name;
        EXPECT_EQ (plan.target, c.target != nullptr ? folder.getChildFile (c.target) : juce::File()) << c.name;
    }

    // Nothing loaded: the loaded preset's own name is just a name.
    EXPECT_EQ (planPresetSave ({}, 0, folder, true, "Bass").target, folder.getChildFile ("Bass.Q85Preset"));
}

TEST (BankSavePlan, SaveAsShowsTheNameRuleCapitalised)
{
    const auto folder = getBankRoot();
    // A name of nothing but spaces counts as empty.
    const auto empty = planPresetSave ({}, 0, folder, true, "   ");
    EXPECT_EQ (empty.error, "The name is empty.");
    EXPECT_EQ (empty.target, juce::File());
}
