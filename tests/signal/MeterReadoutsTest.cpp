/*
 * Feeds SignalMeters and publishReadouts a synthetic 5.1 signal and checks what a reader of
 * MeterReadouts then sees. PublishingRig owns the meters, the readouts and the signal; each
 * publishNext call views the next stretch of the signal, makes up clip statistics for it and
 * publishes both under a time in milliseconds given by the caller. The single-threaded tests check
 * values, the staleness limit and the floors. The last test publishes on one thread while two
 * others read readouts and meters and store MATCH values, with faults counted in an atomic that is
 * asserted after the joins.
 */
#include "MeterTestSignals.h"

#include "signal/MeterReadouts.h"
#include "signal/StabilizingClipper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace q85p;
using namespace metertest;

namespace
{
    // Gives each channel the same share and keeps the totals consistent with it. With 480 host
    // samples, 5 channels and a share of 0.1, blockLength is 3840, each channel counts 384,
    // overCount is 1920 and counted is 19200. The cast drops fractions, so 64 samples give 51, not
    // 51.2. At least one channel is needed, because the first count is read back.
    ClipStats clippingStats (int hostSamples, int channels, double peakIn, double overShare)
    {
        ClipStats stats;
        stats.blockLength = hostSamples * 8;
        stats.peakIn = peakIn;
        stats.ceiling = 0.97724;
        stats.channelOverCounts.assign ((size_t) channels, (std::int64_t) (overShare * stats.blockLength));
        stats.overCount = stats.channelOverCounts[0] * channels;
        stats.counted = (std::int64_t) stats.blockLength * channels;
        return stats;
    }

    /** Publishes a 5.1 tone block by block, as the audio thread does. */
    struct PublishingRig
    {
        SignalMeters meters;
        MeterReadouts readouts;
        Signal signal = makeSignal (6);
        size_t position = 0;

        PublishingRig()
        {
            prepareLayout (meters, 48000.0, juce::AudioChannelSet::create5point1());
            // This gives the six empty channels their length of 96000 samples, so it must come
            // before the overlay, which fills just the length it finds.
            appendSine (signal, 48000.0, 2.0, 1000.0, -12.0, { 0, 1, 2, 4, 5 });
            overlaySine (signal, 48000.0, 40.0, -6.0, { 3 });
        }

        double publishNext (int n, double time)
        {
            // Starts over when a whole block no longer fits. Both tones complete whole cycles in
            // the two seconds, 2000 and 80, so with block sizes that divide 96000 the jump back
            // leaves no step in the waveform.
            if (position + (size_t) n > signal[0].size())
                position = 0;
            double* channels[6];
            for (size_t c = 0; c < 6; ++c)
                channels[c] = signal[c].data() + position;
            juce::AudioBuffer<double> view (channels, 6, n);
            position += (size_t) n;
            return publishReadouts (meters, clippingStats (n, 5, 1.2, 0.1), view, n, time, readouts);
        }
    };
}

TEST (MeterReadouts, PublishWritesEveryFieldThenTheTime)
{
    PublishingRig rig;
    // The return value is the time of the previous publish, NaN before there was one.
    EXPECT_TRUE (std::isnan (rig.publishNext (480, 1000.0)));
    EXPECT_EQ (rig.publishNext (480, 1010.0), 1000.0);

    auto v = rig.readouts.read();
    EXPECT_EQ (v.publishTime, 1010.0);
    EXPECT_NEAR (v.peakIn, 20.0 * std::log10 (1.2), 1.0e-4);
    EXPECT_NEAR (v.clipDepth, 20.0 * std::log10 (1.2 / 0.97724), 1.0e-4);
    EXPECT_GT (v.dialLevel, readoutFloorDb);
    EXPECT_GT (v.dialDepth, 0.0f);
    EXPECT_GT (v.clipPercent, 0.0f);
    EXPECT_LT (v.clipPercent, 10.0f);
    EXPECT_NEAR (v.truePeak, -12.0, 0.05);
    EXPECT_NEAR (v.truePeakMax, -12.0, 0.05);
    EXPECT_NEAR (v.lfePeak, -6.0, 0.05);
    EXPECT_EQ (v.integratedLoudness, -100.0f);   // not 400 ms yet
    EXPECT_EQ (v.loudnessRange, 0.0f);
    EXPECT_FALSE (v.alarmsArmed);
    EXPECT_GT (v.clipBalanceFront, 0.0f);
    EXPECT_GT (v.clipBalanceSurround, 0.0f);
    EXPECT_EQ (v.clipBalanceHeight, 0.0f);

    // Forty more blocks of 10 ms bring the total to 420 ms, just past the 400 ms that the
    // integrated loudness needs.
    for (int i = 0; i < 40; ++i)
        rig.publishNext (480, 1020.0 + 10.0 * i);
    v = rig.readouts.read();
    EXPECT_TRUE (v.alarmsArmed);
    EXPECT_GT (v.integratedLoudness, -20.0f);
    // A share of 10 percent is approached with a time constant of 0.5 s: after 0.42 s the smoothed
    // value is 10 * (1 - 0.432), about 5.7.
    EXPECT_NEAR (v.clipPercent, 10.0 * (1.0 - std::exp (-0.42 / 0.5)), 0.1);
}

TEST (MeterReadouts, StaleAfterAQuarterSecondOrBeforeAnyPublish)
{
    MeterReadouts readouts;
    EXPECT_TRUE (readouts.isStale (0.0));
    EXPECT_TRUE (std::isnan (readouts.read().publishTime));

    readouts.publishTime = 1000.0;
    struct Case { double now; bool stale; };
    // The limit itself counts as stale: an age of 249.9 ms passes and 250 ms does not. A NaN clock
    // reading has to come out stale too.
    for (const auto& c : { Case { 900.0, false },   // a host rendering ahead publishes future times
                           Case { 1000.0, false }, Case { 1249.9, false }, Case { 1250.0, true },
                           Case { 5000.0, true }, Case { std::numeric_limits<double>::quiet_NaN(), true } })
        EXPECT_EQ (readouts.isStale (c.now), c.stale) << c.now;
}

TEST (MeterReadouts, SilenceEverywhereReadsTheFloors)
{
    SignalMeters meters;
    prepareLayout (meters, 48000.0, juce::AudioChannelSet::create5point1());
    MeterReadouts readouts;
    juce::AudioBuffer<double> silence (6, 512);
    silence.clear();
    ClipStats idle;
    idle.blockLength = 512 * 8;
    idle.ceiling = 0.97724;
    idle.channelOverCounts.assign (5, 0);
    // A hundred blocks of 512 samples last more than a second, so the loudness sits at its floor
    // because of the silence and not because 400 ms have yet to pass.
    for (int i = 0; i < 100; ++i)
        publishReadouts (meters, idle, silence, 512, i * 10.0, readouts);
    const auto v = readouts.read();
    EXPECT_EQ (v.integratedLoudness, -100.0f);
    EXPECT_EQ (v.loudnessRange, 0.0f);
    EXPECT_FALSE (v.alarmsArmed);
    EXPECT_EQ (v.peakIn, -140.0f);
    EXPECT_EQ (v.truePeak, -140.0f);
    EXPECT_EQ (v.truePeakMax, -140.0f);
    EXPECT_EQ (v.lfePeak, -140.0f);
    EXPECT_EQ (v.clipDepth, 0.0f);
    EXPECT_EQ (v.clipPercent, 0.0f);
}

// Run under ThreadSanitizer by the CI stage that selects "Concurrent" tests.
TEST (MeterReadoutsConcurrent, ReaderPollsWhileTheAudioThreadPublishes)
{
    PublishingRig rig;
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> faults { 0 };

    std::thread editor ([&]
    {
        double lastTime = -1.0;
        while (! done.load())
        {
            const auto v = rig.readouts.read();
            for (float x : { v.peakIn, v.clipDepth, v.dialLevel, v.dialDepth, v.clipPercent, v.truePeak,
                             v.truePeakMax, v.integratedLoudness, v.loudnessRange, v.lfePeak,
                             v.clipBalanceFront, v.clipBalanceSurround, v.clipBalanceHeight })
                if (! std::isfinite (x) || x < -140.0f || x > 100.0f)
                    faults.fetch_add (1);
            // A NaN time compares false here, so reads before the first publish raise no fault.
            if (v.publishTime < lastTime)
                faults.fetch_add (1);   // the writer's times only grow
            // NaN is kept out of lastTime, since comparisons with it would be false and hide a
            // time that went backwards.
            if (std::isfinite (v.publishTime))
                lastTime = v.publishTime;
            (void) rig.readouts.isStale (lastTime + 100.0);
            // The MATCH difference and DRIFT read the short-term values from this thread too.
            const float difference = rig.meters.loudnessDifference();
            if (! std::isnan (difference) && std::abs (difference) > 200.0f)
                faults.fetch_add (1);
            (void) rig.meters.drift();
            // So may the loudness and CLIP BAL getters.
            if (! (rig.meters.integratedLoudness() >= -100.0f) || ! (rig.meters.loudnessRange() >= 0.0f)
                || ! (rig.meters.clipBalancePercent (clipBalanceSurround) >= 0.0f))
                faults.fetch_add (1);
            reads.fetch_add (1);
        }
    });

    std::thread parameters ([&]
    {
        // MATCH presses on a host control thread.
        for (int i = 0; ! done.load(); ++i)
        {
            const float m = rig.meters.loudnessDifference();
            rig.meters.match.capturedDifference.store (std::isfinite (m) ? m : 0.0f, std::memory_order_relaxed);
            rig.meters.match.wetDb.store (-0.01f * (float) (i % 100), std::memory_order_relaxed);
            std::this_thread::yield();
        }
    });

    for (int block = 0; block < 3000; ++block)
    {
        (void) rig.meters.match.wetDb.load (std::memory_order_relaxed);   // the audio thread's MATCH gain
        rig.publishNext (64, 1000.0 + block * (64.0 / 48.0));
    }
    // Holds the end back until the reader has made 100 passes, so a slow thread start cannot let
    // the test finish without reads.
    while (reads.load() < 100)
        std::this_thread::yield();
    done = true;
    editor.join();
    parameters.join();

    EXPECT_EQ (faults.load(), 0);
    EXPECT_FALSE (rig.readouts.isStale (1000.0 + 3000 * (64.0 / 48.0)));
}
