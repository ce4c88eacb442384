/*
 * Exercises the platform layer's file functions on real files and compares what they report with
 * direct POSIX calls and JUCE reads. Each test works in its own subfolders of the redirected root,
 * emptied before use, so leftovers of an earlier run cannot change a result. Failures that a
 * healthy disk does not produce on demand are forced through the file step hook: a hook that
 * returns true for a step makes that step fail. The hook is shared state outside the tests, so it
 * is held by a scope object and cleared before another test can see it.
 */
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileStep;

namespace
{
    // Deletes before creating, so asking for the same name twice wipes what the first call left.
    // Tests that need two states side by side must use two names.
    juce::File freshFolder (const juce::String& name)
    {
        auto folder = platform::redirectRoot().getChildFile ("fs").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    // Sets access and modification time alike, down to the nanosecond, which JUCE's millisecond
    // setter could not do.
    void setTime (const juce::File& file, long long seconds, long nanoseconds)
    {
        struct timespec times[2] = { { (time_t) seconds, nanoseconds }, { (time_t) seconds, nanoseconds } };
        ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
    }

    // Keeps the permission bits and drops the file type. A failed stat gives -1, which no masked
    // mode can equal, so a missing file fails a comparison instead of passing as mode 0.
    int modeOf (const juce::File& file)
    {
        struct stat info;
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    // Ties the hook to a block, so it is cleared even when a failed ASSERT returns early from the
    // test. The destructor installs an empty hook and does not restore an earlier one, so two of
    // these must not be nested.
    struct ScopedHook
    {
        explicit ScopedHook (platform::FileStepHook hook) { platform::setFileStepHook (std::move (hook)); }
        ~ScopedHook() { platform::setFileStepHook ({}); }
    };
}

TEST (FileSystem, WriteTimesKeepTheirMilliseconds)
{
    const auto file = freshFolder ("times").getChildFile ("t");
    file.replaceWithText ("x");

    // 999999999 ns is 999.999999 ms. The expected 999 shows that the fraction is cut off; rounding
    // would carry into the next second and give 1700000001000.
    setTime (file, 1700000000, 999999999);
    EXPECT_EQ (platform::getLastWriteTimeMs (file), 1700000000999LL);
    // 1000000 ns is exactly 1 ms, so a result built from whole seconds would be one short.
    setTime (file, 1700000000, 1000000);
    EXPECT_EQ (platform::getLastWriteTimeMs (file), 1700000000001LL);

    // A missing file has time 0 but size -1, because 0 is a valid size for an empty file.
    EXPECT_EQ (platform::getLastWriteTimeMs (file.getSiblingFile ("missing")), 0);
    EXPECT_EQ (platform::getLastWriteTimeMs (juce::File()), 0);
    EXPECT_EQ (platform::getFileSizeBytes (file), 1);
    EXPECT_EQ (platform::getFileSizeBytes (file.getSiblingFile ("missing")), -1);
}

TEST (FileSystem, ReadOnlyFollowsThePermissionBits)
{
    const auto folder = freshFolder ("readonly");
    const auto file = folder.getChildFile ("r");
    file.replaceWithText ("x");

    EXPECT_FALSE (platform::isReadOnly (file));
    // None of these modes has a write bit. Asking access() instead would call the file writable
    // when the tests run as root, so the answer has to come from the mode itself.
    for (int mode : { 0444, 0400, 0000 })
    {
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        EXPECT_TRUE (platform::isReadOnly (file)) << std::oct << mode;
    }

    // The loop ended on mode 0000, so this starts from a file with no permissions at all and must
    // add at least the owner's write bit.
    EXPECT_TRUE (platform::makeWritable (file));
    EXPECT_FALSE (platform::isReadOnly (file));
    EXPECT_EQ (modeOf (file) & 0200, 0200);

    // Folders and missing files do not count as read-only, even though neither can be written as a
    // file.
    EXPECT_FALSE (platform::isReadOnly (folder));
    EXPECT_FALSE (platform::isReadOnly (folder.getChildFile ("missing")));
}

// A new file must be created exclusively: if the name is taken in whatever form, the writer stays
// closed and nothing behind the name changes.
TEST (FileSystem, NewFilesAreNeverOpenedThroughSomethingElse)
{
    const auto folder = freshFolder ("newfile");
    const auto victim = folder.getChildFile ("victim");
    victim.replaceWithText ("precious");

    const auto existing = folder.getChildFile ("existing");
    existing.replaceWithText ("old");
    const auto link = folder.getChildFile ("link");
    victim.createSymbolicLink (link, false);
    // A plain create-and-open would follow this link and make "not-yet" at its far end, although
    // the link's target does not exist beforehand.
    const auto dangling = folder.getChildFile ("dangling");
    folder.getChildFile ("not-yet").createSymbolicLink (dangling, false);
    const auto sub = folder.getChildFile ("sub");
    sub.createDirectory();

    for (const auto& taken : { existing, link, dangling, sub })
    {
        // The writer is destroyed at the end of each round, so the checks after the loop also
        // cover its destructor: it must not delete or alter a file it did not create.
        platform::NewFileWriter writer (taken);
        EXPECT_FALSE (writer.isOpen()) << taken.getFileName();
        EXPECT_TRUE (writer.nameWasTaken()) << taken.getFileName();
        EXPECT_FALSE (writer.write ("evil", 4));
    }
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_EQ (existing.loadFileAsString(), "old");
    EXPECT_FALSE (folder.getChildFile ("not-yet").exists());

    const auto fresh = folder.getChildFile ("fresh");
    platform::NewFileWriter writer (fresh);
    ASSERT_TRUE (writer.isOpen());
    EXPECT_TRUE (writer.write ("12345", 5));
    EXPECT_TRUE (writer.flushToDisk());
    EXPECT_EQ (writer.getSize(), 5);
    EXPECT_TRUE (writer.close());
    // Closing succeeds once; a second close reports false rather than repeating the first result.
    EXPECT_FALSE (writer.close());
    EXPECT_EQ (fresh.loadFileAsString(), "12345");
}

TEST (FileSystem, ReplaceInOneStepKeepsTheTargetsMode)
{
    const auto folder = freshFolder ("replace");
    const auto target = folder.getChildFile ("target");
    const auto source = folder.getChildFile ("source");
    target.replaceWithText ("old");
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
    source.replaceWithText ("new");
    // The two modes differ on purpose. A bare rename would bring the source's 0600 along, whereas
    // the target must still be 0640 afterwards.
    ASSERT_EQ (::chmod (source.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_TRUE (platform::replaceFileInOneStep (source, target));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (modeOf (target), 0640);
    EXPECT_FALSE (source.exists());

    // A missing target is created by the move.
    source.replaceWithText ("newer");
    const auto absent = folder.getChildFile ("absent");
    EXPECT_TRUE (platform::replaceFileInOneStep (source, absent));
    EXPECT_EQ (absent.loadFileAsString(), "newer");

    source.replaceWithText ("kept");
    {
        // With the replace step failing, both files must keep their contents, so the caller can
        // try again from the same source.
        ScopedHook hook ([] (FileStep step, const juce::File&) { return step == FileStep::replace; });
        EXPECT_FALSE (platform::replaceFileInOneStep (source, target));
    }
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (source.loadFileAsString(), "kept");
}

TEST (FileSystem, NoReplaceRenameInBothForms)
{
    // The first round lets each step run normally. The second makes the no-replace rename fail,
    // which forces the other route; both must give the same results.
    for (bool fallback : { false, true })
    {
        const auto folder = freshFolder (fallback ? "fallback" : "native");
        ScopedHook hook ([fallback] (FileStep step, const juce::File&) { return fallback && step == FileStep::renameNoReplace; });

        const auto from = folder.getChildFile ("from");
        const auto to = folder.getChildFile ("to");
        from.replaceWithText ("moving");
        to.replaceWithText ("staying");

        // The refusal must leave both names untouched, since the caller still owns the source
        // after a false result.
        EXPECT_FALSE (platform::renameWithoutReplacing (from, to));
        EXPECT_EQ (to.loadFileAsString(), "staying");
        EXPECT_EQ (from.loadFileAsString(), "moving");

        to.deleteFile();
        EXPECT_TRUE (platform::renameWithoutReplacing (from, to));
        EXPECT_EQ (to.loadFileAsString(), "moving");
        EXPECT_FALSE (from.exists());

        // A link is renamed itself, never what it points at.
        const auto link = folder.getChildFile ("link");
        to.createSymbolicLink (link, false);
        EXPECT_TRUE (platform::renameWithoutReplacing (link, folder.getChildFile ("link2")));
        EXPECT_TRUE (folder.getChildFile ("link2").isSymbolicLink());
        EXPECT_EQ (to.loadFileAsString(), "moving");
    }

    // When the old name cannot be removed, the new one is taken back.
    const auto folder = freshFolder ("undo");
    const auto from = folder.getChildFile ("from");
    const auto to = folder.getChildFile ("to");
    from.replaceWithText ("x");
    // Failing both steps first forces the fallback and then stops it halfway, when the new name is
    // already there but the old one cannot be removed.
    ScopedHook hook ([] (FileStep step, const juce::File&)
                     { return step == FileStep::renameNoReplace || step == FileStep::unlinkSource; });
    EXPECT_FALSE (platform::renameWithoutReplacing (from, to));
    EXPECT_TRUE (from.existsAsFile());
    EXPECT_FALSE (platform::pathExists (to));
}

TEST (FileSystem, WholeFileReads)
{
    const auto folder = freshFolder ("reads");
    juce::MemoryBlock data;

    const auto file = folder.getChildFile ("f");
    file.replaceWithText ("12345");
    // The second argument is the largest size accepted: 5 bytes pass with a limit of 5 and fail
    // with 4. The failed read must also empty the block, which still holds the data of the read
    // before it.
    EXPECT_TRUE (platform::readWholeFile (file, 5, data));
    EXPECT_EQ (data.toString(), "12345");
    EXPECT_FALSE (platform::readWholeFile (file, 4, data));
    EXPECT_EQ (data.getSize(), 0u);

    const auto empty = folder.getChildFile ("empty");
    empty.create();
    // An empty file counts as a failed read, so true means at least one byte arrived.
    EXPECT_FALSE (platform::readWholeFile (empty, 5, data));

    // Opening a pipe for reading normally waits for a writer, and none exists here, so a blocking
    // open would hang the test.
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_FALSE (platform::readWholeFile (pipe, 5, data));   // returns at once, never blocks
    EXPECT_FALSE (platform::readWholeFile (folder, 5, data));
    // A device that never reaches its end must be refused by its type, not read until the limit.
    EXPECT_FALSE (platform::readWholeFile (juce::File ("/dev/zero"), 5, data));
}

TEST (FileSystem, PathRules)
{
    EXPECT_TRUE (platform::pathsAreEqual ("/a/Pad", "/a/Pad"));
    // Names that differ only in case are different files here, and a drive letter does not make a
    // path absolute.
    EXPECT_FALSE (platform::pathsAreEqual ("/a/Pad", "/a/pad"));
    EXPECT_FALSE (platform::fileNamesIgnoreCase());
    EXPECT_TRUE (platform::isAbsolutePath ("/x"));
    EXPECT_FALSE (platform::isAbsolutePath ("x/y"));
    EXPECT_FALSE (platform::isAbsolutePath ("C:\\x"));
    EXPECT_FALSE (platform::isAbsolutePath (""));

    const auto folder = freshFolder ("exists");
    EXPECT_FALSE (platform::pathExists (folder.getChildFile ("none")));
    // The link's target is never created. The name still counts as existing, because the link
    // itself occupies it, and deleting removes the link.
    folder.getChildFile ("none-target").createSymbolicLink (folder.getChildFile ("dangling"), false);
    EXPECT_TRUE (platform::pathExists (folder.getChildFile ("dangling")));
    EXPECT_TRUE (platform::deleteFileOrLink (folder.getChildFile ("dangling")));
    EXPECT_FALSE (platform::pathExists (folder.getChildFile ("dangling")));
    // The folder is empty by now, so the refusal comes from its being a folder and not from its
    // contents.
    EXPECT_FALSE (platform::deleteFileOrLink (folder));
}

TEST (FileSystem, RegularFilesThroughLinksAndNothingElse)
{
    const auto folder = freshFolder ("regular");
    const auto file = folder.getChildFile ("guide.pdf");
    ASSERT_TRUE (file.replaceWithText ("%PDF"));
    ASSERT_TRUE (file.createSymbolicLink (folder.getChildFile ("to-guide"), false));
    ASSERT_TRUE (folder.getChildFile ("gone").createSymbolicLink (folder.getChildFile ("dangling"), false));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644), 0);

    // Links are followed before the type is judged: "to-guide" passes through to a regular file,
    // while "dangling" leads nowhere and fails.
    const std::pair<const char*, bool> cases[] = {
        { "guide.pdf", true }, { "to-guide", true }, { "dangling", false }, { "none", false }, { "sub", false }, { "pipe", false },
    };
    for (const auto& [name, regular] : cases)
        EXPECT_EQ (platform::isRegularFile (folder.getChildFile (name)), regular) << name;
    EXPECT_FALSE (platform::isRegularFile (juce::File()));
}
