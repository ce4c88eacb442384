/*
 * Moves real files, folders and links to the Trash through platform::moveToTrash and then inspects
 * the disk to see what became of them. The work happens below the redirect root, and the data
 * folder is deleted before each test, so the call under test has to build the user's Trash itself.
 * Two process-wide hooks steer it: one makes a chosen file step fail, the other presents a test
 * folder as the top of another drive. Results are read back with lstat and readlink, so a link is
 * seen as itself, and restore() plays the file manager to prove that a record leads back to the
 * original place.
 */
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Trash.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileStep;

namespace
{
    // The user id as it appears in a drive's Trash names, ".Trash/<uid>" and ".Trash-<uid>". It is
    // widened to 64 bits first, so a large unsigned id doesn't turn negative in the text.
    const juce::String uid = juce::String ((juce::int64) ::getuid());

    // Deletes what an earlier case left under this name, so a loop can ask for the same name each
    // round and start from an empty folder.
    juce::File freshFolder (const juce::String& name)
    {
        auto folder = platform::redirectRoot().getChildFile ("trash-tests").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    // Makes the parent folders first, so a case can name a nested path such as
    // "Bank/Lead.Q85Preset" and get the File back in one expression.
    juce::File writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // Gives the permission bits with the setuid, setgid and sticky bits, but without the file
    // type. A path that can't be examined gives -1, which equals no real mode and so fails a
    // comparison with 0700.
    int modeOf (const juce::File& file)
    {
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    // Needs lstat: stat would follow the link and report its target, so S_ISLNK could not be true,
    // and a dangling link would count as an error.
    bool isLink (const juce::File& file)
    {
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
    }

    juce::String linkTarget (const juce::File& link)
    {
        char target[4096];
        // readlink adds no terminating zero, so the returned length bounds the text. A failure
        // gives -1, which ends up as an empty string.
        const auto length = ::readlink (link.getFullPathName().toRawUTF8(), target, sizeof (target));
        return length > 0 ? juce::String::fromUTF8 (target, (int) length) : juce::String();
    }

    juce::File makeLink (const juce::File& link, const juce::String& target)
    {
        // The target text is stored exactly as given and nothing checks that it exists, which is
        // what lets a test make a dangling link.
        link.getParentDirectory().createDirectory();
        ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8());
        return link;
    }

    // A record is named after the whole entry, extension included: the entry "Lead.Q85Preset" has
    // "info/Lead.Q85Preset.trashinfo". A missing record reads as an empty string.
    juce::String readRecord (const juce::File& trash, const juce::String& entry)
    {
        return trash.getChildFile ("info").getChildFile (entry + ".trashinfo").loadFileAsString();
    }

    // Lists direct children only, hidden ones too. Directory order is not defined, so the names
    // are sorted, with letter case counting, before a test compares them.
    juce::StringArray entriesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());
        names.sort (false);
        return names;
    }

    // What a file manager does to put an entry back: the record's Path, percent-decoded (and
    // relative to the drive's top folder in a drive's Trash), is where the entry goes.
    juce::File restore (const juce::File& trash, const juce::String& entry, const juce::File& top = {})
    {
        const auto record = readRecord (trash, entry);
        // The newline in front of "Path=" ties the match to the start of a line, so the same
        // letters inside another value are not picked up.
        const auto encoded = record.fromFirstOccurrenceOf ("\nPath=", false, false).upToFirstOccurrenceOf ("\n", false, false);
        // Collects bytes, not characters, because one letter may be spread over several escapes:
        // "%C3%9F" is the two UTF-8 bytes of a single letter and can only be decoded once both are
        // there.
        juce::MemoryOutputStream bytes;
        for (int i = 0; i < encoded.length(); ++i)
        {
            // An escape needs two characters after the "%". For "%20" the pair "20" is read as hex
            // 32, a space, and i moves on by 2 here and by 1 in the loop header. A "%" too close
            // to the end is copied as it is.
            if (encoded[i] == '%' && i + 2 < encoded.length())
            {
                bytes.writeByte ((char) encoded.substring (i + 1, i + 3).getHexValue32());
                i += 2;
            }
            else
            {
                bytes.writeByte ((char) encoded[i]);
            }
        }
        const auto path = bytes.toUTF8();
        const auto original = top == juce::File() ? juce::File (path) : top.getChildFile (path);
        // The record is deleted only after the rename worked. If the original place is taken,
        // entry and record both stay, and the empty File returned makes the caller's comparison
        // fail.
        if (! platform::renameWithoutReplacing (trash.getChildFile ("files").getChildFile (entry), original))
            return {};
        trash.getChildFile ("info").getChildFile (entry + ".trashinfo").deleteFile();
        return original;
    }

    // Clears both hooks when a test ends. This matters when an ASSERT leaves the test body early,
    // between setting a hook and clearing it, as the hook would otherwise act on later tests.
    struct ScopedHooks
    {
        ScopedHooks() = default;
        ~ScopedHooks()
        {
            platform::setFileStepHook ({});
            platform::setTrashMountHook ({});
        }
    };

    // Switches the process to another time zone for one scope. The C library takes up a changed TZ
    // when tzset is called, so both the constructor and the destructor end with it.
    struct ScopedTimeZone
    {
        explicit ScopedTimeZone (const char* zone)
        {
            // Copied into a string before setenv, because the pointer from getenv may no longer be
            // valid once the variable changes.
            if (const char* old = std::getenv ("TZ"))
                previous = old;
            ::setenv ("TZ", zone, 1);
            ::tzset();
        }
        ~ScopedTimeZone()
        {
            if (previous)
                ::setenv ("TZ", previous->c_str(), 1);
            else
                ::unsetenv ("TZ");
            ::tzset();
        }
        // Empty when TZ was not set at all. That differs from a TZ set to an empty text, so the
        // destructor removes the variable in the first case and puts the text back in the second.
        std::optional<std::string> previous;
    };

    class Trash : public ::testing::Test
    {
    protected:
        // The trash member is built before this runs, but it is only a path, so deleting the
        // folder does not invalidate it.
        void SetUp() override { platform::dataFolder().deleteRecursively(); }

        const juce::File trash = platform::trashFolder();
        ScopedHooks hooks;
    };
}

TEST_F (Trash, RecordNamesTheEncodedPathAndTheLocalDeletionTime)
{
    q85test::ManualClock clock;
    clock.setWallClockSeconds (1700000000);   // 2023-11-14 22:13:20 UTC
    // In a TZ text the offset is what must be added to local time to get UTC, so "-1" lies east.
    // 22:13:20 UTC becomes 23:13:20 in the record.
    const ScopedTimeZone zone ("XYZ-1");      // one hour east of UTC, no summer time

    const auto folder = freshFolder ("record");
    ASSERT_TRUE (folder.getFullPathName().containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/-._~"))
        << "the expected record below writes the test root as it is";

    // Covers three kinds of escape: a space becomes %20, the percent sign itself %25, and the
    // two-byte letter %C3%9F. The slashes between the folders stay as they are.
    const auto name = juce::String::fromUTF8 ("Warm Pad 100% \xc3\x9f.Q85Preset");
    const auto preset = writeFile (folder.getChildFile ("Bank").getChildFile (name), "x");

    const auto result = platform::moveToTrash (preset);
    ASSERT_TRUE (result.succeeded()) << result.failure;
    EXPECT_EQ (result.trashedItem, trash.getChildFile ("files").getChildFile (name));
    EXPECT_FALSE (platform::pathExists (preset));
    EXPECT_EQ (result.trashedItem.loadFileAsString(), "x");

    // Compared as raw bytes, so the line ends and the final newline count as well.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (trash.getChildFile ("info").getChildFile (name + ".trashinfo").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "[Trash Info]\n"
                                 "Path=" + folder.getFullPathName() + "/Bank/Warm%20Pad%20100%25%20%C3%9F.Q85Preset\n"
                                 "DeletionDate=2023-11-14T23:13:20\n");
}

TEST_F (Trash, OneNameTrashedTwiceGivesTwoEntriesThatBothRestore)
{
    const auto preset = freshFolder ("twice").getChildFile ("Pad.Q85Preset");
    writeFile (preset, "first");
    ASSERT_TRUE (platform::moveToTrash (preset).succeeded());

    // An entry left without its record is never reused.
    writeFile (trash.getChildFile ("files").getChildFile ("Pad.2.Q85Preset"), "stray");

    // "Pad" is taken by the first entry and "Pad.2" by the stray file, so the search arrives at
    // "Pad.3". The number goes in front of the extension.
    writeFile (preset, "second");
    const auto second = platform::moveToTrash (preset);
    ASSERT_TRUE (second.succeeded()) << second.failure;
    EXPECT_EQ (second.trashedItem.getFileName(), "Pad.3.Q85Preset");
    EXPECT_EQ (entriesIn (trash.getChildFile ("info")), juce::StringArray ({ "Pad.3.Q85Preset.trashinfo", "Pad.Q85Preset.trashinfo" }));

    // Both records name the same original path. The preset is deleted at the end of each round,
    // since restore() refuses to replace a file that is already there.
    for (const auto& [entry, text] : { std::pair<const char*, const char*> { "Pad.3.Q85Preset", "second" },
                                       std::pair<const char*, const char*> { "Pad.Q85Preset", "first" } })
    {
        EXPECT_EQ (restore (trash, entry), preset) << entry;
        EXPECT_EQ (preset.loadFileAsString(), text);
        preset.deleteFile();
    }
    EXPECT_EQ (trash.getChildFile ("files").getChildFile ("Pad.2.Q85Preset").loadFileAsString(), "stray");
}

TEST_F (Trash, FolderGoesWithEverythingInIt)
{
    const auto bank = freshFolder ("folder");
    const auto bass = bank.getChildFile ("Bass");
    writeFile (bass.getChildFile ("Sub/Deep.Q85Preset"), "deep");
    writeFile (bass.getChildFile (".notes"), "hidden");

    const auto first = platform::moveToTrash (bass);
    ASSERT_TRUE (first.succeeded()) << first.failure;
    EXPECT_FALSE (platform::pathExists (bass));
    EXPECT_EQ (first.trashedItem.getChildFile ("Sub/Deep.Q85Preset").loadFileAsString(), "deep");

    // An empty folder with the same name goes in as well. It has no extension, so the number
    // simply follows the name.
    bass.createDirectory();
    const auto second = platform::moveToTrash (bass);
    ASSERT_TRUE (second.succeeded()) << second.failure;
    EXPECT_EQ (second.trashedItem.getFileName(), "Bass.2");

    // The second "Bass" has left the original place, so the first entry can return to it with its
    // nested and hidden files.
    EXPECT_EQ (restore (trash, "Bass"), bass);
    EXPECT_EQ (bass.getChildFile ("Sub/Deep.Q85Preset").loadFileAsString(), "deep");
    EXPECT_EQ (bass.getChildFile (".notes").loadFileAsString(), "hidden");
}

TEST_F (Trash, MissingTrashFoldersAreMadeForTheOwnerOnly)
{
    const juce::StringArray noneThere;
    const std::vector<juce::StringArray> alreadyThere { noneThere, { "data" }, { "data", "data/Trash" }, { "data", "data/Trash", "data/Trash/info" } };

    // Runs from nothing there at all up to only the "files" folder missing.
    for (const auto& existing : alreadyThere)
    {
        // SetUp runs once per test, not once per round. Without this the mkdir calls below would
        // fail on folders left by the round before. Each list names parents before children
        // because mkdir makes one level at a time.
        platform::dataFolder().deleteRecursively();
        for (const auto& folder : existing)
            ASSERT_EQ (::mkdir (platform::redirectRoot().getChildFile (folder).getFullPathName().toRawUTF8(), 0700), 0);

        const auto preset = writeFile (freshFolder ("made").getChildFile ("Lead.Q85Preset"), "x");
        const auto result = platform::moveToTrash (preset);
        ASSERT_TRUE (result.succeeded()) << existing.joinIntoString (",") << ": " << result.failure;

        for (const auto& folder : { platform::dataFolder(), trash, trash.getChildFile ("files"), trash.getChildFile ("info") })
            EXPECT_EQ (modeOf (folder), 0700) << folder.getFullPathName() << " with " << existing.joinIntoString (",");
        EXPECT_TRUE (trash.getChildFile ("info/Lead.Q85Preset.trashinfo").existsAsFile());
    }
}

TEST_F (Trash, AFailedStepLeavesNoRecordAndTheItemInPlace)
{
    // The first three steps belong to the record and share one failure text; a refused move has
    // its own. In all four cases neither an entry nor a record may remain.
    const struct { FileStep step; const char* failure; } cases[] = {
        { FileStep::trashRecord, platform::trashFailure::recordNotWritten },
        { FileStep::write,       platform::trashFailure::recordNotWritten },
        { FileStep::flush,       platform::trashFailure::recordNotWritten },
        { FileStep::trashMove,   platform::trashFailure::moveRefused },
    };

    for (const auto& c : cases)
    {
        const auto preset = writeFile (freshFolder ("failing").getChildFile ("Keys.Q85Preset"), "keep me");
        // Returning true makes the current step fail. Only the chosen step is hit, so the others
        // run for real.
        platform::setFileStepHook ([step = c.step] (FileStep s, const juce::File&) { return s == step; });

        const auto result = platform::moveToTrash (preset);
        platform::setFileStepHook ({});

        EXPECT_EQ (result.failure, c.failure) << (int) c.step;
        EXPECT_EQ (preset.loadFileAsString(), "keep me");
        EXPECT_TRUE (entriesIn (trash.getChildFile ("info")).isEmpty()) << (int) c.step;
        EXPECT_TRUE (entriesIn (trash.getChildFile ("files")).isEmpty()) << (int) c.step;
    }

    // With the hook cleared, a path in a freshly emptied folder is refused for its own reason:
    // nothing is there.
    EXPECT_EQ (platform::moveToTrash (freshFolder ("failing").getChildFile ("missing")).failure,
               juce::String (platform::trashFailure::nothingThere));
}

TEST_F (Trash, AnotherDriveUsesItsOwnTrashAtItsTopFolder)
{
    // How the drive's top folder looks before the move, and which Trash the item should reach.
    const struct { const char* layout; const char* expectedTrash; } cases[] = {
        { "shared sticky .Trash",           ".Trash/<uid>" },
        { "shared .Trash without sticky",   ".Trash-<uid>" },
        { ".Trash is a link",               ".Trash-<uid>" },
        { "no .Trash",                      ".Trash-<uid>" },
        { "a file in .Trash/<uid>'s place", ".Trash-<uid>" },
        { "a file in both places",          nullptr },
    };

    for (const auto& c : cases)
    {
        const juce::String layout (c.layout);
        const auto top = freshFolder ("drive");
        const auto shared = top.getChildFile (".Trash");
        const auto own = top.getChildFile (".Trash-" + uid);
        const auto elsewhere = freshFolder ("elsewhere");

        // The "a file" layouts also get a sticky .Trash. It would be usable if the file did not
        // stand where the user's folder belongs. The chmod is needed because mkdir reduces its
        // mode by the umask: 0777 under a umask of 022 gives 0755.
        if (layout.startsWith ("shared") || layout.startsWith ("a file"))
        {
            ASSERT_EQ (::mkdir (shared.getFullPathName().toRawUTF8(), 0777), 0);
            ::chmod (shared.getFullPathName().toRawUTF8(), layout.contains ("without") ? 0777 : 01777);
        }
        if (layout.startsWith ("a file"))
            writeFile (shared.getChildFile (uid), "in the way");
        if (layout == "a file in both places")
            writeFile (own, "in the way");
        // The link's target gets the sticky mode too, so being a link is the only thing that
        // speaks against this .Trash. The folder must still be empty after the move.
        if (layout == ".Trash is a link")
        {
            ::chmod (elsewhere.getFullPathName().toRawUTF8(), 01777);
            makeLink (shared, elsewhere.getFullPathName());
        }

        const auto preset = writeFile (top.getChildFile ("Bank/Lead.Q85Preset"), "lead");
        // Presents top as the drive's top folder for items inside it and gives an empty File for
        // others. The hook holds its own copy of the path.
        platform::setTrashMountHook ([top] (const juce::File& item) { return item.isAChildOf (top) ? top : juce::File(); });
        const auto result = platform::moveToTrash (preset);
        platform::setTrashMountHook ({});

        EXPECT_FALSE (trash.exists()) << layout << ": the user's Trash is for the user's own drive";
        EXPECT_TRUE (entriesIn (elsewhere).isEmpty()) << layout;

        if (c.expectedTrash == nullptr)
        {
            EXPECT_EQ (result.failure, juce::String (platform::trashFailure::noTrashFolder)) << layout;
            EXPECT_EQ (preset.loadFileAsString(), "lead") << layout;
            continue;
        }

        ASSERT_TRUE (result.succeeded()) << layout << ": " << result.failure;
        const auto driveTrash = top.getChildFile (juce::String (c.expectedTrash).replace ("<uid>", uid));
        EXPECT_EQ (result.trashedItem, driveTrash.getChildFile ("files/Lead.Q85Preset")) << layout;
        EXPECT_EQ (modeOf (driveTrash), 0700) << layout;
        // A drive's record holds the path relative to the top folder, and the newlines on both
        // sides make this match the whole line. That is why restore() is given top here.
        EXPECT_TRUE (readRecord (driveTrash, "Lead.Q85Preset").contains ("\nPath=Bank/Lead.Q85Preset\n")) << layout;

        EXPECT_EQ (restore (driveTrash, "Lead.Q85Preset", top), preset) << layout;
        EXPECT_EQ (preset.loadFileAsString(), "lead") << layout;
    }
}

TEST_F (Trash, LinksGoAsLinksAndTheirTargetsStay)
{
    const auto folder = freshFolder ("links");
    const auto targetFile = writeFile (folder.getChildFile ("target.txt"), "target");
    const auto targetFolder = folder.getChildFile ("Target Folder");
    writeFile (targetFolder.getChildFile ("inside.Q85Preset"), "inside");

    const struct { const char* link; juce::String target; } cases[] = {
        { "to a file.Q85Preset", targetFile.getFullPathName() },
        { "to a folder",         targetFolder.getFullPathName() },
        { "dangling",            folder.getChildFile ("nothing").getFullPathName() },
    };

    // The dangling link must go to the Trash as well, so whether something is there has to be
    // judged by the link and not by its target.
    for (const auto& c : cases)
    {
        const auto link = makeLink (folder.getChildFile (c.link), c.target);
        const auto result = platform::moveToTrash (link);
        ASSERT_TRUE (result.succeeded()) << c.link << ": " << result.failure;

        EXPECT_FALSE (platform::pathExists (link)) << c.link;
        EXPECT_TRUE (isLink (result.trashedItem)) << c.link;
        EXPECT_EQ (linkTarget (result.trashedItem), c.target) << c.link;
    }

    EXPECT_EQ (targetFile.loadFileAsString(), "target");
    EXPECT_EQ (targetFolder.getChildFile ("inside.Q85Preset").loadFileAsString(), "inside");
    EXPECT_FALSE (platform::pathExists (folder.getChildFile ("nothing")));
}
