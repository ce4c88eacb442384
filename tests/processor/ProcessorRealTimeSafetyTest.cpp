// The processor's render entries allocate nothing either: the host's context is read and the
// block handed to the signal path, for every accepted layout, both precisions, bypassed or not.

#include "StateTestSupport.h"
#include "processor/ChannelLayouts.h"
#include "support/AcceptedLayouts.h"
#include "support/AllocationGuard.h"
#include "support/ManualClock.h"
#include "support/ScriptedPlayHead.h"

using namespace statetest;

TEST (ProcessorRealTimeSafety, TheRenderEntriesAllocateNothing)
{
    if (! q85test::AllocationGuard::isAvailable())
        GTEST_SKIP() << "this build's allocator cannot be watched (sanitizer)";

    q85test::ManualClock clock;
    for (const auto& [label, layout] : q85test::acceptedLayouts())
    {
        SCOPED_TRACE (label);
        ASSERT_TRUE (q85p::isAcceptedLayout (layout));
        EXPECT_STREQ (q85p::findLayoutLabel (layout), label);

        auto p = preparedProcessor (layout, 48000.0, 256);
        q85test::ScriptedPlayHead head;
        head.setPlaying (true);
        // The processor keeps this pointer, and head is destroyed before p at the end of each
        // pass, so it is detached below.
        p->setPlayHead (&head);

        const int channels = layout.size();
        long total = 0;
        juce::MidiBuffer midi;
        for (int block = 0; block < 12; ++block)
        {
            // These calls run before the guard exists, so what they allocate themselves is not
            // counted; the renders that follow have to absorb the change without allocating.
            if (block == 3) set (*p, ids::drive, 12.0f);
            if (block == 6) set (*p, ids::bypass, 1.0f);
            if (block == 8) p->reset();
            if (block == 9) p->setNonRealtime (true);
            // Blocks 0, 3, 6 and 9 use the full prepared 256 samples; the others are shorter and
            // uneven, for example 104 for block 4.
            const int size = block % 3 == 0 ? 256 : 100 + block;
            head.setTimeInSamples (block * 256);
            // At 48 kHz a millisecond is 48 samples, so a block of 256 moves the clock by about
            // 5.33 ms.
            clock.advanceMilliseconds (size / 48.0);

            auto doubles = noise (channels, size, 0.9, block);
            juce::AudioBuffer<float> floats (channels, size);
            for (int ch = 0; ch < channels; ++ch)
                for (int k = 0; k < size; ++k)
                    floats.setSample (ch, k, (float) doubles.getSample (ch, k));

            // Created after both buffers are filled, so only the four render calls are counted.
            // They work in place, so each bypassed call receives what the normal call left.
            q85test::AllocationGuard guard;
            p->processBlock (doubles, midi);
            p->processBlock (floats, midi);
            p->processBlockBypassed (doubles, midi);
            p->processBlockBypassed (floats, midi);
            total += guard.count();
        }
        EXPECT_EQ (total, 0);
        p->setPlayHead (nullptr);
    }
}
