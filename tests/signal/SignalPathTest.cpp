// The frame of the signal path: both entries, chunking and sub-blocks, the dry and LFE
// paths, the BYPASS and FLAVOR crossfades, the scrub of bad input and bad host set-ups.

#include "SignalPathRig.h"
#include "support/ManualClock.h"

#include "signal/GainFormulas.h"
#include "signal/OutputCeiling.h"

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

using namespace signaltest;

namespace
{
    // Every test runs on a clock that only moves when told, so no block is ever late.
    class SignalPath : public ::testing::Test
    {
    protected:
        q85test::ManualClock clock;
    };

    // The prepare fades in from the dry signal: 3 samples of wait and 2 ms of ramp at 48 kHz.
    constexpr int afterFadeIn = latency + 96;

    // Shifts every channel later by the given number of samples and puts zeros in front, as a
    // delay line that starts empty would, so a comparison may begin at sample 0.
    juce::AudioBuffer<double> delayed (const juce::AudioBuffer<double>& in, int by)
    {
        juce::AudioBuffer<double> out (in.getNumChannels(), in.getNumSamples());
        // JUCE leaves a newly sized buffer uninitialised, and the loop below never writes the
        // first samples.
        out.clear();
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
            for (int k = by; k < in.getNumSamples(); ++k)
                out.setSample (ch, k, in.getSample (ch, k - by));
        return out;
    }
}

// Two rigs set up alike render the same input with the same automation, one through each entry.
// The float result must equal the double result passed through toHostFloat exactly, so the entries
// may differ only by that conversion.
TEST_F (SignalPath, TheFloatEntryComputesWhatTheDoubleEntryComputes)
{
    for (const auto& layout : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1() })
    {
        auto configure = [] (Rig& p) { set (p, ids::drive, 9.0f); set (p, ids::trim, 2.0f); };
        auto a = makeRig (layout, 48000.0, 256, configure);
        auto b = makeRig (layout, 48000.0, 256, configure);
        const auto input = noise (layout.size(), 12000, 0.9);

        // DRIVE and TRIM glide halfway through, BYPASS fades out and back.
        auto automate = [] (Rig& p) {
            // The block sizes add up to 393 per cycle, so block 20 starts at sample 2714 and block
            // 30 at 3930. BYPASS thus goes off 1216 samples after it went on, before its
            // 1440-sample fade is over.
            return [&p] (int block, int) {
                if (block == 10) { set (p, ids::drive, 15.0f); set (p, ids::trim, 8.0f); }
                if (block == 20) set (p, ids::bypass, 1.0f);
                if (block == 30) set (p, ids::bypass, 0.0f);
            };
        };
        const auto d = rendered<double> (*a, input, { 256, 100, 37 }, automate (*a));
        const auto f = rendered<float> (*b, input, { 256, 100, 37 }, automate (*b));

        for (int ch = 0; ch < layout.size(); ++ch)
            for (int k = 0; k < input.getNumSamples(); ++k)
                ASSERT_EQ (f.getSample (ch, k), q85p::toHostFloat (d.getSample (ch, k))) << layout.getDescription() << " ch " << ch << " k " << k;
    }
}

TEST (HostFloat, RoundingNeverLiftsASampleOverTheCeiling)
{
    EXPECT_EQ (q85p::outputCeiling, publishedCeiling);
    EXPECT_EQ (q85p::floatOutputCeiling, publishedFloatCeiling);
    EXPECT_GT ((double) (float) publishedCeiling, publishedCeiling); // why the rule exists
    EXPECT_LE ((double) publishedFloatCeiling, publishedCeiling);
    // Together with the two lines above, this makes the float ceiling the largest float that does
    // not exceed the double one: the next float up is already too high.
    EXPECT_EQ (std::nextafter (publishedFloatCeiling, 2.0f), (float) publishedCeiling);

    // The last row lies one double step under the ceiling and must still give the float ceiling,
    // so the rule has to catch values near the limit and not just the limit itself, while 1.5 and
    // -2.0 show that it is no clamp.
    struct Case { double in; float out; };
    const Case cases[] {
        { publishedCeiling, publishedFloatCeiling }, { -publishedCeiling, -publishedFloatCeiling },
        { 0.5, 0.5f }, { 0.0, 0.0f }, { 1.5, 1.5f }, { -2.0, -2.0f }, // louder samples (bypassed, LFE) pass as they are
        { (double) publishedFloatCeiling, publishedFloatCeiling },
        { std::nextafter (publishedCeiling, 0.0), publishedFloatCeiling },
    };
    for (const auto& c : cases)
        EXPECT_EQ (q85p::toHostFloat (c.in), c.out) << c.in;
}

TEST_F (SignalPath, AFloatHostNeverSeesTheCeilingExceeded)
{
    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 512,
                            [] (Rig& proc) { set (proc, ids::drive, 18.0f); });
    const auto input = noise (2, 24000, 4.0, 3);
    const auto out = rendered<float> (*p, input, { 512 });

    float peak = 0.0f;
    // The first 99 samples (3 of latency and 96 of fade) still contain dry input that may lie over
    // the ceiling, so the peak is taken after them.
    for (int ch = 0; ch < 2; ++ch)
        for (int k = afterFadeIn; k < out.getNumSamples(); ++k)
            peak = std::max (peak, std::abs (out.getSample (ch, k)));
    EXPECT_LE ((double) peak, publishedCeiling);
    EXPECT_EQ (peak, publishedFloatCeiling) << "the clipper should reach the ceiling here";
}

// With static parameters the host's cutting of the stream and the prepared size change nothing,
// down to the bit; a host that prepares with 0 or a negative size gets chunks of one sample.
TEST_F (SignalPath, OutputIsTheSameForAnyHostBlockAndPreparedSize)
{
    auto configure = [] (Rig& p) { set (p, ids::drive, 12.0f); set (p, ids::trim, 3.0f); set (p, ids::flavor, 0.0f); };
    const auto layout = juce::AudioChannelSet::create5point1();
    const auto input = noise (layout.size(), 6000, 0.8, 7);

    auto reference = makeRig (layout, 48000.0, 512, configure);
    const auto expected = rendered<double> (*reference, input, { 512 });

    struct Case { int prepared; std::vector<int> blocks; };
    // Host block and prepared size vary independently: with 64 prepared, a block of 200 becomes
    // chunks of 64, 64, 64 and 8, while a prepared 0 or -7 is raised to 1, as the check below
    // expects.
    const Case cases[] { { 64, { 37, 64, 200 } }, { 1, { 5 } }, { 4096, { 4096, 3 } }, { 0, { 512 } }, { -7, { 100 } }, { 300, { 1000 } } };
    for (const auto& c : cases)
    {
        auto p = makeRig (layout, 48000.0, c.prepared, configure);
        EXPECT_EQ (p->path.getPreparedBlockSize(), juce::jmax (1, c.prepared));
        const auto got = rendered<double> (*p, input, c.blocks);
        for (int ch = 0; ch < layout.size(); ++ch)
            ASSERT_EQ (firstDifference (got, expected, ch), -1) << "prepared " << c.prepared << " channel " << ch;
    }
}

TEST_F (SignalPath, WhileDriveGlidesSubBlocksFollowAGridAcrossChunks)
{
    // The path calls the tap at the start of each sub-block. Offsets count from the start of the
    // host block, not of the chunk, so the second chunk's first entry is at 300.
    struct Recorder : q85p::SignalPath::SubBlockTap
    {
        std::vector<std::pair<int, int>> blocks;
        void subBlockStarted (int offset, int length) noexcept override { blocks.emplace_back (offset, length); }
    };

    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 300);
    // 32 samples are one full grid step, so the phase is back at 0 and the expected grid can be
    // counted from sample 0 of the next block.
    auto warmUp = noise (2, 32, 0.1);
    render (*p, warmUp, { 32 });
    ASSERT_EQ (p->path.getGainSmoother().getPhase(), 0);

    Recorder recorder;
    p->path.setSubBlockTap (&recorder);
    set (*p, ids::drive, 18.0f);
    auto audio = noise (2, 1000, 0.1);
    render (*p, audio, { 1000 });
    p->path.setSubBlockTap (nullptr);

    // Chunks of 300, 300, 300 and 100; sub-blocks end on every multiple of 32 and at chunk ends.
    std::vector<std::pair<int, int>> expected;
    // The grid runs on over chunk borders: at 600 the next multiple of 32 is 608, so the third
    // chunk opens with 8 samples after the second closed with 24.
    for (int chunk = 0; chunk < 1000; chunk += 300)
        for (int s = chunk; s < juce::jmin (1000, chunk + 300);)
        {
            const int end = std::min ({ (s / 32 + 1) * 32, chunk + 300, 1000 });
            expected.emplace_back (s, end - s);
            s = end;
        }
    EXPECT_EQ (recorder.blocks, expected);

    // The example in words: nine 32s and a 12, then the second chunk starts with a 20.
    ASSERT_GE (recorder.blocks.size(), 11u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (recorder.blocks[(size_t) i].second, 32);
    EXPECT_EQ (recorder.blocks[9], std::make_pair (288, 12));
    EXPECT_EQ (recorder.blocks[10], std::make_pair (300, 20));
    // The phase outlives the process call: 1000 % 32 leaves 8, so the next block starts 24 samples
    // short of a grid line.
    EXPECT_EQ (p->path.getGainSmoother().getPhase(), 1000 % 32);
}

// With no glide, chunks are not split. The fade-in started by the prepare is still running in the
// first chunk, yet that chunk stays whole at 300 samples.
TEST_F (SignalPath, ASettledParameterSetRunsWholeChunks)
{
    struct Counter : q85p::SignalPath::SubBlockTap
    {
        std::vector<int> lengths;
        void subBlockStarted (int, int length) noexcept override { lengths.push_back (length); }
    } counter;

    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 300);
    p->path.setSubBlockTap (&counter);
    auto audio = noise (2, 1000, 0.1);
    render (*p, audio, { 1000 });
    EXPECT_EQ (counter.lengths, (std::vector<int> { 300, 300, 300, 100 }));
    p->path.setSubBlockTap (nullptr);
}

TEST_F (SignalPath, BypassSettlesOnTheInputDelayedByThreeSamplesAfter30ms)
{
    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 480, [] (Rig& q) { set (q, ids::drive, 12.0f); });
    const auto input = noise (2, 48000, 0.9, 3);
    const auto expected = delayed (input, latency);

    std::vector<double> publishTimes;
    // The callback runs before its block, so entry n holds the publish time that block n - 1 left.
    // The clock moves 10 ms per block, matching 480 samples, so each new publication has a new
    // time.
    const auto out = rendered<double> (*p, input, { 480 }, [&] (int block, int) {
        clock.advanceMilliseconds (10.0);
        publishTimes.push_back (p->path.readouts.publishTime.load());
        if (block == 20)
            set (*p, ids::bypass, 1.0f);
    });

    // 9600 + 1440 = 11040, the start of block 23. A difference at 1000 samples into the fade shows
    // that BYPASS does not jump.
    const int bypassAt = 20 * 480, settledAt = bypassAt + 1440;   // 30 ms at 48 kHz
    EXPECT_NE (out.getSample (0, bypassAt + 1000), expected.getSample (0, bypassAt + 1000)) << "still fading";
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (firstDifference (out, expected, ch, settledAt), -1) << ch;
    EXPECT_TRUE (p->path.isBypassSettled());

    // The readouts went on while the path ran, and stopped once BYPASS settled.
    EXPECT_NE (publishTimes[10], publishTimes[11]);
    EXPECT_EQ (publishTimes[30], publishTimes.back());
}

// BYPASS set before the prepare leaves nothing to fade, so the comparison starts at sample 0.
// Noise of 1.5 with 18 dB of DRIVE would show at once if a trace of the clipper or the ceiling
// reached the output.
TEST_F (SignalPath, BypassOnFromThePrepareIsTheDelayedInputFromTheFirstSample)
{
    for (const auto& layout : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create7point1point4() })
    {
        auto p = makeRig (layout, 44100.0, 512, [] (Rig& q) { set (q, ids::bypass, 1.0f); set (q, ids::drive, 18.0f); });
        const auto input = noise (layout.size(), 3000, 1.5, 5);
        const auto out = rendered<double> (*p, input, { 512, 77 });
        const auto expected = delayed (input, latency);
        for (int ch = 0; ch < layout.size(); ++ch)
            ASSERT_EQ (firstDifference (out, expected, ch), -1) << layout.getDescription() << " " << ch;
    }
}

TEST_F (SignalPath, BypassReturnsToTheProcessedSignal)
{
    auto configure = [] (Rig& q) { set (q, ids::drive, 6.0f); };
    auto a = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 480, configure);
    auto reference = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 480, configure);
    const auto input = noise (2, 48000, 0.5, 9);

    // BYPASS is on from sample 4800 to 9600, longer than the 1440-sample fade, so the path gets
    // fully dry before it turns back. The return ends near 11040, and the comparison starts at
    // 14400.
    const auto out = rendered<double> (*a, input, { 480 }, [&] (int block, int) {
        if (block == 10) set (*a, ids::bypass, 1.0f);
        if (block == 20) set (*a, ids::bypass, 0.0f);
    });
    const auto expected = rendered<double> (*reference, input, { 480 });

    // Back on the wet side after 30 ms of fade. The clipper restarted when it left the dry
    // state; its stabiliser is quiet for this level, so the outputs meet again.
    EXPECT_EQ (a->path.getMixPosition(), 1.0);
    const int k = 30 * 480;
    for (int i = k; i < k + 100; ++i)
        ASSERT_NEAR (out.getSample (0, i), expected.getSample (0, i), 1.0e-9) << i;
}

// A FLAVOR change fades to dry, switches the flavour while the output is fully dry, and fades back.
TEST_F (SignalPath, AFlavorChangeSwitchesOnlyWhileFullyDry)
{
    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 32, [] (Rig& q) { set (q, ids::flavor, 1.0f); });
    auto audio = noise (2, 32 * 200, 0.5);
    std::vector<std::pair<double, int>> afterBlock;   // U and the clipper's flavour
    render (*p, audio, { 32 }, [&] (int block, int) {
        // Before block n the getters show the state after block n - 1, so entry i of the vector
        // belongs to block i.
        if (block > 0)
            afterBlock.emplace_back (p->path.getMixPosition(), p->path.getClipper().getFlavor());
        if (block == 5)
            set (*p, ids::flavor, 2.0f);
    });

    size_t switched = 0;
    // Finds the first block that ended on another flavour; the size check ends the search if none
    // did, and the asserts below then stop the test before switched - 1 is used as an index.
    while (switched < afterBlock.size() && afterBlock[switched].second == 1)
        ++switched;
    ASSERT_LT (switched, afterBlock.size());
    ASSERT_GT (switched, 5u);
    EXPECT_EQ (afterBlock[switched - 1].first, 0.0) << "the flavour changed while the output was not fully dry";
    // The change is set before block 5. The 1440 samples take 45 blocks and the switch one more,
    // so entry 51 is the first with flavour 2 and entry 50 must show a mix of 0.
    EXPECT_EQ (switched - 5, 1440u / 32u + 1u) << "30 ms down to dry";
    for (size_t i = 5; i + 1 < switched; ++i)
        ASSERT_LE (afterBlock[i + 1].first, afterBlock[i].first);
    for (size_t i = switched; i + 1 < afterBlock.size(); ++i)
        ASSERT_GE (afterBlock[i + 1].first, afterBlock[i].first);
    EXPECT_EQ (afterBlock.back(), std::make_pair (1.0, 2));
}

TEST_F (SignalPath, ASnapWaitsWhileBypassFadesOut)
{
    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 64);
    auto audio = noise (2, 64 * 60, 0.3);
    // BYPASS starts to fall at sample 320 and is down at 1760, in the middle of block 27. The
    // checks stop at block 26, so they all lie inside the fall.
    render (*p, audio, { 64 }, [&] (int block, int) {
        if (block == 5) set (*p, ids::bypass, 1.0f);
        if (block == 7) { set (*p, ids::drive, 10.0f); p->path.requestRampSnap(); }
        if (block > 8 && block < 27)
            ASSERT_TRUE (p->path.getGainSmoother().hasSnapRequest()) << block;   // U falls for 1440 samples
    });
    EXPECT_FALSE (p->path.getGainSmoother().hasSnapRequest());
    EXPECT_EQ (p->path.getGainSmoother().currentValue (0), 10.0f);
}

// The LFE channel bypasses the clipper and the ceiling: it is the input delayed like the
// rest, times min(1, DRIVE gain x TRIM gain).
TEST_F (SignalPath, TheLfeIsTheDelayedInputTimesTheLimitedGain)
{
    // The pairs lie on both sides of the limit: 12 against 3 would raise the LFE by about 9 dB and
    // is held at 1, while 3 against 12 lowers it by about 9 dB.
    struct Case { float drive, trim; };
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 6.0f, 6.0f }, Case { 12.0f, 3.0f }, Case { 3.0f, 12.0f }, Case { 0.0f, 10.0f } })
    {
        auto p = makeRig (juce::AudioChannelSet::create5point1(), 48000.0, 512,
                                [&] (Rig& q) { set (q, ids::drive, c.drive); set (q, ids::trim, c.trim); });
        auto input = noise (6, 4000, 0.5, 11);
        for (int k = 0; k < 4000; ++k)
            input.setSample (3, k, 1.5 * input.getSample (3, k));   // well above the ceiling
        const auto out = rendered<double> (*p, input, { 512, 300 });

        // The gain is worked out from the values the path received, because set snaps a parameter
        // to its legal range first.
        const float driveDb = p->path.raw.drive.load(), trimDb = p->path.raw.trim.load();
        const double g = q85p::limitLfeGain ((float) q85p::driveToGain (driveDb), q85p::trimToGain (trimDb));
        for (int k = afterFadeIn; k < 4000; ++k)
            ASSERT_NEAR (out.getSample (3, k), input.getSample (3, k - latency) * g, 1.0e-12) << c.drive << "/" << c.trim << " k " << k;

        if (g == 1.0)
            EXPECT_EQ (firstDifference (out, delayed (input, latency), 3, afterFadeIn), -1) << "untouched at " << c.drive << "/" << c.trim;
    }
}

// A second LFE channel must not shift the clipper's channels: every LFE channel stays out of
// the clipper and the ceiling, every main channel goes through them.
TEST_F (SignalPath, BothLfeChannelsOfASixteenChannelLayoutBypassTheClipper)
{
    const auto layout = sixteenWithTwoLfe();
    auto p = makeRig (layout, 48000.0, 256, [] (Rig& q) { set (q, ids::drive, 12.0f); });

    const auto& roles = p->path.getChannelRoles();
    const int lfe = layout.getChannelIndexForType (juce::AudioChannelSet::LFE);
    const int lfe2 = layout.getChannelIndexForType (juce::AudioChannelSet::LFE2);
    EXPECT_EQ (roles.lfeChannels, (std::vector<int> { lfe, lfe2 }));
    EXPECT_EQ (roles.mainCount, 14);
    EXPECT_EQ (p->path.getClipper().getChannelCount(), 14);
    EXPECT_EQ (p->path.getFirstLfeChannel(), 3);
    EXPECT_TRUE (p->path.getLayoutFlags().hasHeight);
    EXPECT_TRUE (p->path.getLayoutFlags().moreThanFourChannels);

    const auto input = noise (16, 3000, 0.9, 13);
    const auto out = rendered<double> (*p, input, { 256 });
    // DRIVE alone gives an LFE gain above 1, which is held at 1, so both LFE channels must equal
    // the delayed input exactly.
    const auto expected = delayed (input, latency);
    EXPECT_EQ (firstDifference (out, expected, lfe, afterFadeIn), -1);
    EXPECT_EQ (firstDifference (out, expected, lfe2, afterFadeIn), -1);

    for (int ch : roles.mainChannels)
    {
        double peak = 0.0;
        for (int k = 0; k < 3000; ++k)
            peak = std::max (peak, std::abs (out.getSample (ch, k)));
        EXPECT_LE (peak, 0.9988493699365052) << ch;
        EXPECT_GT (peak, 0.9) << "channel " << ch << " was clipped with DRIVE";
    }
}

// Non-finite input becomes 0 before anything sees it: the output is bit for bit what zeros
// would have given, now and in every later block.
TEST_F (SignalPath, NonFiniteInputIsSilenceAndNeverReachesAFilter)
{
    const auto layout = juce::AudioChannelSet::create5point1();
    auto configure = [] (Rig& q) { set (q, ids::drive, 9.0f); };
    auto a = makeRig (layout, 48000.0, 256, configure);
    auto b = makeRig (layout, 48000.0, 256, configure);

    auto dirty = noise (6, 4000, 0.7, 17);
    auto clean = dirty;
    const double bad[] { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity() };
    // Channel and kind both follow i, so channels 0 and 3 get NaN, 1 and 4 plus infinity, 2 and 5
    // minus infinity. The last bad sample is at 2283, which leaves over 1700 samples to show any
    // lasting damage.
    for (int i = 0; i < 60; ++i)
    {
        const int ch = i % 6, k = 100 + i * 37;
        dirty.setSample (ch, k, bad[i % 3]);
        clean.setSample (ch, k, 0.0);
    }

    const auto fromDirty = rendered<double> (*a, dirty, { 256, 13 });
    const auto fromClean = rendered<double> (*b, clean, { 256, 13 });
    for (int ch = 0; ch < 6; ++ch)
        ASSERT_EQ (firstDifference (fromDirty, fromClean, ch), -1) << ch;

    // The float entry too.
    auto c = makeRig (layout, 48000.0, 256, configure);
    const auto fromDirtyFloat = rendered<float> (*c, dirty, { 256, 13 });
    // Each pass compares with a newly made rig, since a rig that has rendered carries its state
    // into the next render.
    for (int ch = 0; ch < 6; ++ch)
        ASSERT_EQ (firstDifference (fromDirtyFloat, rendered<float> (*makeRig (layout, 48000.0, 256, configure), clean, { 256, 13 }), ch), -1);
}

// A huge finite sample must not push any state to infinity, and the path comes back.
TEST_F (SignalPath, HugeFiniteSamplesKeepEveryStateFinite)
{
    auto configure = [] (Rig& q) { set (q, ids::drive, 6.0f); };
    auto p = makeRig (juce::AudioChannelSet::create5point1(), 48000.0, 256, configure);
    auto reference = makeRig (juce::AudioChannelSet::create5point1(), 48000.0, 256, configure);

    const int length = 48000 * 3;
    auto input = noise (6, length, 0.3, 19);
    auto hugeInput = input;
    // The samples are finite, so a test for NaN or infinity lets them through, but squaring
    // 1.0e300 already overflows a double.
    for (int ch = 0; ch < 6; ++ch)
        for (int k = 1000; k < 1010; ++k)
            hugeInput.setSample (ch, k, (k % 2 ? 1.0e300 : -1.0e300));

    const auto out = rendered<double> (*p, hugeInput, { 256 });
    const auto expected = rendered<double> (*reference, input, { 256 });
    EXPECT_TRUE (allFinite (out));

    // The internal state is read directly, because a finite output does not prove that the state
    // behind it is still finite.
    for (int i = 0; i < p->path.getClipper().getChannelCount(); ++i)
    {
        const auto& s = p->path.getClipper().getChannel (i);
        for (double v : { s.position, s.velocity, s.overTerm, s.envelope, s.postY1, s.preY1 })
            EXPECT_TRUE (std::isfinite (v)) << "clipper channel " << i;
    }
    EXPECT_TRUE (std::isfinite (p->path.readouts.truePeak.load()));
    EXPECT_TRUE (std::isfinite (p->path.meters.shortTermInput()));

    // The LFE channel holds no state beyond its delay: it is back at once.
    EXPECT_EQ (firstDifference (out, expected, 3, 1010 + latency), -1);

    // The main channels recover once the clipper's stabiliser has let go.
    const int lastSecond = length - 48000;
    for (int ch : { 0, 1, 2, 4, 5 })
        EXPECT_EQ (firstDifference (out, expected, ch, lastSecond), -1) << ch;
}

TEST_F (SignalPath, AnUnusableSampleRateFallsBackAndKeepsTheOutputFinite)
{
    // NaN fails every ordered comparison and infinity is greater than 0, so a plain test for rate
    // <= 0 would let both through. The Rig hands the rate over in the prepare and again in each
    // block's context.
    for (double rate : { std::numeric_limits<double>::quiet_NaN(), 0.0, -48000.0, std::numeric_limits<double>::infinity() })
    {
        auto p = makeRig (juce::AudioChannelSet::create5point1(), rate, 512, [] (Rig& q) { set (q, ids::drive, 12.0f); });
        EXPECT_EQ (p->path.getProcessRate(), 44100.0) << rate;
        // 2 ms at 44.1 kHz are 88.2 samples, cut to 88, so the length comes from the fallback rate
        // and not from the one given.
        EXPECT_EQ (p->path.getFadeLength(), 88) << rate;
        EXPECT_EQ (p->path.getGainSmoother().getRampLength(), 220) << rate;

        auto audio = noise (6, 5000, 0.9);
        render (*p, audio, { 512 }, [&] (int block, int) { if (block == 3) set (*p, ids::trim, 6.0f); });
        EXPECT_TRUE (allFinite (audio)) << rate;
    }
}

#if defined(__SSE__)
TEST_F (SignalPath, FlushToZeroIsRestoredAfterEveryBlock)
{
    auto p = makeRig();
    const auto before = _mm_getcsr();
    // Bits 0x8000 and 0x0040 are flush-to-zero and denormals-are-zero. Both must be off
    // beforehand, or a path that left them on would go unnoticed.
    ASSERT_EQ (before & 0x8040u, 0u);
    auto audio = noise (2, 1000, 0.5);
    render (*p, audio, { 300 });
    render (*p, audio, { 300 }, [&] (int block, int) { if (block == 1) set (*p, ids::drive, 10.0f); });
    EXPECT_EQ (_mm_getcsr(), before);
}
#endif

TEST_F (SignalPath, NothingHappensWithoutSamplesOrBeforeThePrepare)
{
    Rig unprepared (juce::AudioChannelSet::stereo(), 48000.0);
    auto audio = noise (2, 256, 0.5);
    const auto copy = audio;
    unprepared.process (audio);
    EXPECT_EQ (firstDifference (audio, copy, 0), -1);

    auto p = makeRig();
    juce::AudioBuffer<double> empty (2, 0);
    p->process (empty);
    EXPECT_TRUE (p->path.isFadeActive()) << "not even the fade moved";
}

// MATCH captures the loudness difference when it is switched on; with BYPASS the dry side is
// then lowered to the processed side's loudness.
TEST_F (SignalPath, MatchLevelsTheDrySideToTheProcessedSide)
{
    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 480, [] (Rig& q) { set (q, ids::trim, 6.0f); });

    set (*p, ids::match, 1.0f);
    EXPECT_EQ (p->path.raw.match.load(), 0.0f) << "no loudness yet: the press fails";
    EXPECT_EQ (p->path.meters.match.invalid.exchange (0), 1);
    // The Rig still holds 1 for MATCH although the press failed; without going back to 0 the next
    // press would be no change and would not be delivered.
    set (*p, ids::match, 0.0f);

    // Four seconds are enough to fill the 3 s short-term loudness window; until then the meters
    // report -100.
    auto warm = sine (2, 48000 * 4, 0.1, 997.0 / 48000.0);
    render (*p, warm, { 480 });
    const float in = p->path.meters.shortTermInput(), out = p->path.meters.shortTermOutput();
    ASSERT_GT (in, -100.0f);
    ASSERT_NEAR (in - out, 6.0f, 0.1f);

    set (*p, ids::match, 1.0f);
    EXPECT_EQ (p->path.raw.match.load(), 1.0f);
    const float dry = p->path.meters.match.dryDb.load();
    // The captured difference is softly limited to 18 dB: for 6 dB it gives 18 * tanh (-6 / 18),
    // about -5.79 dB, so the dry side is lowered a little less than the full difference.
    EXPECT_NEAR (dry, 18.0f * std::tanh (-(in - out) / 18.0f), 1.0e-4f);
    EXPECT_EQ (p->path.meters.match.wetDb.load(), 0.0f);
    EXPECT_FLOAT_EQ (p->path.meters.match.capturedDifference.load(), in - out);

    set (*p, ids::bypass, 1.0f);
    const auto input = sine (2, 9600, 0.1, 997.0 / 48000.0);
    const auto rendered2 = rendered<double> (*p, input, { 480 });
    // The power is taken in float, like the stored value; a double power could differ by more than
    // the 1.0e-12 allowed below.
    const double g = std::pow (10.0f, dry * 0.05f);
    for (int k = 4800; k < 9600; ++k)
        ASSERT_NEAR (rendered2.getSample (1, k), input.getSample (1, k - latency) * g, 1.0e-12) << k;

    set (*p, ids::match, 0.0f);
    EXPECT_EQ (p->path.meters.match.dryDb.load(), 0.0f);
    EXPECT_EQ (p->path.raw.match.load(), 0.0f);
}

// While the transport is stopped and the input silent the meters idle; the first sub-block
// with signal restarts them. A meter-reset request restarts them too. MATCH is kept by both.
TEST_F (SignalPath, MetersIdleWhileStoppedAndSilentAndRestartKeepingMatch)
{
    auto p = makeRig (juce::AudioChannelSet::stereo(), 48000.0, 480, [] (Rig& q) { set (q, ids::trim, 6.0f); });
    ScriptedPlayHead head;
    head.setPlaying (true);
    p->context.playHead = &head;

    auto loud = sine (2, 48000 * 4, 0.1, 1000.0 / 48000.0);
    render (*p, loud, { 480 });
    set (*p, ids::match, 1.0f);
    ASSERT_EQ (p->path.raw.match.load(), 1.0f);
    const float dry = p->path.meters.match.dryDb.load();
    ASSERT_LT (dry, -5.0f);

    head.setPlaying (false);
    juce::AudioBuffer<double> quiet (2, 4800);
    quiet.clear();
    // One sample of 5.0e-6, about -106 dB, must still count as silence, so the silence test is a
    // threshold and not a comparison with zero.
    quiet.setSample (0, 100, 5.0e-6);
    render (*p, quiet, { 480 });
    EXPECT_FALSE (p->path.areMetersActive());
    EXPECT_GT (p->path.meters.shortTermInput(), -100.0f) << "idle meters are not reset";

    // 480 samples suffice to restart the meters but are far too few for the 3 s window, so the
    // reading drops to -100.
    auto signal = sine (2, 480, 0.1, 1000.0 / 48000.0);
    render (*p, signal, { 480 });
    EXPECT_TRUE (p->path.areMetersActive());
    EXPECT_EQ (p->path.meters.shortTermInput(), -100.0f) << "restarted: no 3 s of loudness yet";
    EXPECT_EQ (p->path.meters.match.dryDb.load(), dry);

    head.setPlaying (true);
    render (*p, loud, { 480 });
    ASSERT_GT (p->path.meters.shortTermInput(), -100.0f);
    p->path.requestMeterReset();
    render (*p, signal, { 480 });
    EXPECT_EQ (p->path.meters.shortTermInput(), -100.0f);
    EXPECT_EQ (p->path.meters.match.dryDb.load(), dry);
    EXPECT_EQ (p->path.raw.match.load(), 1.0f);
    p->context.playHead = nullptr;
}

// During a TRIM glide the LFE channel follows the same per-sample gains as the main channels,
// without steps, and lands exactly on the new gain.
TEST_F (SignalPath, TheLfeFollowsATrimGlideSmoothly)
{
    auto p = makeRig (juce::AudioChannelSet::create5point1(), 48000.0, 512);
    juce::AudioBuffer<double> input (6, 48000);
    // A constant input makes output / 0.25 the gain itself, whatever the delay, and dividing by a
    // power of two adds no rounding.
    for (int ch = 0; ch < 6; ++ch)
        juce::FloatVectorOperations::fill (input.getWritePointer (ch), 0.25, input.getNumSamples());

    const auto out = rendered<double> (*p, input, { 512 }, [&] (int block, int) { if (block == 2) set (*p, ids::trim, 12.0f); });
    const double final = q85p::trimToGain (p->path.raw.trim.load());
    // Block 2 starts at sample 1024, so 1023 is the last one before the glide, long after the
    // prepare's fade.
    double previous = out.getSample (3, 1023) / 0.25;
    EXPECT_EQ (previous, 1.0);
    for (int k = 1024; k < 48000; ++k)
    {
        // Falling without a rise, and by less than 0.001 per sample, rules out steps at sub-block
        // or chunk borders.
        const double g = out.getSample (3, k) / 0.25;
        ASSERT_LE (g, previous) << k;
        ASSERT_LT (previous - g, 1.0e-3) << k;
        previous = g;
    }
    EXPECT_EQ (out.getSample (3, 47999), 0.25 * final);
    EXPECT_LT (out.getSample (3, 1024 + 1000), 0.25) << "the glide started";
}
