/*
 * Constructing a PluginProcessor creates the Default preset in the bank when nothing is at its
 * path, and these tests check the file and the message that construction leaves behind. Each one
 * first arranges the path on disk, since the write happens inside the constructor, and then
 * inspects the result. The bank folder is the state they share, so the first test needs to find it
 * without a Default. The last test races several constructors against a separate writer.
 */
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace q85p;

namespace
{
    // The message is copied out while processorLock is still held, because the lock is released
    // only after the return value has been made.
    juce::String pendingMessageOf (PluginProcessor& processor)
    {
        const juce::ScopedLock lock (processor.processorLock);
        return processor.pendingMessage;
    }

    // Returns the value of the first matching entry. A missing entry and an empty value both give
    // an empty string.
    juce::String extraValue (const juce::XmlElement& root, const char* id)
    {
        for (const auto* child : root.getChildWithTagNameIterator (ids::extraTag))
            if (child->getStringAttribute (ids::extraIdKey) == id)
                return child->getStringAttribute (ids::extraValueKey);
        return {};
    }

    // Counts folders as well as files at every depth, so a count of 1 means the Default is the
    // only thing in the bank.
    int countFilesInBank()
    {
        return getBankRoot().findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                             juce::File::FollowSymlinks::no).size();
    }
}

TEST (DefaultPresetWrite, AFreshInstanceCreatesTheFactoryDefault)
{
    const auto file = getDefaultPresetFile();
    ASSERT_FALSE (file.exists());

    PluginProcessor processor;
    EXPECT_EQ (pendingMessageOf (processor), "");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (countFilesInBank(), 1); // no temporary file left behind

    const auto root = readPresetXml (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (extraValue (*root, "vt_q85_presetname"), "Default");
    EXPECT_EQ (extraValue (*root, "vt_q85_presetnote"), factoryDefaultNote);

    PresetSnapshot loaded;
    ASSERT_TRUE (loadPresetFile (file, loaded));
    // Three of the four expected values are 0, which an absent entry could also read as, so the
    // number of entries is checked too.
    EXPECT_EQ (loaded.values.size(), 4u);
    EXPECT_FLOAT_EQ (loaded.values[ids::drive], 0.0f);
    EXPECT_FLOAT_EQ (loaded.values[ids::flavor], 1.0f);
    EXPECT_FLOAT_EQ (loaded.values[ids::trim], 0.0f);
    EXPECT_FLOAT_EQ (loaded.values[ids::bypass], 0.0f);
}

TEST (DefaultPresetWrite, AnExistingDefaultIsNeverRewritten)
{
    const auto file = getDefaultPresetFile();
    // The text is no valid preset, which shows that the file's presence is enough to leave it
    // alone, whatever it contains.
    ASSERT_TRUE (file.replaceWithText ("the user's own start point"));
    const auto before = file.loadFileAsString();
    const auto time = file.getLastModificationTime();

    PluginProcessor processor;
    EXPECT_EQ (pendingMessageOf (processor), "");
    EXPECT_EQ (file.loadFileAsString(), before);
    // A rewrite with identical bytes would pass the content check, so the modification time is
    // compared as well.
    EXPECT_EQ (file.getLastModificationTime(), time);
}

TEST (DefaultPresetWrite, AFolderInTheWayIsReportedAndConstructionCompletes)
{
    const auto file = getDefaultPresetFile();
    ASSERT_TRUE (file.createDirectory());

    PluginProcessor processor;
    EXPECT_EQ (pendingMessageOf (processor), "The Default is a folder. Remove it.");
    EXPECT_TRUE (file.isDirectory());
    // The failed write does not stop the constructor: the processor still reports its latency.
    EXPECT_EQ (processor.getLatencySamples(), 3);
}

TEST (DefaultPresetWrite, ABankThatCannotBeMadeIsReported)
{
    const auto root = getBankRoot();
    // The folder has to go first, because a file cannot take the path of an existing directory.
    // With a file there, nothing can be created beneath it.
    ASSERT_TRUE (root.deleteRecursively());
    ASSERT_TRUE (root.replaceWithText ("a file where the bank should be"));

    PluginProcessor processor;
    EXPECT_EQ (pendingMessageOf (processor), "Cannot write the Default to the bank.");
    EXPECT_TRUE (root.existsAsFile());
}

// Hosts create instances on several threads at once. Exactly one Default may come out of it,
// and one that another writer created first is never replaced, whoever that writer was.
TEST (ConcurrentDefaultPresetWrite, InstancesOnManyThreadsCreateExactlyOneDefault)
{
    const auto file = getDefaultPresetFile();

    for (int round = 0; round < 12; ++round)
    {
        // Every round must start without a Default, or the race would already be decided by the
        // previous round's file.
        ASSERT_TRUE (! file.exists() || file.deleteFile());

        constexpr int instances = 6;
        // Counts the six instances plus the rival writer. Each thread lowers it by one and spins
        // until it reaches 0, so the seventh arrival releases them all together.
        std::atomic<int> waiting { instances + 1 };
        std::atomic<bool> userWon { false };
        std::vector<std::thread> threads;

        auto startTogether = [&waiting]
        {
            waiting.fetch_sub (1);
            while (waiting.load() > 0)
                std::this_thread::yield();
        };

        for (int i = 0; i < instances; ++i)
            threads.emplace_back ([&]
            {
                startTogether();
                PluginProcessor processor;
                // Losing the race is no error, so no instance may report a message.
                EXPECT_EQ (pendingMessageOf (processor), "");
            });

        // A rival that creates its own Default at the same moment, as a new file only.
        threads.emplace_back ([&]
        {
            startTogether();
            PresetSnapshot mine;
            mine.name = "Default";
            mine.note = "round " + juce::String (round);
            // The result tells whether the rival's file was the one created. It is read only after
            // the joins.
            userWon = writePresetFile (file, mine, nullptr, true);
        });

        for (auto& t : threads)
            t.join();

        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (countFilesInBank(), 1) << "round " << round;

        const auto root = readPresetXml (file);
        ASSERT_NE (root, nullptr);
        // The note identifies the writer: if the rival wins round 3 it must read "round 3",
        // otherwise the factory note.
        const auto note = extraValue (*root, "vt_q85_presetnote");
        if (userWon)
            EXPECT_EQ (note, "round " + juce::String (round)) << "a Default created meanwhile was replaced";
        else
            EXPECT_EQ (note, factoryDefaultNote);
    }
}
