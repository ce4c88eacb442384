/*
 * Checks the folder side of the preset bank: where its root lies, when folders are created, how
 * files are counted, how a text is joined to a folder and how a failed write of the Default is
 * explained. The tests share one real bank below the redirect root. getBankRoot creates the folder
 * on its first use and afterwards keeps returning the same path, even when the folder has been
 * deleted. The first test therefore needs a bank that nobody has asked for yet.
 */
#include "platform/Folders.h"
#include "presets/BankFolder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace q85p;

TEST (ConcurrentBankRoot, TheRootIsTheRedirectedBankAndIsCreatedOnFirstUse)
{
    const auto expected = platform::presetBankFolder();
    ASSERT_TRUE (expected.isAChildOf (platform::redirectRoot()));
    EXPECT_FALSE (expected.exists());

    // The first use may come from several threads at once; they all get the same folder.
    std::vector<juce::File> seen (8);
    std::vector<std::thread> threads;
    // Each thread writes to its own element, and the vector does not grow after its construction,
    // so the references stay valid and no lock is needed. The joins below come before the results
    // are read.
    for (auto& slot : seen)
        threads.emplace_back ([&slot] { slot = getBankRoot(); });
    for (auto& t : threads)
        t.join();

    for (const auto& root : seen)
        EXPECT_EQ (root, expected);
    EXPECT_TRUE (expected.isDirectory());
    EXPECT_EQ (getDefaultPresetFile(), expected.getChildFile ("Default.Q85Preset"));
}

TEST (BankFolder, TheRootIsNotRecomputedWhenTheFolderGoes)
{
    const auto root = getBankRoot();
    // Asking for the root again gives the path but does not bring the folder back;
    // createBankFolder does that. It also leaves a bank for the tests that follow.
    ASSERT_TRUE (root.deleteRecursively());
    EXPECT_EQ (getBankRoot(), root);
    EXPECT_FALSE (root.exists());
    EXPECT_TRUE (createBankFolder (root).wasOk());
    EXPECT_TRUE (root.isDirectory());
}

TEST (BankFolder, CreatingAFolderMakesItsParentsAndReportsFailure)
{
    const auto deep = getBankRoot().getChildFile ("A/B/C");
    EXPECT_TRUE (createBankFolder (deep).wasOk());
    EXPECT_TRUE (deep.isDirectory());

    // A plain file stands where a parent folder is needed, so the folder below it cannot be made.
    const auto blocker = getBankRoot().getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto result = createBankFolder (blocker.getChildFile ("sub"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
}

TEST (BankFolder, CountsPresetsAndOtherFilesRecursively)
{
    const auto folder = getBankRoot().getChildFile ("Count");
    for (const auto* name : { "a.Q85Preset", "Sub/b.Q85Preset", "Sub/Deeper/c.Q85Preset", "notes.txt",
                              "Sub/readme", ".hidden.Q85Preset", "Sub/.hidden", ".HiddenFolder/d.Q85Preset" })
    {
        const auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("x"));
    }
    folder.getChildFile ("Empty").createDirectory();

    // A link to a folder full of presets is not followed.
    const auto elsewhere = platform::redirectRoot().getChildFile ("Elsewhere");
    elsewhere.getChildFile ("e.Q85Preset").create();
    elsewhere.getChildFile ("f.Q85Preset").create();
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder.getChildFile ("Link"), true));

    // Starting from -1 shows that both counts are really written, also when the result is 0.
    int presets = -1, others = -1;
    // The presets are a, Sub/b and Sub/Deeper/c. The others are notes.txt, Sub/readme and the
    // three files that are hidden or lie in a hidden folder. The empty folder adds nothing, and
    // following the link would have given 5 presets.
    countFolderFiles (folder, presets, others);
    // The hidden files go to the Trash with the folder: they are among the others.
    EXPECT_EQ (presets, 3);
    EXPECT_EQ (others, 5);

    presets = others = -1;
    // A missing folder, and below it a plain file given as the folder, count as holding nothing.
    countFolderFiles (folder.getChildFile ("Missing"), presets, others);
    EXPECT_EQ (presets, 0);
    EXPECT_EQ (others, 0);

    presets = others = -1;
    countFolderFiles (folder.getChildFile ("notes.txt"), presets, others);
    EXPECT_EQ (presets, 0);
    EXPECT_EQ (others, 0);
}

TEST (BankFolder, ResolvesATextBelowAFolder)
{
    const juce::File folder ("/bank/Drums");
    EXPECT_EQ (resolveRelativeFile (folder, "Kick.Q85Preset"), juce::File ("/bank/Drums/Kick.Q85Preset"));
    EXPECT_EQ (resolveRelativeFile (folder, "A/B"), juce::File ("/bank/Drums/A/B"));
    // Joined as text: a leading "~" stays a name, not the home folder.
    EXPECT_EQ (resolveRelativeFile (folder, "~x"), juce::File ("/bank/Drums/~x"));
    // The file system root already ends in a slash, so the join must not add a second one.
    EXPECT_EQ (resolveRelativeFile (juce::File ("/"), "x"), juce::File ("/x"));
    // An empty folder or an empty text gives no file. In particular, an empty text does not stand
    // for the folder itself.
    EXPECT_EQ (resolveRelativeFile ({}, "x"), juce::File());
    EXPECT_EQ (resolveRelativeFile (folder, ""), juce::File());
}

TEST (BankFolder, DefaultWriteErrorsNameTheCause)
{
    // No Default exists yet, and that gets the general message, as does a plain writable file
    // further down. Only a folder or a lock is named as the cause.
    const auto defaultFile = getDefaultPresetFile();
    EXPECT_EQ (describeDefaultWriteError (defaultFile), "Cannot write the Default to the bank.");

    ASSERT_TRUE (defaultFile.createDirectory());
    EXPECT_EQ (describeDefaultWriteError (defaultFile), "The Default is a folder. Remove it.");
    // The folder has to go first, because a file of the same name cannot be written over it.
    ASSERT_TRUE (defaultFile.deleteRecursively());

    ASSERT_TRUE (defaultFile.replaceWithText ("x"));
    EXPECT_EQ (describeDefaultWriteError (defaultFile), "Cannot write the Default to the bank.");

    // Locked by its permission bits, which decide even for the super-user.
    ASSERT_TRUE (defaultFile.setReadOnly (true));
    EXPECT_EQ (describeDefaultWriteError (defaultFile), "The Default is locked. Unlock it.");
}
