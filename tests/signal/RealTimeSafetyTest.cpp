// The audio thread allocates nothing: every accepted layout, both entries, every kind of
// block size and every event the path reacts to, with the heap watched while the path renders.

#include "SignalPathRig.h"
#include "support/AcceptedLayouts.h"
#include "support/AllocationGuard.h"
#include "support/ManualClock.h"

using namespace signaltest;

namespace
{
    // Renders each layout from acceptedLayouts() through a Rig with an AllocationGuard alive
    // around the render calls, and expects the counts to add up to zero. SetUp skips the test
    // where the allocator cannot be watched, since a zero would prove nothing there. A separate
    // test checks that the guard does count, so that the zero means something. In the layout test
    // an event fires first, outside the guard, and then the block goes through the double, float
    // and bypassed entries.
    class RealTimeSafety : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! q85test::AllocationGuard::isAvailable())
                GTEST_SKIP() << "this build's allocator cannot be watched (sanitizer)";
        }

        q85test::ManualClock clock;
    };

    // The guard lives only around process, so buffers and events the caller prepares beforehand
    // are not counted.
    template <typename Sample>
    long allocationsDuring (Rig& p, juce::AudioBuffer<Sample>& block)
    {
        q85test::AllocationGuard guard;
        p.process (block);
        return guard.count();
    }
}

TEST_F (RealTimeSafety, TheGuardSeesEveryKindOfHeapUse)
{
    auto counted = [] (auto&& use) {
        q85test::AllocationGuard guard;
        use();
        return guard.count();
    };
    // Results go into a volatile so that the optimiser cannot drop the allocations as dead code;
    // being static, it needs no capture in the lambdas.
    static volatile std::size_t sink = 0;

    EXPECT_GE (counted ([] { std::vector<int> v (100); sink = sink + (std::size_t) v.data(); }), 1) << "operator new";
    EXPECT_GE (counted ([] { juce::AudioBuffer<double> b; b.setSize (4, 4096); sink = sink + (std::size_t) b.getReadPointer (0); }), 1) << "JUCE's heap blocks";
    EXPECT_GE (counted ([] { juce::String t ("a string long enough to need the heap"); sink = sink + (std::size_t) t.length(); }), 1) << "strings";
    // The volatile pointer keeps the compiler from removing the paired malloc and free.
    EXPECT_GE (counted ([] { void* volatile m = std::malloc (10); std::free (m); }), 1) << "malloc";
    EXPECT_EQ (counted ([] { double x[64] {}; sink = sink + (std::size_t) x[3]; }), 0) << "the stack";
}

TEST_F (RealTimeSafety, NoBlockOfAnyLayoutAllocates)
{
    for (const auto& [label, layout] : q85test::acceptedLayouts())
    {
        SCOPED_TRACE (label);

        auto p = makeRig (layout, 48000.0, 512, [] (Rig& q) { set (q, ids::drive, 6.0f); });
        ScriptedPlayHead head;
        head.setPlaying (true);
        p->context.playHead = &head;

        const int channels = layout.size();
        auto doubles = noise (channels, 1500, 0.9);
        juce::AudioBuffer<float> floats (channels, 1500);
        juce::int64 position = 0;
        long total = 0;

        // One event before each block; blocks of the prepared size, smaller, one sample, larger.
        const std::vector<std::function<void()>> events {
            [] {},
            [&] { set (*p, ids::drive, 18.0f); },                        // DRIVE glides
            [&] { set (*p, ids::trim, 9.0f); set (*p, ids::drive, 3.0f); },  // linked glide
            [&] { p->path.setGainLinkRequest (true); set (*p, ids::trim, 1.0f); },
            [&] { p->path.setGainLinkRequest (false); set (*p, ids::drive, 9.0f); p->path.requestRampSnap(); },
            [&] { set (*p, ids::flavor, 0.0f); },
            [&] { set (*p, ids::bypass, 1.0f); },
            [&] { p->path.requestRampSnap(); },
            [&] { set (*p, ids::bypass, 0.0f); },
            [&] { p->path.requestMeterReset(); },
            [&] { set (*p, ids::match, 1.0f); },
            [&] { p->path.requestReset(); },
            [&] { clock.advanceMilliseconds (200.0); },                   // a late block
            [&] { p->context.nonRealtime = true; },                             // the first offline block
            [&] { position += 48000; },                                    // a timeline jump
            [&] { head.setPlaying (false); },
            [&] { head.setPlaying (true); set (*p, ids::match, 0.0f); },
            [&] { p->context.nonRealtime = false; set (*p, ids::trim, 30.0f); },
        };

        int index = 0;
        // 18 events against 6 sizes give each event the same size in both rounds; the second round
        // differs in the state the first left behind.
        for (int round = 0; round < 2; ++round)
            for (const auto& event : events)
            {
                event();
                const int size = std::vector<int> { 512, 100, 1, 1500, 32, 7 }[(size_t) (index++ % 6)];
                head.setTimeInSamples (position);
                // Advanced after the block's start was fixed, so the head reports where the block
                // begins and the jump event adds to an otherwise continuous timeline.
                position += size;
                clock.advanceMilliseconds (size / 48.0);

                // process writes in place, so fresh noise is needed each time; d only refers to
                // the first size samples of it.
                doubles = noise (channels, 1500, 0.9, index);
                juce::AudioBuffer<double> d (doubles.getArrayOfWritePointers(), channels, 0, size);
                total += allocationsDuring (*p, d);

                for (int ch = 0; ch < channels; ++ch)
                    for (int k = 0; k < size; ++k)
                        floats.setSample (ch, k, (float) doubles.getSample (ch, k));
                juce::AudioBuffer<float> f (floats.getArrayOfWritePointers(), channels, 0, size);
                total += allocationsDuring (*p, f);

                q85test::AllocationGuard guard;
                p->processBypassed (d);
                p->processBypassed (f);
                total += guard.count();
            }

        EXPECT_EQ (total, 0);
        // The head is destroyed before the rig, which was declared earlier, so the rig must not
        // keep pointing at it.
        p->context.playHead = nullptr;
    }
}
