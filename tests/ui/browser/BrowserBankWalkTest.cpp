// The bank walk on fixture banks: what is indexed, listed and fingerprinted, how a pass reuses
// the previous one's entries, and how a read budget spreads a large bank over passes.

#include "BrowserTestBank.h"

#include "platform/Folders.h"
#include "presets/BankKeys.h"
#include "presets/PresetRules.h"

#include <sched.h>
#include <sys/mount.h>

#include <functional>

namespace
{
    using namespace browsertest;

    // Calls the walk functions directly on folders of its own, so no browser, timer or message
    // delivery is involved.
    class BrowserBankWalk : public q85test::UiTest
    {
    protected:
        /** A fresh folder to walk, outside the bank. */
        static juce::File freshRoot (const juce::String& name)
        {
            // Deletes before creating, so nothing left under the same name can slip into the
            // results.
            auto root = platform::redirectRoot().getChildFile ("walks").getChildFile (name);
            root.deleteRecursively();
            root.createDirectory();
            return root;
        }

        // Runs one pass to its end: with no thread given, nothing can ask it to stop. Entries of
        // the previous index, if there is one, may be reused.
        static BankIndex pass (const juce::File& root, const BankIndex* previous = nullptr)
        {
            BankIndex index;
            EXPECT_TRUE (q85p::buildBankIndex (root, nullptr, index, previous));
            return index;
        }

        // Keeps the order of the paths, since several checks compare order as well as contents.
        static juce::StringArray relative (const juce::File& root, const juce::StringArray& paths)
        {
            juce::StringArray result;
            for (const auto& path : paths)
                result.add (juce::File (path).getRelativePathFrom (root));
            return result;
        }

        static juce::StringArray indexed (const juce::File& root, const BankIndex& index)
        {
            juce::StringArray paths;
            for (const auto& entry : index.entries)
                paths.add (entry.path);
            return relative (root, paths);
        }

        static juce::int64 fingerprint (const juce::File& root)
        {
            // With no read budget and null for the optional arguments, only the returned
            // fingerprint is of interest. It must still equal that of a full pass, so it cannot
            // depend on which presets were read.
            int budget = 0;
            return q85p::walkBankFolder (root, root, nullptr, nullptr, nullptr, budget);
        }
    };

    juce::StringArray list (std::initializer_list<const char*> items)
    {
        juce::StringArray result;
        for (const auto* item : items)
            result.add (item);
        return result;
    }
}

TEST_F (BrowserBankWalk, FixtureBanksAreIndexedListedAndFingerprintedAsTheBrowserShowsThem)
{
    using Build = std::function<void (const juce::File&)>;
    // Fingerprint and listing are judged apart: a file can change the fingerprint and still appear
    // in no list, as the temporary file and notes.txt do.
    struct Case
    {
        const char* what;
        Build bank;                    // what is there before
        Build extra;                   // one more thing
        bool extraChangesFingerprint;
        juce::StringArray indexed;     // after the extra, relative to the root
        juce::StringArray folders;
        juce::StringArray rootRows;    // the root's "files" rows, in order
    };
    // The lambda keeps only the pointer, which is enough because the paths passed in are string
    // literals.
    const auto preset = [] (const char* path) { return [path] (const juce::File& root) { writePreset (root.getChildFile (path)); }; };
    const auto both = [] (Build a, Build b) { return [a, b] (const juce::File& root) { a (root); b (root); }; };
    // The contents are no valid preset, so these files show what the walk makes of a name alone.
    const auto bytes = [] (const char* path) {
        return [path] (const juce::File& root) { root.getChildFile (path).replaceWithText ("not a preset"); };
    };

    // The index is in plain preset order, while the root's rows put Default first: Default, Alpha,
    // Zulu against Alpha, Default, Zulu. Only that exact spelling is moved; default in small
    // letters stays between Alpha and Zulu.
    const Case cases[] = {
        { "a temporary file of a save in flight", preset ("Pad.Q85Preset"), bytes ("Pad_temp1a2b3c.Q85Preset"), true,
          list ({ "Pad.Q85Preset" }), {}, list ({ "Pad.Q85Preset" }) },
        { "a dot folder", preset ("A/Lead.Q85Preset"), preset (".cache/Hidden.Q85Preset"), false,
          list ({ "A/Lead.Q85Preset" }), list ({ "A" }), {} },
        { "a link up the tree", preset ("A/Lead.Q85Preset"),
          [] (const juce::File& root) { root.createSymbolicLink (root.getChildFile ("loop"), true); }, false,
          list ({ "A/Lead.Q85Preset" }), list ({ "A" }), {} },
        { "a \"._\" sidecar", preset ("Pad.Q85Preset"), bytes ("._Pad.Q85Preset"), false,
          list ({ "Pad.Q85Preset" }), {}, list ({ "Pad.Q85Preset" }) },
        { "the Default among others", both (preset ("Alpha.Q85Preset"), preset ("Zulu.Q85Preset")), preset ("Default.Q85Preset"), true,
          list ({ "Alpha.Q85Preset", "Default.Q85Preset", "Zulu.Q85Preset" }), {},
          list ({ "Default.Q85Preset", "Alpha.Q85Preset", "Zulu.Q85Preset" }) },
        { "a \"default\" in another letter case", both (preset ("Alpha.Q85Preset"), preset ("Zulu.Q85Preset")), preset ("default.Q85Preset"), true,
          list ({ "Alpha.Q85Preset", "default.Q85Preset", "Zulu.Q85Preset" }), {},
          list ({ "Alpha.Q85Preset", "default.Q85Preset", "Zulu.Q85Preset" }) },
        { "another kind of file", preset ("Pad.Q85Preset"), bytes ("notes.txt"), true,
          list ({ "Pad.Q85Preset" }), {}, list ({ "Pad.Q85Preset" }) },
        { "nested folders", both (preset ("A/B/Deep.Q85Preset"), preset ("C/Side.Q85Preset")), preset ("A/Top.Q85Preset"), true,
          list ({ "A/B/Deep.Q85Preset", "A/Top.Q85Preset", "C/Side.Q85Preset" }), list ({ "A", "A/B", "C" }), {} },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets its own folder, so a link or file from one cannot change the fingerprint
        // of another.
        const auto root = freshRoot ("case" + juce::String (n++));
        c.bank (root);
        // Must be taken between the two builds, as the comparison is about the extra item alone.
        const auto before = fingerprint (root);
        c.extra (root);

        EXPECT_EQ (fingerprint (root) != before, c.extraChangesFingerprint);
        const auto index = pass (root);
        EXPECT_EQ (indexed (root, index), c.indexed);
        EXPECT_EQ (index.fingerprint, fingerprint (root));   // the pass and the rescan agree

        juce::StringArray folders;
        q85p::listBankFolders (root, folders);
        // Sorted here because the order of the folders is not under test. The index and the root's
        // rows are compared unsorted, because theirs is.
        folders.sort (false);
        EXPECT_EQ (relative (root, folders), c.folders);
        EXPECT_EQ (relative (root, q85p::listFolderPresets (root)), c.rootRows);
    }
}

// A bind mount looks like an ordinary directory, so a check for symbolic links cannot catch this
// loop. Setting it up needs privileges, and the test is skipped where they are lacking.
TEST_F (BrowserBankWalk, AFolderMountedAgainBelowItselfIsWalkedOnce)
{
    // A private mount namespace keeps the bind mount to this process, whatever happens.
    if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace here";

    const auto root = freshRoot ("mounted");
    writePreset (root.getChildFile ("Pad.Q85Preset"));
    // The root appears again at A/up, so a walk that went in would find the preset a second time
    // as A/up/Pad.Q85Preset.
    const auto mountPoint = root.getChildFile ("A/up");
    mountPoint.createDirectory();
    ASSERT_EQ (::mount (root.getFullPathName().toRawUTF8(), mountPoint.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr), 0);
    // Undoes the mount however the test ends, even when an assertion returns early. It is created
    // only once the mount has succeeded, and MNT_DETACH works even if something still has the
    // folder open.
    struct Unmount
    {
        juce::File point;
        ~Unmount() { ::umount2 (point.getFullPathName().toRawUTF8(), MNT_DETACH); }
    } unmount { mountPoint };

    EXPECT_EQ (indexed (root, pass (root)), list ({ "Pad.Q85Preset" }));
    juce::StringArray folders;
    q85p::listBankFolders (root, folders);
    // The folder that holds the mount point is listed, the mount point itself is not.
    EXPECT_EQ (relative (root, folders), list ({ "A" }));
}

TEST_F (BrowserBankWalk, APassReusesEntriesByPathAndExactTimeAndSeesARewriteWithinOneSecond)
{
    const auto root = freshRoot ("reuse");
    const auto file = writePreset (root.getChildFile ("Pad.Q85Preset"), "first", { "warm" });
    // A fixed time with a millisecond part can be restored exactly later on.
    setWriteTimeMs (file, 1'700'000'000'100);
    const auto first = pass (root);
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ (first.entries.size(), 1u);
    EXPECT_EQ (first.entries[0].description, "first");
    EXPECT_EQ (first.entries[0].foldedTags, list ({ "warm" }));

    // New contents under the restored time: the entry is copied, not read.
    writePreset (file, "second");
    // The file now says "second", but path and time match the previous entry, so the pass keeps
    // "first". A rewrite that restores the time goes unnoticed, by the fingerprint too.
    setWriteTimeMs (file, 1'700'000'000'100);
    const auto reused = pass (root, &first);
    EXPECT_EQ (reused.entries[0].description, "first");
    EXPECT_EQ (reused.fingerprint, first.fingerprint);

    // The same file rewritten half a second later, within the same second: read again.
    setWriteTimeMs (file, 1'700'000'000'600);
    // Both times fall in second 1'700'000'000 and differ only in the milliseconds, 100 against
    // 600. Compared in whole seconds they would be equal and the old description would stay.
    const auto reread = pass (root, &reused);
    EXPECT_EQ (reread.entries[0].description, "second");
    EXPECT_EQ (reread.entries[0].modifiedMs, 1'700'000'000'600);
    EXPECT_NE (reread.fingerprint, reused.fingerprint);
}

// A pass reads a limited number of presets and enters the others by name only; the next pass
// copies what was read and spends its budget on the rest.
TEST_F (BrowserBankWalk, ALargeBankIsReadOverTwoPassesWithinTheBudget)
{
    const auto root = freshRoot ("large");
    // One real preset is written and its bytes are copied under the other names, P0001 to P2499,
    // which makes 2500 files in all.
    const auto model = writePreset (root.getChildFile ("P0000.Q85Preset"), "a pad");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (model.loadFileAsData (bytes));
    for (int i = 1; i < 2500; ++i)
        ASSERT_TRUE (root.getChildFile ("P" + juce::String (i).paddedLeft ('0', 4) + ".Q85Preset").replaceWithData (bytes.getData(), bytes.getSize()));

    // Counts attempts, not successes, so a preset that could not be read would count as well.
    const auto countRead = [] (const BankIndex& index) {
        return (int) std::count_if (index.entries.begin(), index.entries.end(), [] (const auto& e) { return e.readAttempted; });
    };

    const auto first = pass (root);
    EXPECT_EQ (first.entries.size(), 2500u);
    // 2500 files less the 500 left unread gives 2000, the whole budget of one pass.
    EXPECT_EQ (first.unreadCount, 500);
    EXPECT_EQ (countRead (first), q85p::bankReadBudget);
    for (const auto& entry : first.entries)
        if (! entry.readAttempted)
        {
            // Unread: found by name, never by description or tag.
            EXPECT_EQ (entry.searchText, q85p::foldForSearch (juce::File (entry.path).getFileNameWithoutExtension() + " "));
            EXPECT_TRUE (entry.foldedTags.isEmpty());
        }

    // The 2000 entries already read are taken over, so the budget easily covers the remaining 500.
    const auto second = pass (root, &first);
    EXPECT_EQ (second.unreadCount, 0);
    EXPECT_EQ (countRead (second), 2500);
    // Copied and newly read entries must end up in one common order, not as two runs one after the
    // other.
    EXPECT_TRUE (std::is_sorted (second.entries.begin(), second.entries.end(), [] (const auto& a, const auto& b) {
        return q85p::comparePresetPaths (a.path, b.path) < 0;
    }));
    // The map holds positions in the entry list, so it has to agree with the final order; an entry
    // from the middle is checked.
    EXPECT_EQ (second.byPath.at (second.entries[1234].path), 1234);
}

TEST_F (BrowserBankWalk, APassAskedToExitBuildsNothing)
{
    // Never started: the walk only needs an object whose exit flag it can ask. The empty run is
    // there because the base class demands one.
    struct IdleThread : juce::Thread
    {
        IdleThread() : juce::Thread ("idle") {}
        void run() override {}
    } thread;
    thread.signalThreadShouldExit();

    const auto root = freshRoot ("cancelled");
    writePreset (root.getChildFile ("Pad.Q85Preset"));
    BankIndex index;
    // The flag is already set before the call, so the pass gives up without entering the one
    // preset that is there.
    EXPECT_FALSE (q85p::buildBankIndex (root, &thread, index, nullptr));
    EXPECT_TRUE (index.entries.empty());

    // A missing root also gives false, here with no thread at all, so the result alone does not
    // tell a cancelled pass from a vanished bank.
    EXPECT_FALSE (q85p::buildBankIndex (root.getChildFile ("missing"), nullptr, index, nullptr));
}
