/*
 * Exercises the writing, rewriting and renaming of preset files under injected faults and rival
 * writers. Helpers lay down known content, a ScopedStepHook is called at the named file steps and
 * can make a step fail or change the disk just before it, and the checks then look at what is
 * left. A write must either complete or leave the target as it was, with no temporary of its own
 * behind. A rewrite gets one more pass if somebody else changed the file, and a rename refuses a
 * name that is taken.
 */
#include "presets/PresetFile.h"
#include "presets/PresetSafeWrite.h"
#include "presets/PresetTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using namespace q85p;
using namespace presettest;
using platform::FileStep;

namespace
{
    // The single value matters: the concurrent tests treat a preset that loads without values as
    // broken.
    std::unique_ptr<juce::XmlElement> treeWithNote (const juce::String& note)
    {
        PresetSnapshot s;
        s.note = note;
        s.values = { { "vt_q85_drive_s", 3.0f } };
        return createPresetXml ({}, s, nullptr);
    }

    // The marker text keeps a file that fails to load from looking like one with an empty note.
    juce::String noteOf (const juce::File& file)
    {
        PresetSnapshot s;
        return loadPresetFile (file, s) ? s.note : juce::String ("<unreadable>");
    }

    // What another instance does: write the file in place, with another size and a write
    // time well away from ours.
    void writeAsAnotherInstance (const juce::File& file, const juce::String& note, long long second)
    {
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (*treeWithNote (note), bytes);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        // An explicit time makes the change visible to a time comparison however quickly the test
        // runs.
        setWriteTime (file, second, 0);
    }
}

//==============================================================================
TEST (SafeWrite, TemporarySiblingNames)
{
    // The number goes between name and extension in lower-case hex without padding, so 0 gives
    // "_temp0".
    const juce::File target ("/bank/Pads/Warm pad.Q85Preset");
    EXPECT_EQ (makeTemporarySibling (target, 0x1a2bu).getFullPathName(), "/bank/Pads/Warm pad_temp1a2b.Q85Preset");
    EXPECT_EQ (makeTemporarySibling (target, 0).getFileName(), "Warm pad_temp0.Q85Preset");
    EXPECT_EQ (makeTemporarySibling (target, 0xffffffffu).getFileName(), "Warm pad_tempffffffff.Q85Preset");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ (makeTemporarySibling (juce::File ("/bank/v1.2/noext"), 15).getFullPathName(), "/bank/v1.2/noext_tempf");
    EXPECT_TRUE (hasTempSuffix (makeTemporarySibling (target, 0x89abcdefu).getFileNameWithoutExtension()));

    // The longest name the rules allow still gives a temporary name the system accepts.
    const auto longest = makeFolder ("longname").getChildFile (juce::String::repeatedString ("n", 232) + ".Q85Preset");
    // 232 bytes of name, 5 for "_temp", up to 8 hex digits and 10 for ".Q85Preset" make 255, the
    // usual limit for one file name. Raising the name limit or lengthening the suffix would break
    // this sum.
    ASSERT_EQ (checkPresetName (longest.getFileNameWithoutExtension()), "");
    // The arguments 0 and -1 leave the time and size of the target unchecked; the final true
    // demands that the target does not exist yet.
    EXPECT_TRUE (writePresetXmlSafely (longest, *treeWithNote ("long"), 0, -1, true));
}

TEST (SafeWrite, AFailureAtAnyStepChangesNothingAndLeavesNoTemporary)
{
    const auto folder = makeFolder ("faults");
    const auto target = folder.getChildFile ("Lead.Q85Preset");
    const auto fresh = folder.getChildFile ("Fresh.Q85Preset");

    for (auto failing : { FileStep::create, FileStep::write, FileStep::flush, FileStep::measure, FileStep::close,
                          FileStep::replace })
    {
        // The original is laid down again for each fault, so each round starts from the same file.
        writeAsAnotherInstance (target, "original", 1000000000);
        const auto before = readBytes (target);
        int calls = 0;
        {
            // A hook that returns true makes its step fail. The calls are counted because a write
            // that failed for another reason, before reaching the step, would also return false.
            ScopedStepHook hook ([&] (FileStep step, const juce::File&) { calls += step == failing ? 1 : 0; return step == failing; });
            EXPECT_FALSE (writePresetXmlSafely (target, *treeWithNote ("new"), 0, -1, false)) << (int) failing;
        }
        EXPECT_GE (calls, 1) << (int) failing;
        EXPECT_EQ (readBytes (target), before) << (int) failing;
        EXPECT_TRUE (temporaryFiles (folder).isEmpty()) << (int) failing << " " << temporaryFiles (folder).joinIntoString (",");
    }

    // A new file (SAVE AS): the commit is the no-replace rename, or its link-and-unlink form.
    for (auto failing : { FileStep::create, FileStep::write, FileStep::flush, FileStep::measure, FileStep::close, FileStep::link })
    {
        fresh.deleteFile();
        {
            // The no-replace rename is made to fail in each round, which forces the fallback;
            // without that the link step would not be reached and its fault would go untested.
            ScopedStepHook hook ([&] (FileStep step, const juce::File&)
                                 { return step == failing || step == FileStep::renameNoReplace; });
            EXPECT_FALSE (writePresetXmlSafely (fresh, *treeWithNote ("new"), 0, -1, true)) << (int) failing;
        }
        EXPECT_FALSE (platform::pathExists (fresh)) << (int) failing;
        EXPECT_TRUE (temporaryFiles (folder).isEmpty()) << (int) failing;
    }

    // The same writes succeed without the faults.
    EXPECT_TRUE (writePresetXmlSafely (target, *treeWithNote ("new"), 0, -1, false));
    EXPECT_EQ (noteOf (target), "new");
    {
        // With only the no-replace rename failing, the fallback has to finish the job and leave no
        // temporary.
        ScopedStepHook hook ([] (FileStep step, const juce::File&) { return step == FileStep::renameNoReplace; });
        EXPECT_TRUE (writePresetXmlSafely (fresh, *treeWithNote ("fresh"), 0, -1, true));
    }
    EXPECT_EQ (noteOf (fresh), "fresh");
    EXPECT_TRUE (temporaryFiles (folder).isEmpty());
}

TEST (SafeWrite, APlantedFileOrLinkAtTheTemporaryNameIsNeverWrittenThrough)
{
    const auto folder = makeFolder ("planted");
    const auto target = folder.getChildFile ("Lead.Q85Preset");
    const auto victim = folder.getChildFile ("victim.txt");
    victim.replaceWithText ("precious");

    std::vector<juce::File> planted;
    {
        // Each time a temporary is about to be created, something else takes its name first.
        ScopedStepHook hook ([&] (FileStep step, const juce::File& file)
        {
            // The hook runs before the file is created, so the planted entry is already there when
            // the write tries the name. The first and third are links to the victim, the second a
            // plain file; a write that followed a link would destroy "precious".
            if (step == FileStep::create && planted.size() < 3)
            {
                if (planted.size() == 1)
                    file.replaceWithText ("planted file");
                else
                    victim.createSymbolicLink (file, false);
                planted.push_back (file);
            }
            // The step itself is allowed to go on and must find the name taken by itself.
            return false;
        });
        EXPECT_TRUE (writePresetXmlSafely (target, *treeWithNote ("mine"), 0, -1, true));
    }

    // Three taken names did not stop the write: it moved on to another name, and the fourth
    // attempt was left alone.
    ASSERT_EQ (planted.size(), 3u);
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_EQ (noteOf (target), "mine");
    for (const auto& p : planted)
        EXPECT_TRUE (platform::pathExists (p)) << "not ours to remove: " << p.getFileName();
    EXPECT_EQ (planted[1].loadFileAsString(), "planted file");
}

TEST (SafeWrite, SaveAsOntoANameThatAppearsMeanwhileFailsAtTheCommit)
{
    const auto folder = makeFolder ("appears");
    const auto target = folder.getChildFile ("New.Q85Preset");

    // The other file appears while ours is written, after it appears just before the rename,
    // and (on a system without the no-replace rename) just before the link.
    for (auto appearAt : { FileStep::close, FileStep::renameNoReplace, FileStep::link })
    {
        // The file left by the previous round has to go, or the write would meet it from the start
        // and not in the middle.
        target.deleteFile();
        {
            ScopedStepHook hook ([&] (FileStep step, const juce::File&)
            {
                // At the close step the rival file arrives before the commit begins; at the other
                // two it arrives just ahead of the commit call, where an earlier check for
                // existence could no longer notice it.
                if (step == appearAt)
                    writeAsAnotherInstance (target, "theirs", 1100000000);
                // The link is only tried once the no-replace rename has failed, so that failure is
                // added for the link round.
                return appearAt == FileStep::link && step == FileStep::renameNoReplace;
            });
            EXPECT_FALSE (writePresetXmlSafely (target, *treeWithNote ("mine"), 0, -1, true)) << (int) appearAt;
        }
        EXPECT_EQ (noteOf (target), "theirs") << (int) appearAt;
        EXPECT_TRUE (temporaryFiles (folder).isEmpty()) << (int) appearAt;
    }
}

TEST (SafeWrite, ExpectedTimeAndSizeGuardTheTarget)
{
    const auto target = makeFolder ("expected").getChildFile ("E.Q85Preset");
    writeAsAnotherInstance (target, "original", 1200000000);
    // The nanoseconds test the rounding: 456789012 ns is cut down to 456 ms, which gives the
    // 1200000000456 expected below.
    setWriteTime (target, 1200000000, 456789012);
    const auto timeMs = platform::getLastWriteTimeMs (target);
    const auto size = platform::getFileSizeBytes (target);
    ASSERT_EQ (timeMs, 1200000000456LL);

    // Time and size are tested one at a time, as a mismatch in either must be enough to refuse the
    // write.
    EXPECT_FALSE (writePresetXmlSafely (target, *treeWithNote ("x"), timeMs + 1, size, false));
    EXPECT_FALSE (writePresetXmlSafely (target, *treeWithNote ("x"), timeMs, size + 1, false));
    EXPECT_EQ (noteOf (target), "original");
    EXPECT_TRUE (temporaryFiles (target.getParentDirectory()).isEmpty());

    EXPECT_TRUE (writePresetXmlSafely (target, *treeWithNote ("x"), timeMs, size, false));
    EXPECT_EQ (noteOf (target), "x");
}

//==============================================================================
TEST (Rewrite, OneInterleavedWriterTakesASecondPass)
{
    const auto file = makeFolder ("rewrite1").getChildFile ("R.Q85Preset");
    writeAsAnotherInstance (file, "start", 1300000000);

    int passes = 0;
    {
        ScopedStepHook hook ([&] (FileStep step, const juce::File&)
        {
            // The count only goes up on create steps, so it equals the number of passes. By then
            // the rewrite has read the file, so the rival's change makes its data stale and the
            // first pass must not commit.
            if (step == FileStep::create && ++passes == 1)
                writeAsAnotherInstance (file, "other writer", 1300000100);
            return false;
        });
        EXPECT_TRUE (setPresetNoteAndTags (file, "mine", { "t" }));
    }
    EXPECT_EQ (passes, 2);

    // The second pass started from the other writer's file and applied the edit to it.
    PresetSnapshot s;
    ASSERT_TRUE (loadPresetFile (file, s));
    EXPECT_EQ (s.note, "mine");
    EXPECT_EQ (s.tags, juce::StringArray ({ "t" }));
}

TEST (Rewrite, TwoInterleavedWritersMakeItFailAndTheirBytesRemain)
{
    const auto file = makeFolder ("rewrite2").getChildFile ("R.Q85Preset");
    writeAsAnotherInstance (file, "start", 1300000000);

    int passes = 0;
    {
        ScopedStepHook hook ([&] (FileStep step, const juce::File&)
        {
            // A rival writes in each pass this time, so the second is spoiled as well and the
            // rewrite gives up instead of trying for ever.
            if (step == FileStep::create)
                writeAsAnotherInstance (file, "other writer " + juce::String (++passes), 1300000000 + 100 * passes);
            return false;
        });
        EXPECT_FALSE (setPresetNoteAndTags (file, "mine", {}));
    }
    EXPECT_EQ (passes, 2);
    EXPECT_EQ (noteOf (file), "other writer 2");
    EXPECT_TRUE (temporaryFiles (file.getParentDirectory()).isEmpty());
}

TEST (Rewrite, AFailureOfItsOwnIsNotRetried)
{
    const auto file = makeFolder ("rewrite3").getChildFile ("R.Q85Preset");
    writeAsAnotherInstance (file, "start", 1300000000);

    int creates = 0;
    {
        // A failed flush is no sign of a rival writer, so one create step, and thus one pass, is
        // expected.
        ScopedStepHook hook ([&] (FileStep step, const juce::File&) { creates += step == FileStep::create; return step == FileStep::flush; });
        EXPECT_FALSE (setPresetNoteAndTags (file, "mine", {}));
    }
    EXPECT_EQ (creates, 1);
    EXPECT_EQ (noteOf (file), "start");

    // A callback that returns false calls the rewrite off. The two calls after it fail before an
    // edit could be saved, one for a missing file and one for content that does not parse.
    EXPECT_FALSE (rewritePresetFile (file, [] (juce::XmlElement&) { return false; }));
    EXPECT_FALSE (rewritePresetFile (file.getSiblingFile ("missing.Q85Preset"), [] (juce::XmlElement&) { return true; }));
    writeBytes (file, presetBytes ("not xml"));
    EXPECT_FALSE (rewritePresetFile (file, [] (juce::XmlElement&) { return true; }));
}

TEST (Rewrite, TwoProcessesRewritingTheSameFileLeaveAFileThatAlwaysParses)
{
    const auto file = makeFolder ("twoprocesses").getChildFile ("Shared.Q85Preset");
    writeAsAnotherInstance (file, "start", 1400000000);

    constexpr int rounds = 150;
    const auto work = [&file] (const juce::String& who)
    {
        int unreadable = 0;
        for (int i = 0; i < rounds; ++i)
        {
            // The result is ignored because losing to the other process twice is a normal outcome
            // here; what counts is that each load finds a whole preset.
            setPresetNoteAndTags (file, who + " " + juce::String (i), { who });   // may lose a race
            PresetSnapshot s;
            if (! loadPresetFile (file, s) || s.values.empty())
                ++unreadable;
        }
        return unreadable;
    };

    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    // _exit ends the child without running exit handlers or the rest of the test program a second
    // time. The exit code carries its result, as a failed expectation in the child would not reach
    // the parent.
    if (child == 0)
        ::_exit (work ("child") == 0 ? 0 : 1);

    // The parent does its rounds before it waits, so that both processes work on the file at the
    // same time.
    const int unreadableHere = work ("parent");
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the child read a broken file";
    EXPECT_EQ (unreadableHere, 0);

    PresetSnapshot last;
    ASSERT_TRUE (loadPresetFile (file, last));
    // Either process may have written last, so only the start of the note can be checked.
    EXPECT_TRUE (last.note.startsWith ("parent ") || last.note.startsWith ("child "));
    EXPECT_TRUE (temporaryFiles (file.getParentDirectory()).isEmpty());
}

//==============================================================================
TEST (RenameWithoutReplacing, NeverReplacesAnything)
{
    const auto folder = makeFolder ("rename");
    const auto pad = folder.getChildFile ("pad.Q85Preset");
    // The two names differ only in the case of one letter, so the test needs a file system that
    // tells them apart.
    const auto Pad = folder.getChildFile ("Pad.Q85Preset");

    writeAsAnotherInstance (pad, "lower", 1500000000);
    writeAsAnotherInstance (Pad, "upper", 1500000000);

    // A change of letter case is an ordinary rename here: the other file survives.
    EXPECT_FALSE (renameWithoutReplacing (pad, Pad));
    EXPECT_EQ (noteOf (pad), "lower");
    EXPECT_EQ (noteOf (Pad), "upper");

    Pad.deleteFile();
    EXPECT_TRUE (renameWithoutReplacing (pad, Pad));
    EXPECT_FALSE (pad.exists());
    EXPECT_EQ (noteOf (Pad), "lower");

    // Renaming a file to its own name counts as success and must not remove it.
    EXPECT_TRUE (renameWithoutReplacing (Pad, Pad));
    EXPECT_TRUE (Pad.existsAsFile());

    // The link points to nothing, so a check that follows links would find the name free; the link
    // itself still occupies it.
    const auto dangling = folder.getChildFile ("dangling.Q85Preset");
    folder.getChildFile ("nowhere").createSymbolicLink (dangling, false);
    EXPECT_FALSE (renameWithoutReplacing (Pad, dangling));
    EXPECT_FALSE (renameWithoutReplacing (Pad, folder.getChildFile ("no folder").getChildFile ("x.Q85Preset")));
    EXPECT_FALSE (renameWithoutReplacing (Pad, juce::File()));
    EXPECT_FALSE (renameWithoutReplacing (folder.getChildFile ("missing.Q85Preset"), folder.getChildFile ("m2.Q85Preset")));
    EXPECT_EQ (noteOf (Pad), "lower");
}

TEST (RenameWithoutReplacing, FoldersAndTheFallbackPath)
{
    // The same steps run twice, once with the native no-replace rename and once with that step
    // failing, so both routes must give the same results.
    for (bool withoutKernelSupport : { false, true })
    {
        const auto folder = makeFolder (withoutKernelSupport ? "renamefallback" : "renamenative");
        ScopedStepHook hook ([&] (FileStep step, const juce::File&)
                             { return withoutKernelSupport && step == FileStep::renameNoReplace; });

        const auto a = folder.getChildFile ("A");
        const auto b = folder.getChildFile ("B");
        a.getChildFile ("inner").createDirectory();
        b.createDirectory();

        // A plain POSIX rename replaces an empty folder without complaint, so this case shows
        // whether the no-replace rule holds for folders too.
        EXPECT_FALSE (renameWithoutReplacing (a, b)) << "even an empty folder is not replaced";
        EXPECT_TRUE (a.getChildFile ("inner").isDirectory());
        b.deleteRecursively();
        EXPECT_TRUE (renameWithoutReplacing (a, b));
        EXPECT_TRUE (b.getChildFile ("inner").isDirectory());
        EXPECT_FALSE (a.exists());

        const auto f = folder.getChildFile ("f.Q85Preset");
        const auto g = folder.getChildFile ("g.Q85Preset");
        writeAsAnotherInstance (f, "f", 1500000000);
        writeAsAnotherInstance (g, "g", 1500000000);
        EXPECT_FALSE (renameWithoutReplacing (f, g));
        EXPECT_EQ (noteOf (g), "g");
        g.deleteFile();
        EXPECT_TRUE (renameWithoutReplacing (f, g));
        EXPECT_EQ (noteOf (g), "f");
        EXPECT_FALSE (f.exists());
    }
}

TEST (Rewrite, StrayTextInAFileDoesNotBreakTheWriteBack)
{
    // Text before an element with children used to take the one-line XML writer down.
    const auto file = makeFolder ("straytext").getChildFile ("S.Q85Preset");
    // Loose text stands both before and after elements, and OTHER is a child with a child of its
    // own, so the write-back has to deal with mixed content.
    writePresetText (file, "<Q85Tarv fmt=\"1\">stray<OTHER a=\"1\"><inner/></OTHER>"
                           "<PARAM id=\"vt_q85_drive_s\" value=\"5\"/>more text</Q85Tarv>");

    ASSERT_TRUE (setPresetNoteAndTags (file, "edited", { "t" }));

    const auto tree = readPresetXml (file);
    ASSERT_NE (tree, nullptr);
    ASSERT_NE (tree->getChildByName ("OTHER"), nullptr);
    EXPECT_NE (tree->getChildByName ("OTHER")->getChildByName ("inner"), nullptr) << "other children stay";
    // The loose text is dropped on the way, while the elements and the parameter value survive.
    EXPECT_FALSE (tree->getAllSubText().contains ("stray"));
    PresetSnapshot s;
    ASSERT_TRUE (loadPresetFile (file, s));
    EXPECT_EQ (s.note, "edited");
    EXPECT_EQ (s.values.at ("vt_q85_drive_s"), 5.0f);
}

TEST (PresetFileConcurrent, ReadersOnOtherThreadsWhileTheFileIsRewritten)
{
    // The bank scan reads presets on its own thread while the message thread rewrites them.
    const auto file = makeFolder ("concurrent").getChildFile ("C.Q85Preset");
    writeAsAnotherInstance (file, "start", 1600000000);

    // The readers only touch atomics, and the expectations are made on the main thread after the
    // join.
    std::atomic<bool> stop { false };
    std::atomic<int> failedReads { 0 }, reads { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back ([&]
        {
            while (! stop.load())
            {
                PresetSnapshot s;
                if (! loadPresetFile (file, s) || s.values.empty())
                    ++failedReads;
                // The result is not used; the call makes folding run on several threads at once.
                foldForSearch (s.note + s.tags.joinIntoString (" "));
                ++reads;
            }
        });

    int written = 0;
    // There is no rival writer here, so each of the 200 rewrites has to succeed even while the
    // readers have the file open.
    for (int i = 0; i < 200; ++i)
        written += setPresetNoteAndTags (file, "note " + juce::String (i), { "tag" + juce::String (i % 5) }) ? 1 : 0;
    // Waiting for 50 reads keeps a quick series of writes from ending the test before the readers
    // have done any work.
    while (reads.load() < 50)
        std::this_thread::yield();
    stop = true;
    for (auto& t : readers)
        t.join();

    EXPECT_EQ (written, 200);
    EXPECT_EQ (failedReads.load(), 0);
    EXPECT_EQ (noteOf (file), "note 199");
}
