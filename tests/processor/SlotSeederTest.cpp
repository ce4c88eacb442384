#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    void restoreOnHostThread (PluginProcessor& p, const juce::MemoryBlock& chunk)
    {
        std::thread host ([&] { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
        host.join();
    }
}

// A host may delete the processor on its own thread while a seeding is posted to the message
// thread: once detached, a posted or pending seeding never reaches the processor.
TEST (SlotSeeder, NothingSeedsAfterDetach)
{
    PluginProcessor p;
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    restoreOnHostThread (p, chunk);
    ASSERT_TRUE (p.slotSeeder.isUpdatePending());
    ASSERT_TRUE (p.seedPending);

    p.slotSeeder.detach();
    EXPECT_FALSE (p.slotSeeder.isUpdatePending());
    p.slotSeeder.handleUpdateNowIfNeeded();
    EXPECT_TRUE (p.seedPending) << "the hand-over must not be taken after detach";
}

TEST (SlotSeeder, ManyRestoresSeedOnce)
{
    PluginProcessor p;
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    for (int i = 0; i < 5; ++i)
        restoreOnHostThread (p, chunk);
    ASSERT_TRUE (p.slotSeeder.isUpdatePending());

    p.slotSeeder.handleUpdateNowIfNeeded();
    EXPECT_FALSE (p.seedPending);
    EXPECT_FALSE (p.slotSeeder.isUpdatePending());
}
