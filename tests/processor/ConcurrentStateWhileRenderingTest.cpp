// The host state saved and restored on a host thread while the audio thread renders and the
// message thread seeds the A/B slots and reads the readouts, as a host's session save or undo
// meets playback. Meant to run under ThreadSanitizer, which reports any value shared without an
// atomic or the processor lock; without it, what the audio thread renders must still be finite
// and within the ceiling.

#include "StateTestSupport.h"
#include "support/ManualClock.h"
#include "support/RenderingThread.h"

#include <thread>

using namespace statetest;

TEST (ConcurrentStateWhileRendering, AHostThreadSavesAndRestoresWhileTheAudioThreadRenders)
{
    q85test::ManualClock clock;
    auto p = preparedProcessor (juce::AudioChannelSet::stereo(), 48000.0, 128);
    OutputWatch watch;
    const auto input = noise (2, 128, 0.9);
    juce::AudioBuffer<double> block (2, 128);
    juce::MidiBuffer midi;
    q85test::RenderingThread audio (200, [&] (int)
    {
        block.makeCopyOf (input, true);
        p->processBlock (block, midi);
        watch.look (block);
        clock.advanceMilliseconds (128.0 / 48.0);
    });

    // Two states apart in every value the audio path reads.
    set (*p, ids::drive, 12.0f);
    set (*p, ids::flavor, 2.0f);
    set (*p, ids::trim, 3.0f);
    juce::MemoryBlock first;
    p->getStateInformation (first);
    set (*p, ids::drive, 2.0f);
    set (*p, ids::flavor, 0.0f);
    set (*p, ids::bypass, 1.0f);
    juce::MemoryBlock second;
    p->getStateInformation (second);

    constexpr int rounds = 200;
    std::atomic<bool> hostDone { false };
    std::thread host ([&] {
        for (int i = 0; i < rounds; ++i)
        {
            const auto& chunk = i % 2 == 0 ? first : second;
            p->setStateInformation (chunk.getData(), (int) chunk.getSize());
            juce::MemoryBlock saved;
            p->getStateInformation (saved);
            EXPECT_GT (saved.getSize(), 0u);
            std::this_thread::yield();
        }
        hostDone = true;
    });

    double sink = 0.0;
    while (! hostDone.load())
    {
        p->slotSeeder.handleUpdateNowIfNeeded();
        sink += p->readouts.read().truePeak;
        (void) p->getPublishedBaseline();
        std::this_thread::yield();
    }
    host.join();
    audio.stop();
    p->slotSeeder.handleUpdateNowIfNeeded();
    juce::ignoreUnused (sink);

    // The last restore was the second state: its values are what the processor holds.
    EXPECT_EQ (p->restoreGeneration.load(), rounds);
    EXPECT_FLOAT_EQ (p->valueTreeState.getRawParameterValue (ids::drive)->load(), 2.0f);
    EXPECT_FLOAT_EQ (p->valueTreeState.getRawParameterValue (ids::bypass)->load(), 1.0f);
    EXPECT_EQ (watch.nonFinite, 0);
    EXPECT_EQ (watch.overCeiling, 0);
    EXPECT_GT (watch.peak, 0.01) << "the audio thread rendered silence";
}
