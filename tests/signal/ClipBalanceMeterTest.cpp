/*
 * Checks the clip readouts of the meters against values worked out by hand: how a layout splits
 * into Front, Surround and Height, how peak, depth, dial and clip share move over time, and how
 * the LFE peak stays separate. Most tests feed SignalMeters with ClipStats from statsOf, so no
 * clipper runs and the over ratios are known in advance. repeatStats turns a duration into a
 * number of such blocks, since the meters' time moves with the block lengths they receive. The
 * meters must be prepared before that, because their sample rate sets the number of blocks.
 */
#include "MeterTestSignals.h"

#include "signal/ChannelRoles.h"
#include "signal/MeterReadouts.h"
#include "signal/StabilizingClipper.h"

#include <gtest/gtest.h>

using namespace q85p;
using namespace metertest;

namespace
{
    constexpr int F = clipBalanceFront, S = clipBalanceSurround, H = clipBalanceHeight;
    constexpr double W = surroundLoudnessWeight;

    /** What the clipper reports for one block of `hostSamples` host samples per channel. */
    ClipStats statsOf (int hostSamples, double peakIn, double ceiling, std::vector<double> overShares = {})
    {
        // Lengths and over counts use eight steps per host sample: 64 host samples give a block
        // length of 512, and a share of 0.25 is then 128 steps over.
        ClipStats stats;
        stats.blockLength = hostSamples * 8;
        stats.peakIn = peakIn;
        stats.ceiling = ceiling;
        // Each listed channel adds a whole block length to counted, so overCount / counted is the
        // mean share of the channels. Two channels at 0.25 in a 256-step block give 128 / 512 =
        // 0.25.
        for (double share : overShares)
        {
            stats.channelOverCounts.push_back ((std::int64_t) std::lround (share * stats.blockLength));
            stats.overCount += stats.channelOverCounts.back();
            stats.counted += stats.blockLength;
        }
        return stats;
    }

    void repeatStats (SignalMeters& meters, const ClipStats& stats, double seconds)
    {
        // Dividing by 8 gets back to host samples, so the stats need a length above zero. At 48
        // kHz, 0.349 s in blocks of 48 samples makes 349 calls.
        const int blocks = (int) std::lround (seconds * meters.getSampleRate() / (stats.blockLength / 8));
        for (int i = 0; i < blocks; ++i)
            meters.updateClipStats (stats);
    }
}

TEST (ClipBalanceLayouts, RolesGroupsAndWeightsOfCommonLayouts)
{
    // groups and weights hold one entry per main channel, not per bus channel: 5.1 has six
    // channels but five entries, and the fourth entry belongs to bus channel 4 because the LFE at
    // 3 is skipped.
    struct Case
    {
        const char* name;
        juce::AudioChannelSet set;
        std::vector<int> main, lfe, groups;
        std::vector<double> weights;
        bool height;
    };
    const std::vector<Case> cases {
        { "mono", juce::AudioChannelSet::mono(), { 0 }, {}, { F }, { 1 }, false },
        { "stereo", juce::AudioChannelSet::stereo(), { 0, 1 }, {}, { F, F }, { 1, 1 }, false },
        { "5.1", juce::AudioChannelSet::create5point1(), { 0, 1, 2, 4, 5 }, { 3 }, { F, F, F, S, S }, { 1, 1, 1, W, W }, false },
        // Channel order: L R C LFE Lss Rss Ltf Rtf Ltr Rtr Lrs Rrs.
        { "7.1.4", juce::AudioChannelSet::create7point1point4(), { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 }, { 3 },
          { F, F, F, S, S, H, H, H, H, S, S }, { 1, 1, 1, W, W, 1, 1, 1, 1, W, W }, true },
        { "discrete", juce::AudioChannelSet::discreteChannels (4), { 0, 1, 2, 3 }, {}, { F, F, F, F }, { 1, 1, 1, 1 }, false },
    };
    for (const auto& c : cases)
    {
        const auto roles = ChannelRoles::fromChannelSet (c.set);
        EXPECT_EQ (roles.channelCount, c.set.size()) << c.name;
        EXPECT_EQ (roles.mainChannels, c.main) << c.name;
        EXPECT_EQ (roles.lfeChannels, c.lfe) << c.name;
        EXPECT_EQ (roles.mainCount, (int) c.main.size()) << c.name;
        const auto layout = buildClipBalanceGroups (c.set, roles.mainCount);
        EXPECT_EQ (layout.groups, c.groups) << c.name;
        EXPECT_EQ (layout.weights, c.weights) << c.name;
        EXPECT_EQ (hasHeightChannel (c.set), c.height) << c.name;
    }

    // A bus without named channels: everything main, all Front, padded to the main count.
    const auto roles = ChannelRoles::fromChannelCount (3);
    EXPECT_EQ (roles.mainChannels, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE (roles.lfeChannels.empty());
    EXPECT_EQ (buildClipBalanceGroups (juce::AudioChannelSet::disabled(), 3).groups, (std::vector<int> { F, F, F }));
    // A negative count is treated as no channels.
    EXPECT_EQ (ChannelRoles::fromChannelCount (-2).channelCount, 0);
    EXPECT_EQ (clipBalanceGroupOf (juce::AudioChannelSet::LFE2), clipBalanceNone);
    EXPECT_EQ (clipBalanceGroupOf (juce::AudioChannelSet::ambisonicACN1), clipBalanceNone);
}

TEST (ClipStatistics, DepthIsTheOverInDecibels)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    // The ceiling 0.97724 is about -0.2 dB and the peak 1.2 about +1.58 dB, which gives the depth
    // of 1.78 dB.
    meters.updateClipStats (statsOf (64, 1.2, 0.97724, { 0.1, 0.1 }));
    EXPECT_NEAR (meters.getClipDepthHold().value, 1.78, 0.005);
    EXPECT_NEAR (meters.getClipDepthHold().value, 20.0 * std::log10 (1.2 / 0.97724), 1.0e-12);
    EXPECT_EQ (meters.getPeakInHold().value, 1.2);
    // The dial approaches: 60 ms attack for the level, 10 ms for the depth.
    EXPECT_NEAR (meters.getDialLevel().value, 1.2 * (1.0 - std::exp (-64.0 / 2880.0)), 1.0e-9);
    // At 48 kHz, 60 ms is 2880 samples and 10 ms is 480. After one block of 64 from rest the level
    // has covered about 2 % of its way and the depth about 12 %, so the two checks tell the
    // constants apart.
    EXPECT_NEAR (meters.getDialDepth().value, 1.7828 * (1.0 - std::exp (-64.0 / 480.0)), 1.0e-3);

    // Below the ceiling there is no depth.
    meters.reset (false);
    meters.updateClipStats (statsOf (64, 0.9, 0.97724, { 0.0, 0.0 }));
    EXPECT_EQ (meters.getClipDepthHold().value, 0.0);
    EXPECT_EQ (meters.getPeakInHold().value, 0.9);

    // An empty block changes nothing.
    meters.updateClipStats (statsOf (0, 1.5, 0.5));
    // The empty block carries a higher peak, 1.5, so a meter that took it in would no longer read
    // 0.9.
    EXPECT_EQ (meters.getPeakInHold().value, 0.9);
}

TEST (ClipStatistics, PeakInHoldsThenFallsToTheFloor)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    meters.updateClipStats (statsOf (48, 0.8, 0.97724, { 0, 0 }));
    const auto idle = statsOf (48, 0.0, 0.97724, { 0, 0 });

    repeatStats (meters, idle, 0.349);
    EXPECT_EQ (meters.getPeakInHold().value, 0.8);
    repeatStats (meters, idle, 0.301);            // 350 ms hold, then 300 ms of decay
    EXPECT_NEAR (meters.getPeakInHold().value, 0.8 * std::exp (-1.0), 0.8 * 0.02);
    // By now the decay has run for about 6.3 s, or 21 time constants of 300 ms. That puts the
    // value near -184 dB, so the readout shows its floor of -140 dB.
    repeatStats (meters, idle, 6.0);
    EXPECT_EQ (readoutDecibels (meters.getPeakInHold().value), -140.0f);
}

TEST (ClipStatistics, ClipShareFollowsTheOverRatioWithHalfASecond)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    // Both channels are over for 64 of their 256 steps, so the ratio is exactly 0.25 in each block
    // and the checks see only the smoothing: about 0.158 after one time constant of 0.5 s.
    const auto stats = statsOf (32, 1.1, 0.97724, { 0.25, 0.25 });
    repeatStats (meters, stats, 0.5);
    EXPECT_NEAR (meters.getClipShare(), 0.25 * (1.0 - std::exp (-1.0)), 1.0e-3);
    repeatStats (meters, stats, 5.0);
    EXPECT_NEAR (meters.getClipShare(), 0.25, 1.0e-4);
}

TEST (ClipStatistics, ClipBalanceOfSurroundLayouts)
{
    struct Case
    {
        juce::AudioChannelSet set;
        std::vector<double> overShares;   // by clipper channel (non-LFE channels in order)
        double front, surround, height;
    };
    // A group's percentage is the mean over its own channels. In 7.1.4 the Height entries 5 to 8
    // give (0.2 + 0.2 + 0.4 + 0.4) / 4 = 30 %, and Surround, entries 3, 4, 9 and 10, gives 0.1 / 4
    // = 2.5 %.
    const std::vector<Case> cases {
        { juce::AudioChannelSet::create5point1(), { 0.5, 0.5, 0.0, 1.0, 0.0 }, 100.0 / 3.0, 50.0, 0.0 },
        { juce::AudioChannelSet::create7point1point4(), { 0, 0, 0, 0, 0, 0.2, 0.2, 0.4, 0.4, 0.1, 0 }, 0.0, 2.5, 30.0 },
        { juce::AudioChannelSet::stereo(), { 0.3, 0.1 }, 20.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SignalMeters meters;
        prepareLayout (meters, 48000.0, c.set);
        // 125 host samples are 1000 steps, so shares in tenths become whole counts without
        // rounding. The 8 s let the smoothing settle to within the tolerance of 0.01.
        repeatStats (meters, statsOf (125, 1.1, 0.97724, c.overShares), 8.0);
        EXPECT_NEAR (meters.clipBalancePercent (clipBalanceFront), c.front, 0.01) << c.set.getDescription();
        EXPECT_NEAR (meters.clipBalancePercent (clipBalanceSurround), c.surround, 0.01) << c.set.getDescription();
        EXPECT_NEAR (meters.clipBalancePercent (clipBalanceHeight), c.height, 0.01) << c.set.getDescription();
        EXPECT_EQ (meters.clipBalancePercent (clipBalanceNone), 0.0f);
    }

    // Fewer per-channel counts than groups: only the reported channels count.
    SignalMeters meters;
    prepareLayout (meters, 48000.0, juce::AudioChannelSet::create5point1());
    repeatStats (meters, statsOf (125, 1.1, 0.97724, { 0.6 }), 8.0);
    // Front has three channels here, but the two without a count are left out of the divisor: the
    // result is 60 %, not 60 / 3 = 20 %.
    EXPECT_NEAR (meters.clipBalancePercent (clipBalanceFront), 60.0, 0.01);
    EXPECT_NEAR (meters.clipBalancePercent (clipBalanceSurround), 0.0, 0.01);
}

TEST (ClipStatistics, LfePeakIsTheLargestSinceTheLastReset)
{
    SignalMeters meters;
    prepareLayout (meters, 48000.0, juce::AudioChannelSet::create5point1());
    auto s = makeSignal (6);
    // 0.8 is about -1.9 dB, louder than the main channels at -3 dB, so an LFE that leaked into the
    // true peak would raise that reading.
    appendSine (s, 48000.0, 0.1, 50.0, 20.0 * std::log10 (0.8), { 3 });
    appendSine (s, 48000.0, 0.1, 1000.0, -3.0, { 0, 1, 2, 4, 5 });
    // A full second of quieter LFE follows the loud part, so a peak that decayed instead of
    // holding its maximum would have dropped.
    appendSine (s, 48000.0, 1.0, 50.0, -30.0, { 3 });
    feed (meters, s, 256);
    EXPECT_NEAR (meters.getLfePeak(), 0.8, 1.0e-3);
    // The LFE stays out of the true peak, and the main channels out of the LFE peak.
    EXPECT_NEAR (20.0 * std::log10 (meters.getTruePeakMax()), -3.0, 0.05);

    juce::AudioBuffer<double> cleared (6, 64);
    cleared.clear();
    meters.reset (false);
    meters.measureOutput (cleared, 64);
    EXPECT_EQ (meters.getLfePeak(), 0.0);
}
