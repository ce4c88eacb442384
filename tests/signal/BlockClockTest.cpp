// Breaks in the stream: late real-time blocks, host resets, and in offline rendering the first
// block, the start of playback and jumps of the timeline. The clock is the test's own.

#include "SignalPathRig.h"
#include "support/ManualClock.h"

using namespace signaltest;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block10ms = 480;
    constexpr int fadeLength = 96;   // lround (48000 x 0.002)

    auto configure = [] (Rig& q) { set (q, ids::drive, 8.0f); };

    class BlockClock : public ::testing::Test
    {
    protected:
        q85test::ManualClock clock;

        std::unique_ptr<Rig> processor (int blockSize = block10ms) { return makeRig (juce::AudioChannelSet::stereo(), rate, blockSize, configure); }

        /** Renders the input in 10 ms blocks; before block i the clock moves by gaps[i] (10 ms when absent). */
        juce::AudioBuffer<double> renderWithGaps (Rig& p, const juce::AudioBuffer<double>& input, const std::map<int, double>& gaps)
        {
            return rendered<double> (p, input, { block10ms }, [&] (int block, int) {
                const auto gap = gaps.find (block);
                clock.advanceMilliseconds (gap != gaps.end() ? gap->second : 10.0);
            });
        }

        /** What a freshly prepared processor makes of the input from sample `from` on. */
        juce::AudioBuffer<double> freshFrom (const juce::AudioBuffer<double>& input, int from)
        {
            auto fresh = processor();
            juce::AudioBuffer<double> tail (input.getNumChannels(), input.getNumSamples() - from);
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                tail.copyFrom (ch, 0, input, ch, from, tail.getNumSamples());
            render (*fresh, tail, { block10ms });
            return tail;
        }

        static void expectSameFrom (const juce::AudioBuffer<double>& a, int from, const juce::AudioBuffer<double>& b)
        {
            for (int ch = 0; ch < a.getNumChannels(); ++ch)
                for (int k = 0; k < b.getNumSamples(); ++k)
                    ASSERT_EQ (a.getSample (ch, from + k), b.getSample (ch, k)) << "channel " << ch << " sample " << k;
        }
    };
}

// 51 ms late: everything restarts as after a prepare, fading in from the dry signal: three
// samples of the cleared dry ring, then 2 ms of ramp.
TEST_F (BlockClock, ABlock51msLateResetsAndFadesInFromDry)
{
    auto p = processor();
    const auto input = noise (2, 40 * block10ms, 0.9, 21);
    const auto out = renderWithGaps (*p, input, { { 20, 10.0 + 51.0 } });

    const int at = 20 * block10ms;
    expectSameFrom (out, at, freshFrom (input, at));
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int k = 0; k < latency; ++k)
            EXPECT_EQ (out.getSample (ch, at + k), 0.0) << k;
        EXPECT_EQ (out.getSample (ch, at + latency), input.getSample (ch, at)) << "the fade starts on the dry side";
    }
    EXPECT_EQ (p->path.getFadeLength(), fadeLength);
}

TEST_F (BlockClock, ABlock50msLateDoesNotReset)
{
    auto p = processor();
    auto reference = processor();
    const auto input = noise (2, 40 * block10ms, 0.9, 21);
    const auto out = renderWithGaps (*p, input, { { 20, 10.0 + 50.0 } });
    const auto expected = renderWithGaps (*reference, input, {});
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (firstDifference (out, expected, ch), -1);
}

// A host that renders ahead in bursts: ten blocks at once, then a 95 ms pause, is never late;
// the credit for early blocks stops at 250 ms.
TEST_F (BlockClock, EarlyBlocksMoveTheExpectationForwardUpTo250ms)
{
    const auto input = noise (2, 60 * block10ms, 0.9, 23);
    auto reference = processor();
    const auto expected = renderWithGaps (*reference, input, {});

    std::map<int, double> burst;
    for (int i = 1; i < 10; ++i)
        burst[i] = 0.0;
    burst[10] = 95.0;
    auto p = processor();
    const auto out = renderWithGaps (*p, input, burst);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (firstDifference (out, expected, ch), -1);

    // Forty blocks at once: the expectation stops 260 ms after the first; 51 ms after that is late.
    for (const auto& [pause, late] : { std::pair { 310.0, false }, std::pair { 311.0, true } })
    {
        std::map<int, double> longBurst;
        for (int i = 1; i < 40; ++i)
            longBurst[i] = 0.0;
        longBurst[40] = pause;
        auto q = processor();
        const auto got = renderWithGaps (*q, input, longBurst);
        EXPECT_EQ (firstDifference (got, expected, 0) == 40 * block10ms, late) << pause;
        EXPECT_EQ (firstDifference (got, expected, 0) == -1, ! late) << pause;
    }
}

// A host reset request restarts the path at the next block; that block is never also late.
TEST_F (BlockClock, AHostResetRequestRestartsAtTheNextBlock)
{
    auto p = processor();
    const auto input = noise (2, 40 * block10ms, 0.9, 25);
    const auto out = rendered<double> (*p, input, { block10ms }, [&] (int block, int) {
        clock.advanceMilliseconds (10.0);
        if (block == 15)
        {
            p->path.requestReset();
            clock.advanceMilliseconds (1000.0);
        }
    });
    expectSameFrom (out, 15 * block10ms, freshFrom (input, 15 * block10ms));
}

// Offline, the first block after real-time playback restarts and fades in from silence:
// the whole mix is scaled by the fade instead of the processed share.
TEST_F (BlockClock, TheFirstOfflineBlockFadesInFromSilence)
{
    auto p = processor();
    const auto input = noise (2, 30 * block10ms, 0.9, 27);
    const int at = 10 * block10ms;
    const auto out = rendered<double> (*p, input, { block10ms }, [&] (int block, int) {
        if (block == 10)
            p->context.nonRealtime = true;
    });
    EXPECT_FALSE (p->path.isFadeFromDry());

    const auto fromDry = freshFrom (input, at);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 2 * fadeLength; ++k)
        {
            const double f = k < latency ? 0.0 : std::min (1.0, (k - latency) / (double) fadeLength);
            const double dry = k < latency ? 0.0 : input.getSample (ch, at + k - latency);
            ASSERT_NEAR (fromDry.getSample (ch, k) - out.getSample (ch, at + k), (1.0 - f) * dry, 1.0e-12) << k;
        }
    for (int ch = 0; ch < 2; ++ch)
        for (int k = latency + fadeLength; k < fromDry.getNumSamples(); ++k)
            ASSERT_EQ (out.getSample (ch, at + k), fromDry.getSample (ch, k)) << k;
}

// Offline with a play head: playing starts reset once, a timeline jump after in-sync blocks
// resets, a repeated position or a drift of one sample does not, and stopping does not.
TEST_F (BlockClock, OfflineTransportJumpsResetFromSilence)
{
    constexpr int n = 64;
    auto p = processor (n);
    ScriptedPlayHead head;
    p->context.playHead = &head;
    p->context.nonRealtime = true;

    juce::AudioBuffer<double> audio (2, n);
    juce::int64 position = 0;
    auto step = [&] (juce::int64 at, bool playing) {
        head.moveTo (at, playing);
        audio = noise (2, n, 0.5, (int) at + 1);
        p->process (audio);
        // A reset in this block started a fade from silence that has run just this block.
        return p->path.isFadeActive() && ! p->path.isFadeFromDry() && p->path.getFadeCounter() == n;
    };
    auto advance = [&] (bool playing) { const bool r = step (position, playing); position += n; return r; };

    EXPECT_TRUE (advance (false)) << "the first offline block";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (advance (false));
    EXPECT_TRUE (advance (true)) << "playback starts";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (advance (true)) << "in sync " << i;

    position += 1000;
    EXPECT_TRUE (advance (true)) << "a jump after in-sync blocks";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (advance (true));

    // A host that reports the same position twice: the stream still moved on by a block.
    EXPECT_FALSE (step (position - n, true)) << "the same position again";
    position += n;
    EXPECT_FALSE (advance (true)) << "one block on from the repeated position";
    position += 1;
    EXPECT_FALSE (advance (true)) << "a drift of one sample";
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE (advance (true));
    EXPECT_FALSE (advance (false)) << "stopping";

    // A jump before the position was ever in sync does not reset.
    p->context.nonRealtime = false;
    EXPECT_FALSE (advance (true));
    p->context.nonRealtime = true;
    EXPECT_TRUE (advance (true)) << "back to offline";
    position += 5000;
    EXPECT_FALSE (advance (true)) << "not yet in sync: no reset";
    p->context.playHead = nullptr;
}

TEST_F (BlockClock, RealTimeRenderingIgnoresTheTimeline)
{
    constexpr int n = 64;
    auto p = processor (n);
    ScriptedPlayHead head;
    p->context.playHead = &head;
    juce::AudioBuffer<double> audio (2, n);
    for (juce::int64 at : { 0, 64, 128, 192, 100000, 64, 128 })
    {
        head.moveTo (at, true);
        audio = noise (2, n, 0.5);
        p->process (audio);
        clock.advanceMilliseconds (64.0 / 48.0);
        if (at > 128)   // the prepare's own fade is over
            EXPECT_FALSE (p->path.isFadeActive()) << at;
    }
    p->context.playHead = nullptr;
}

// Offline, a host that holds its position (a stopped transport, or a VST3 host that gives no
// timing, which JUCE's wrapper reports as 0) or that plays on in step, with every block cut into
// chunks and, while DRIVE glides, into 32-sample sub-blocks: none of that is a jump.
TEST_F (BlockClock, CutBlocksAtAHeldOrSteadyPositionNeverReset)
{
    constexpr int prepared = 64;
    auto p = processor (prepared);
    ScriptedPlayHead head;
    p->context.playHead = &head;
    p->context.nonRealtime = true;

    juce::int64 position = 1000;
    for (const bool playing : { false, true })
    {
        int silentStarts = 0;
        for (int block = 0; block < 20; ++block)
        {
            head.moveTo (position, playing);
            set (*p, ids::drive, block % 2 == 0 ? 4.0f : 12.0f);   // a glide in every block
            auto audio = noise (2, 4 * prepared, 0.5, block + 1);   // four chunks
            p->process (audio);
            if (playing)
                position += audio.getNumSamples();

            bool silent = true;
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < latency; ++k)
                    silent = silent && audio.getSample (ch, k) == 0.0;
            // The first block restarts: the first offline block, then the start of playback.
            if (block > 0 && silent)
                ++silentStarts;
        }
        EXPECT_EQ (silentStarts, 0) << (playing ? "playing" : "held position") << ": blocks that restarted from silence";
    }
    p->context.playHead = nullptr;
}
