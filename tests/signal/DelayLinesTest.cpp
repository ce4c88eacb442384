/*
 * Checks the two delay lines with ramps whose values identify sample and channel, so a wrong delay
 * or a swapped channel shows up as a wrong number. DryDelay is driven through capture, which
 * writes the delayed signal to another buffer, process, which replaces the block, and feed, which
 * only fills the ring. LfeDelay works as a pair: stash takes the LFE channels before the block is
 * overwritten, and restore puts them back delayed. Both keep their position between calls, so the
 * block sizes vary to carry the delay across block edges.
 */
#include "signal/DryDelay.h"
#include "signal/LfeDelay.h"

#include <gtest/gtest.h>

namespace
{
    // Channel 1 is channel 0 plus 1000. The tests start at 1 or higher, so a 0 in the output can
    // only come from the cleared ring.
    juce::AudioBuffer<double> ramp (int channels, int samples, double start)
    {
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < samples; ++k)
                b.setSample (ch, k, start + k + 1000.0 * ch);
        return b;
    }
}

// Cut into any block sizes, both forms of the dry delay give the input delayed by the length.
TEST (DryDelay, DelaysByItsLengthAcrossAnyBlocks)
{
    q85p::DryDelay delay;
    delay.prepare (3, 2);
    juce::AudioBuffer<double> dry (2, 64);

    double next = 1.0;
    std::vector<double> outputs;
    int blockIndex = 0;
    for (int size : { 1, 2, 5, 3, 7, 1, 16 })
    {
        auto block = ramp (2, size, next);
        next += size;
        // Capture and process take turns on the same ring, so the joined output is continuous only
        // if both advance it equally.
        if (blockIndex++ % 2 == 0)
        {
            delay.capture (block, 2, size, dry);
            for (int k = 0; k < size; ++k)
            {
                outputs.push_back (dry.getSample (0, k));
                ASSERT_EQ (dry.getSample (1, k), dry.getSample (0, k) == 0.0 ? 0.0 : dry.getSample (0, k) + 1000.0);
            }
            EXPECT_EQ (block.getSample (0, 0), next - size) << "capture leaves the input alone";
        }
        else
        {
            delay.process (block, 2, size);
            for (int k = 0; k < size; ++k)
            {
                outputs.push_back (block.getSample (0, k));
                ASSERT_EQ (block.getSample (1, k), block.getSample (0, k) == 0.0 ? 0.0 : block.getSample (0, k) + 1000.0);
            }
        }
    }

    // With a length of 3, output 3 is the first input sample, 1.0, hence i - 2.
    for (size_t i = 0; i < outputs.size(); ++i)
        ASSERT_EQ (outputs[i], i < 3 ? 0.0 : (double) i - 2.0) << i;
}

TEST (DryDelay, FeedingOnlyKeepsTheRingCurrent)
{
    q85p::DryDelay delay;
    delay.prepare (3, 1);
    auto a = ramp (1, 10, 1.0);
    delay.feed (a, 1, 10);
    EXPECT_EQ (a.getSample (0, 9), 10.0) << "not replaced";

    auto b = ramp (1, 4, 11.0);
    delay.process (b, 1, 4);
    // The ring's last three samples from the feed are 8, 9 and 10, so they come out first,
    // followed by 11, the first sample of the new block.
    EXPECT_EQ (b.getSample (0, 0), 8.0);
    EXPECT_EQ (b.getSample (0, 3), 11.0);
}

TEST (DryDelay, LengthZeroCopiesAndChannelsWithoutARingAreCopied)
{
    q85p::DryDelay none;
    none.prepare (0, 2);
    auto in = ramp (2, 8, 1.0);
    juce::AudioBuffer<double> dry (2, 8);
    none.capture (in, 2, 8, dry);
    EXPECT_EQ (dry.getSample (1, 0), in.getSample (1, 0));
    none.process (in, 2, 8);
    EXPECT_EQ (in.getSample (0, 5), 6.0);

    q85p::DryDelay one;
    one.prepare (3, 1);
    juce::AudioBuffer<double> wide (3, 8);
    one.capture (in, 2, 8, wide);
    // Channel 0 has a ring, so its first input sample appears three samples later.
    EXPECT_EQ (wide.getSample (0, 3), 1.0);
    EXPECT_EQ (wide.getSample (1, 0), in.getSample (1, 0)) << "no ring: plain copy";
}

TEST (LfeDelay, EveryLfeChannelComesBackDelayedWithOneSharedIndex)
{
    q85p::LfeDelay delay;
    // Room for two channels is enough for bus channels 3 and 9, since only the listed LFE channels
    // are stored.
    delay.prepare (3, 32, 2);

    const std::vector<int> lfe { 3, 9 };
    std::vector<double> got3, got9;
    double next = 1.0;
    for (int size : { 2, 5, 1, 32, 4 })
    {
        auto block = ramp (12, size, next);
        next += size;
        delay.stash (block, lfe, size);
        // Overwriting the whole block between the calls shows that the LFE comes from the stash.
        // Channel 4 must keep its -1, as restore writes only the listed channels.
        for (int ch = 0; ch < 12; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), -1.0, size);
        delay.restore (block, lfe, size);
        for (int k = 0; k < size; ++k)
        {
            got3.push_back (block.getSample (3, k));
            got9.push_back (block.getSample (9, k));
            ASSERT_EQ (block.getSample (4, k), -1.0);
        }
    }

    for (size_t i = 0; i < got3.size(); ++i)
    {
        ASSERT_EQ (got3[i], i < 3 ? 0.0 : (double) i - 2.0 + 3000.0) << i;
        ASSERT_EQ (got9[i], i < 3 ? 0.0 : (double) i - 2.0 + 9000.0) << i;
    }

    delay.reset();
    EXPECT_EQ (delay.getWriteIndex(), 0);
}

TEST (LfeDelay, ABlockSizeOfZeroStillGivesRoomForOneSample)
{
    q85p::LfeDelay delay;
    delay.prepare (3, 0, 1);
    auto block = ramp (2, 4, 1.0);
    const std::vector<int> lfe { 1 };
    delay.stash (block, lfe, 4);   // more than the prepared size: only what fits is handled
    delay.restore (block, lfe, 4);
    // The one sample handled is replaced by the ring's initial zero, while the next still holds
    // its input, 1 + 1 + 1000 = 1002.
    EXPECT_EQ (block.getSample (1, 0), 0.0);
    EXPECT_EQ (block.getSample (1, 1), 1002.0) << "beyond the room: untouched";
}
