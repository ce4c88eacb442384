/*
 * Checks the gain a ramp applies sample by sample and the decibel formulas that supply such gains.
 * Most ramp input is a buffer of ones, so an output sample is the gain itself. Each ramp test sets
 * the rate, snaps to a start value and then processes towards a target, and the ramp carries its
 * position from one process call to the next. The formula tests hold no state and compare exactly
 * where rounding must not show.
 */
#include "signal/GainFormulas.h"
#include "signal/GainRamp.h"

#include <gtest/gtest.h>

using q85p::GainRamp;

namespace
{
    juce::AudioBuffer<double> ones (int channels, int samples)
    {
        // A new AudioBuffer holds undefined samples, so every channel has to be filled before the
        // buffer is used.
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 1.0, samples);
        return b;
    }
}

// 20 ms at 48 kHz is 960 steps of 0.5/960, but that step is not a binary fraction: the 960
// rounded additions stop a hair short of 0.5 and the 961st sample lands on it.
TEST (GainRamp, HalvingAt48kHzTakes960StepsAndLandsOnTheNext)
{
    GainRamp ramp;
    ramp.setRate (48000.0);
    ramp.snapTo (1.0);

    auto buffer = ones (2, 2000);
    ramp.process (buffer, 2, 2000, 0.5f);

    // Reading the second channel shows that the ramp moves once per sample, not once per channel:
    // had channel 0 used the ramp up, this one would be 0.5 from the start.
    const double* out = buffer.getReadPointer (1);
    EXPECT_NEAR (out[959], 0.5, 1.0e-12) << "sample 960";
    EXPECT_NE (out[959], 0.5);
    EXPECT_EQ (out[960], 0.5) << "sample 961";
    for (int k = 1; k < 2000; ++k)
        ASSERT_LE (out[k], out[k - 1]) << k;
    EXPECT_EQ (ramp.current, 0.5);
    EXPECT_EQ (buffer.getSample (0, 1500), buffer.getSample (1, 1500));
}

TEST (GainRamp, EveryNewTargetIsReachedLinearlyIn20ms)
{
    struct Case { double rate; double from; float to; int samples; };
    const Case cases[] {
        { 48000.0, 1.0, 0.0f, 960 },   // a step of exactly 1/960 lands at once
        { 44100.0, 0.0, 1.0f, 882 },
        { 96000.0, 0.25, 1.0f, 1920 },
    };

    for (const auto& c : cases)
    {
        GainRamp ramp;
        ramp.setRate (c.rate);
        ramp.snapTo (c.from);
        auto buffer = ones (1, c.samples + 4);
        ramp.process (buffer, 1, c.samples + 4, c.to);

        const double* out = buffer.getReadPointer (0);
        const double step = (c.to - c.from) / c.samples;
        // The first sample already includes one step, so out[k] is the gain after k + 1 steps.
        // From 0.25 to 1.0 in 1920 samples, out[959] is 0.25 + 960 * 0.75 / 1920 = 0.625.
        EXPECT_NEAR (out[0], c.from + step, 1.0e-12) << c.rate;
        EXPECT_NEAR (out[c.samples / 2 - 1], c.from + step * (c.samples / 2), 1.0e-9) << c.rate;
        EXPECT_NEAR (out[c.samples - 1], c.to, 1.0e-9) << c.rate;
        // Rounding may delay the landing by one sample, so exact equality is asked for two samples
        // after the nominal last step.
        EXPECT_EQ (out[c.samples + 1], (double) c.to) << c.rate;
    }
}

TEST (GainRamp, ARetargetMidwayRestartsTheTwentyMilliseconds)
{
    GainRamp ramp;
    ramp.setRate (48000.0);
    ramp.snapTo (1.0);
    auto first = ones (1, 480);
    ramp.process (first, 1, 480, 0.0f);
    EXPECT_NEAR (ramp.current, 0.5, 1.0e-12);

    // From 0.5 to 1.0: the step is recomputed from where the ramp is, 960 samples again.
    auto second = ones (1, 959);
    // The new step is 0.5 / 960, so 959 steps end near 0.99948, just short of the target. Keeping
    // the old step of 1 / 960 would arrive after 480 samples.
    ramp.process (second, 1, 959, 1.0f);
    EXPECT_LT (ramp.current, 1.0);
    EXPECT_NEAR (ramp.current, 1.0, 1.0e-3);
}

TEST (GainRamp, ASettledGainIsAConstantAndUnityIsSkipped)
{
    GainRamp ramp;
    ramp.setRate (48000.0);
    ramp.snapTo (0.25);

    auto buffer = ones (3, 64);
    ramp.process (buffer, 2, 64, 0.25f);
    EXPECT_EQ (buffer.getSample (0, 10), 0.25);
    EXPECT_EQ (buffer.getSample (1, 63), 0.25);
    EXPECT_EQ (buffer.getSample (2, 5), 1.0) << "channels beyond the count are left alone";

    GainRamp unity;
    unity.setRate (48000.0);
    unity.snapTo (1.0f + 5.0e-7f);
    // The settled gain is about 5e-7 above one. Multiplying by it would alter this sample, so
    // exact equality shows that the buffer was not touched.
    auto untouched = ones (1, 8);
    untouched.setSample (0, 3, 0.123456789);
    unity.process (untouched, 1, 8, 1.0f + 5.0e-7f);
    EXPECT_EQ (untouched.getSample (0, 3), 0.123456789);
}

TEST (GainFormulas, TrimOfAHundredDecibelsOrMoreIsSilenceNotADenormal)
{
    // A positive trim attenuates: 6 dB gives 10^(-6/20), about 0.501. From 100 dB on the result is
    // exactly zero, while 99.9 dB still gives about 1e-5.
    EXPECT_EQ (q85p::trimToGain (100.0f), 0.0f);
    EXPECT_EQ (q85p::trimToGain (500.0f), 0.0f);
    EXPECT_GT (q85p::trimToGain (99.9f), 0.0f);
    EXPECT_EQ (q85p::trimToGain (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (q85p::trimToGain (6.0f), std::pow (10.0f, -0.3f));
}

TEST (GainFormulas, DriveIsClampedToItsRange)
{
    EXPECT_EQ (q85p::driveToGain (-3.0f), 1.0);
    EXPECT_DOUBLE_EQ (q85p::driveToGain (18.0f), std::pow (10.0, 0.9));
    EXPECT_DOUBLE_EQ (q85p::driveToGain (40.0f), std::pow (10.0, 0.9));
    // NaN passes through ordinary comparisons as false, so it needs its own expectation: it gives
    // unity.
    EXPECT_EQ (q85p::driveToGain (std::numeric_limits<float>::quiet_NaN()), 1.0);
}

TEST (GainFormulas, TheLfeNeverGains)
{
    EXPECT_EQ (q85p::limitLfeGain (q85p::driveToGain (6.0f), q85p::trimToGain (6.0f)), 1.0)
        << "+6 dB against 6 dB is unity, not a hair below";
    // The result is the product of both gains, capped at one: 3.98 * 1.0 becomes 1.0, while 2.0 *
    // 0.25 stays 0.5.
    EXPECT_EQ (q85p::limitLfeGain (q85p::driveToGain (12.0f), 1.0), 1.0);
    EXPECT_DOUBLE_EQ (q85p::limitLfeGain (1.0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ (q85p::limitLfeGain (2.0, 0.25), 0.5);
}

TEST (GainFormulas, MatchAttenuatesTheLouderSideSoftly)
{
    // Input -14 LUFS, output -10 LUFS: the processed side is 4 dB louder and comes down.
    const auto louderOut = q85p::captureMatch (-14.0f, -10.0f);
    ASSERT_TRUE (louderOut.valid);
    EXPECT_FLOAT_EQ (louderOut.difference, -4.0f);
    EXPECT_NEAR (louderOut.wetDb, -3.94, 0.005);
    EXPECT_NEAR (louderOut.wetDb, 18.0 * std::tanh (-4.0 / 18.0), 1.0e-5);
    EXPECT_EQ (louderOut.dryDb, 0.0f);

    const auto louderIn = q85p::captureMatch (-10.0f, -14.0f);
    EXPECT_EQ (louderIn.wetDb, 0.0f);
    EXPECT_NEAR (louderIn.dryDb, -3.94, 0.005);

    // A 90 dB difference gives 18 * tanh (5), about 17.998, so the limit is approached but not
    // reached.
    const auto huge = q85p::captureMatch (0.0f, -90.0f);
    EXPECT_GT (huge.dryDb, -18.0f) << "softly limited below 18 dB";
    EXPECT_LT (huge.dryDb, -17.9f);

    // A reading of -100 or a non-finite one on either side makes the capture invalid.
    EXPECT_FALSE (q85p::captureMatch (-100.0f, -10.0f).valid);
    EXPECT_FALSE (q85p::captureMatch (-10.0f, -100.0f).valid);
    EXPECT_FALSE (q85p::captureMatch (std::numeric_limits<float>::infinity(), -10.0f).valid);

    // With the flag off the decibel value is ignored and the gain is unity.
    EXPECT_EQ (q85p::matchToGain (-6.0f, false), 1.0f);
    EXPECT_FLOAT_EQ (q85p::matchToGain (-6.0f, true), std::pow (10.0f, -0.3f));
    EXPECT_EQ (q85p::matchToGain (-100.0f, true), 0.0f);
}
