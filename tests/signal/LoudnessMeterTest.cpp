#include "MeterTestSignals.h"

#include "signal/KWeightingFilter.h"
#include "signal/LoudnessHistogram.h"

#include <gtest/gtest.h>

#include <complex>

using namespace q85p;
using namespace metertest;

namespace
{
    double magnitudeDb (const BiquadCoefficients& c, double frequency, double rate)
    {
        const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * frequency / rate);
        const auto h = (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
        return 20.0 * std::log10 (std::abs (h));
    }

    double kWeightingDb (double frequency, double rate)
    {
        return magnitudeDb (KWeightingFilter::shelfCoefficients (rate), frequency, rate)
             + magnitudeDb (KWeightingFilter::highPassCoefficients (rate), frequency, rate);
    }

    /** A passage of a stereo 1 kHz sine at 48 kHz, set by its loudness: at x dBFS it reads x LUFS. */
    struct Segment { double seconds, dbfs; };

    Signal stereoTones (const std::vector<Segment>& segments)
    {
        auto s = makeSignal (2);
        for (const auto& segment : segments)
            appendSine (s, 48000.0, segment.seconds, 1000.0, segment.dbfs, { 0, 1 });
        return s;
    }
}

TEST (LoudnessMeter, KWeightingAt48kIsThePublishedFilter)
{
    const auto shelf = KWeightingFilter::shelfCoefficients (48000.0);
    EXPECT_EQ (shelf.b0, 1.53512485958697);
    EXPECT_EQ (shelf.b1, -2.69169618940638);
    EXPECT_EQ (shelf.b2, 1.19839281085285);
    EXPECT_EQ (shelf.a1, -1.69065929318241);
    EXPECT_EQ (shelf.a2, 0.73248077421585);

    const auto highPass = KWeightingFilter::highPassCoefficients (48000.0);
    EXPECT_EQ (highPass.b0, 1.0);
    EXPECT_EQ (highPass.b1, -2.0);
    EXPECT_EQ (highPass.b2, 1.0);
    EXPECT_EQ (highPass.a1, -1.99004745483398);
    EXPECT_EQ (highPass.a2, 0.99007225036621);

    // The general mapping, taken just beside 48 kHz, lands on the same filter.
    const auto near = KWeightingFilter::shelfCoefficients (48000.0 * (1.0 + 1.0e-12));
    EXPECT_NEAR (near.b0, shelf.b0, 1.0e-9);
    EXPECT_NEAR (near.b1, shelf.b1, 1.0e-9);
    EXPECT_NEAR (near.a2, shelf.a2, 1.0e-9);
    const auto nearHighPass = KWeightingFilter::highPassCoefficients (48000.0 * (1.0 + 1.0e-12));
    EXPECT_NEAR (nearHighPass.b1, -2.0, 1.0e-9);
    EXPECT_NEAR (nearHighPass.a1, highPass.a1, 1.0e-9);
}

TEST (LoudnessMeter, KWeightingResponseIsTheSameAtEveryRate)
{
    // Both stages are mapped from one analogue pair, so below ~8 kHz the response hardly
    // depends on the rate (bilinear warping grows towards Nyquist).
    for (double rate : { 44100.0, 88200.0, 96000.0, 192000.0 })
        for (double f : { 20.0, 38.0, 100.0, 500.0, 997.0, 1682.0, 2000.0, 4000.0, 8000.0 })
            EXPECT_NEAR (kWeightingDb (f, rate), kWeightingDb (f, 48000.0), 0.02) << rate << " Hz, " << f << " Hz";

    // The shelf's +4 dB plateau and the high-pass' -3 dB region sit where they should.
    EXPECT_NEAR (kWeightingDb (997.0, 48000.0), 0.691, 0.01);
    EXPECT_NEAR (kWeightingDb (10000.0, 48000.0), 4.0, 0.1);
}

TEST (LoudnessMeter, FilterProcessesLikeItsCoefficients)
{
    KWeightingFilter filter;
    filter.setup (44100.0);
    const auto s = filter.getShelf();
    const auto h = filter.getHighPass();

    // A direct form I reference of the same two stages.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    Noise noise;
    for (int k = 0; k < 2000; ++k)
    {
        const double x = noise.next();
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        const double z = h.b0 * y + h.b1 * y1 + h.b2 * y2 - h.a1 * z1 - h.a2 * z2;
        x2 = x1; x1 = x; z2 = z1; z1 = z;
        y2 = y1; y1 = y;
        ASSERT_NEAR (filter.process (x), z, 1.0e-12);
    }
}

// The meters filter their channels side by side; each channel must come out as if filtered on
// its own, to the bit, for full and partial groups and across calls.
TEST (LoudnessMeter, SideBySideFilteringEqualsOneChannelAtATime)
{
    for (int count : { 1, 2, 3, 4, 5, 8, 9, 15 })
    {
        SCOPED_TRACE (count);
        Noise noise;
        std::vector<std::vector<double>> x ((size_t) count, std::vector<double> (300));
        for (int ch = 0; ch < count; ++ch)
            for (auto& v : x[(size_t) ch])
                v = noise.next() * (1.0 + ch);
        std::vector<KWeightingFilter> alone ((size_t) count), together ((size_t) count);
        for (int ch = 0; ch < count; ++ch)
        {
            alone[(size_t) ch].setup (44100.0);
            together[(size_t) ch].setup (44100.0);
        }
        for (int start : { 0, 7, 100 })   // pieces of 7, 93 and 200 samples
        {
            const int n = start == 0 ? 7 : (start == 7 ? 93 : 200);
            std::vector<KWeightingFilter*> filters;
            std::vector<const double*> channels;
            for (int ch = 0; ch < count; ++ch)
            {
                filters.push_back (&together[(size_t) ch]);
                channels.push_back (x[(size_t) ch].data() + start);
            }
            std::vector<double> sums ((size_t) count);
            KWeightingFilter::processSumsOfSquares (filters.data(), channels.data(), count, n, sums.data());
            for (int ch = 0; ch < count; ++ch)
                ASSERT_EQ (sums[(size_t) ch], alone[(size_t) ch].processSumOfSquares (channels[(size_t) ch], n)) << ch;
        }
        for (int ch = 0; ch < count; ++ch)
            ASSERT_EQ (together[(size_t) ch].process (0.5), alone[(size_t) ch].process (0.5)) << ch;
    }
}

TEST (LoudnessMeter, StereoSineAtMinus23ReadsMinus23AtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SignalMeters meters;
        prepareMain (meters, rate, 2);
        auto s = makeSignal (2);
        appendSine (s, rate, 20.0, 1000.0, -23.0, { 0, 1 });
        feed (meters, s, 512);
        EXPECT_NEAR (meters.integratedLoudness(), -23.0, 0.1) << rate;
        EXPECT_NEAR (meters.shortTermOutput(), -23.0, 0.1) << rate;
        // The oracle's high-pass gain drifts by 0.025 dB between 44.1 and 96 kHz; ours does not.
        EXPECT_NEAR (meters.integratedLoudness(), oracle (s, rate).integrated, 0.05) << rate;
    }
}

TEST (LoudnessMeter, ToneLoudnessAgreesWithAnIndependentMeter)
{
    // The K-weighting fault this guards against read 997 Hz 0.26 LU and 2 kHz 0.4 LU low.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double f : { 25.0, 60.0, 200.0, 997.0, 2000.0, 5000.0, 10000.0 })
        {
            SignalMeters meters;
            prepareMain (meters, rate, 2);
            auto s = makeSignal (2);
            appendSine (s, rate, 2.0, f, -20.0, { 0, 1 });
            feed (meters, s, 480);
            EXPECT_NEAR (meters.integratedLoudness(), oracle (s, rate).integrated, 0.05) << rate << " Hz, " << f << " Hz";
        }
}

TEST (LoudnessMeter, Sine997AtMinus20IsMinus20OnceFourBlocksExist)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    auto s = makeSignal (2);
    appendSine (s, 48000.0, 0.4, 997.0, -20.0, { 0, 1 });

    feed (meters, s, 480, false, 0, 4800);   // one block: short-term exists, integrated not yet
    EXPECT_NEAR (meters.shortTermOutput(), -20.0, 0.1);
    EXPECT_EQ (meters.integratedLoudness(), -100.0f);
    EXPECT_FALSE (meters.hasGatedBlocks());

    feed (meters, s, 480, false, 4800, 3 * 4800);
    EXPECT_EQ (meters.integratedLoudness(), -100.0f);
    EXPECT_EQ (meters.loudnessRange(), 0.0f);

    feed (meters, s, 480, false, 3 * 4800);
    EXPECT_TRUE (meters.hasGatedBlocks());
    EXPECT_NEAR (meters.integratedLoudness(), -20.0, 0.1);
}

TEST (LoudnessMeter, GatingFollowsTheReferenceSequences)
{
    struct Case { std::vector<Segment> segments; double expected; };
    const std::vector<Case> cases {
        { { { 20.0, -23.0 } }, -23.0 },
        { { { 20.0, -33.0 } }, -33.0 },
        { { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }, -23.0 },                        // relative gate
        { { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }, -23.0 }, // both gates
        { { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } }, -23.0 },
        // Half a LU either side of the absolute gate: counted, then nothing counted at all.
        { { { 20.0, -69.5 } }, -69.5 },
        { { { 20.0, -70.5 } }, -100.0 },
        // 5 s of a quiet part between 80 s of a loud one put the relative gate 10.24 LU below the
        // loud part; a quiet part half a LU above the gate counts, (80 + 5 x 10^-0.975) / 85 of
        // the loud part's energy; half a LU below the gate it drops out.
        { { { 40.0, -20.0 }, { 5.0, -29.75 }, { 40.0, -20.0 } }, -20.23 },
        { { { 40.0, -20.0 }, { 5.0, -30.75 }, { 40.0, -20.0 } }, -20.0 },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SignalMeters meters;
        prepareMain (meters, 48000.0, 2);
        const auto s = stereoTones (cases[i].segments);
        feed (meters, s, 1024);
        EXPECT_NEAR (meters.integratedLoudness(), cases[i].expected, 0.1) << "case " << i;
        const double reference = oracle (s, 48000.0).integrated;
        if (cases[i].expected == noLoudness)
            EXPECT_EQ (reference, -HUGE_VAL) << "case " << i;   // the oracle's reading for no block
        else
            EXPECT_NEAR (meters.integratedLoudness(), reference, 0.05) << "case " << i;
    }
}

TEST (LoudnessMeter, LoudnessRangeFollowsTheReferenceSequences)
{
    struct Case { std::vector<Segment> segments; double expected; };
    const std::vector<Case> cases {
        { { { 20.0, -20.0 }, { 20.0, -30.0 } }, 10.0 },
        { { { 20.0, -20.0 }, { 20.0, -15.0 } }, 5.0 },
        { { { 20.0, -40.0 }, { 20.0, -20.0 } }, 20.0 },
        { { { 20.0, -50.0 }, { 20.0, -35.0 }, { 20.0, -20.0 }, { 20.0, -35.0 }, { 20.0, -50.0 } }, 15.0 },
        // Alternating loud and quiet passages, each long enough for 3 s windows to settle.
        { { { 20.0, -10.0 }, { 20.0, -30.0 }, { 20.0, -10.0 }, { 20.0, -30.0 } }, 20.0 },
        // 12 s of a quiet part before 48 s of a loud one put the relative gate 20.88 LU below
        // the loud part, and the quiet part holds more than the lowest tenth of the 3 s values.
        // Half a LU above the gate the range spans both parts; half a LU below it only the loud
        // part is left. Levels in the middle of 0.1 LU bins, so each reads as its bin's centre.
        { { { 12.0, -30.35 }, { 48.0, -9.95 } }, 20.4 },
        { { { 12.0, -31.35 }, { 48.0, -9.95 } }, 0.0 },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SignalMeters meters;
        prepareMain (meters, 48000.0, 2);
        const auto s = stereoTones (cases[i].segments);
        feed (meters, s, 4096);
        EXPECT_NEAR (meters.loudnessRange(), cases[i].expected, 0.1) << "case " << i;
        EXPECT_NEAR (meters.loudnessRange(), oracle (s, 48000.0).range, 0.2) << "case " << i;
    }
}

TEST (LoudnessMeter, NoiseProgrammeAgreesWithAnIndependentMeter)
{
    // Noise bursts with a slow level change over four channels at 44.1 kHz.
    const double rate = 44100.0;
    auto s = makeSignal (4);
    Noise noise;
    const size_t n = (size_t) (rate * 120.0);
    for (auto& c : s)
        c.resize (n);
    for (size_t k = 0; k < n; ++k)
    {
        const double t = (double) k / rate;
        const double level = decibelsToGain (-30.0 + 12.0 * std::sin (2.0 * M_PI * t / 17.0));
        for (size_t c = 0; c < s.size(); ++c)
            s[c][k] = level * noise.next() * (1.0 - 0.2 * (double) c);
    }

    SignalMeters meters;
    const auto set = juce::AudioChannelSet::quadraphonic();   // L R Ls Rs
    prepareLayout (meters, rate, set);
    feed (meters, s, 333);
    const auto reference = oracle (s, rate, { EBUR128_LEFT, EBUR128_RIGHT, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND });
    EXPECT_NEAR (meters.integratedLoudness(), reference.integrated, 0.05);
    EXPECT_NEAR (meters.shortTermOutput(), reference.shortTerm, 0.05);
    EXPECT_NEAR (meters.loudnessRange(), reference.range, 0.2);
}

TEST (LoudnessMeter, SurroundChannelCountsOnePointFourOneTimes)
{
    const auto set = juce::AudioChannelSet::create5point1();   // L R C LFE Ls Rs
    const double rate = 48000.0;
    double readings[2];
    for (int surround = 0; surround < 2; ++surround)
    {
        SignalMeters meters;
        prepareLayout (meters, rate, set);
        auto s = makeSignal (6);
        appendSine (s, rate, 3.0, 1000.0, -20.0, { surround ? 4 : 2 });
        feed (meters, s, 256);
        readings[surround] = meters.shortTermOutput();
    }
    EXPECT_NEAR (readings[1] - readings[0], 10.0 * std::log10 (1.41), 0.01);

    // The LFE channel does not enter the loudness.
    SignalMeters meters;
    prepareLayout (meters, rate, set);
    auto s = makeSignal (6);
    appendSine (s, rate, 3.0, 60.0, -6.0, { 3 });
    feed (meters, s, 256);
    EXPECT_EQ (meters.shortTermOutput(), -100.0f);
}

TEST (LoudnessMeter, SilenceReadsNothing)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    auto s = makeSignal (2);
    appendSine (s, 48000.0, 10.0, 1000.0, -200.0, { 0, 1 });
    feed (meters, s, 512);
    feed (meters, s, 512, true);
    EXPECT_EQ (meters.integratedLoudness(), -100.0f);
    EXPECT_EQ (meters.loudnessRange(), 0.0f);
    EXPECT_EQ (meters.shortTermOutput(), -100.0f);
    EXPECT_EQ (meters.shortTermInput(), -100.0f);
    EXPECT_FALSE (meters.hasGatedBlocks());
    EXPECT_TRUE (std::isnan (meters.loudnessDifference()));
}

TEST (LoudnessMeter, SubBlockLengthDoesNotChangeTheReadings)
{
    const double rate = 44100.0;
    auto s = makeSignal (2);
    Noise noise;
    appendSine (s, rate, 7.3, 440.0, -18.0, { 0, 1 });
    for (auto& c : s)
        for (auto& x : c)
            x += 0.05 * noise.next();

    SignalMeters reference;
    prepareMain (reference, rate, 2);
    feed (reference, s, 4410);
    for (int subBlock : { 1, 7, 32, 4409, 4411, 10000 })
    {
        SignalMeters meters;
        prepareMain (meters, rate, 2);
        feed (meters, s, subBlock);
        EXPECT_NEAR (meters.integratedLoudness(), reference.integratedLoudness(), 1.0e-4) << subBlock;
        EXPECT_NEAR (meters.shortTermOutput(), reference.shortTermOutput(), 1.0e-4) << subBlock;
        EXPECT_NEAR (meters.loudnessRange(), reference.loudnessRange(), 1.0e-4) << subBlock;
    }
}

TEST (LoudnessMeter, InputAndOutputGiveTheDifferenceAndDrift)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    auto in = makeSignal (2), out = makeSignal (2);
    appendSine (in, 48000.0, 3.0, 1000.0, -14.0, { 0, 1 });
    appendSine (out, 48000.0, 3.0, 1000.0, -10.0, { 0, 1 });
    feed (meters, in, 480, true);
    feed (meters, out, 480);
    EXPECT_NEAR (meters.shortTermInput(), -14.0, 0.05);
    EXPECT_NEAR (meters.loudnessDifference(), -4.0, 0.02);

    meters.match.capturedDifference = -3.0f;
    EXPECT_NEAR (meters.drift(), -1.0, 0.02);
    meters.match.capturedDifference = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (std::isnan (meters.drift()));

    // Input and output are separate: output silence leaves the input reading alone.
    SignalMeters quietOut;
    prepareMain (quietOut, 48000.0, 2);
    feed (quietOut, in, 480, true);
    EXPECT_NEAR (quietOut.shortTermInput(), -14.0, 0.05);
    EXPECT_EQ (quietOut.shortTermOutput(), -100.0f);
    EXPECT_TRUE (std::isnan (quietOut.loudnessDifference()));
}

TEST (LoudnessMeter, ResetClearsTheLoudnessAndOnlyAFullResetClearsMatch)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 2);
    EXPECT_EQ (meters.match.invalid.load(), 1);   // prepare ends with a full reset

    meters.match.invalid = 0;
    meters.match.wetDb = -3.0f;
    meters.match.capturedDifference = -4.0f;
    auto s = makeSignal (2);
    appendSine (s, 48000.0, 5.0, 1000.0, -20.0, { 0, 1 });
    feed (meters, s, 512);
    feed (meters, s, 512, true);
    ASSERT_TRUE (meters.hasGatedBlocks());

    meters.reset (false);
    EXPECT_EQ (meters.integratedLoudness(), -100.0f);
    EXPECT_EQ (meters.loudnessRange(), 0.0f);
    EXPECT_EQ (meters.shortTermOutput(), -100.0f);
    EXPECT_EQ (meters.shortTermInput(), -100.0f);
    EXPECT_FALSE (meters.hasGatedBlocks());
    EXPECT_EQ (meters.match.wetDb.load(), -3.0f);
    EXPECT_EQ (meters.match.invalid.load(), 0);

    // After a reset the blocks start afresh: 400 ms later there is a reading again.
    feed (meters, s, 512, false, 0, 4 * 4800);
    EXPECT_NEAR (meters.integratedLoudness(), -20.0, 0.1);

    meters.reset (true);
    EXPECT_EQ (meters.match.wetDb.load(), 0.0f);
    EXPECT_EQ (meters.match.capturedDifference.load(), 0.0f);
    EXPECT_EQ (meters.match.invalid.load(), 1);
}

TEST (LoudnessMeter, MainChannelsBeyondTheBufferAreSkipped)
{
    SignalMeters meters;
    prepareMain (meters, 48000.0, 4);
    auto s = makeSignal (2);
    appendSine (s, 48000.0, 3.0, 1000.0, -20.0, { 0, 1 });
    feed (meters, s, 512);
    EXPECT_NEAR (meters.shortTermOutput(), -20.0, 0.05);
}

TEST (LoudnessHistogramBins, EdgesAndCentres)
{
    struct Case { double loudness; int bin; };
    for (const auto& c : { Case { -200.0, 0 }, Case { -70.0, 0 }, Case { -69.95, 0 }, Case { -69.89, 1 },
                           Case { -23.0, 470 }, Case { 4.99, 749 }, Case { 30.0, 749 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 0 } })
        EXPECT_EQ (loudnessBinIndex (c.loudness), c.bin) << c.loudness;
    EXPECT_DOUBLE_EQ (loudnessBinCentre (0), -69.95);
    EXPECT_EQ (loudnessBinCentre (749), 4.950000000000003);
    EXPECT_DOUBLE_EQ (meanSquareToLoudness (0.0), -120.691);
}

TEST (LoudnessHistogramBins, RelativeGateCountsTheWholeGateBin)
{
    LoudnessHistogram h;
    auto meanSquareOf = [] (double lufs) { return std::pow (10.0, (lufs + 0.691) / 10.0); };
    h.add (meanSquareOf (-80.0));    // below the absolute gate: not counted
    EXPECT_EQ (h.blocks, 0);
    EXPECT_EQ (h.gatedLoudness(), -100.0);
    for (int i = 0; i < 9; ++i)
        h.add (meanSquareOf (-20.0));
    h.add (meanSquareOf (-40.0));    // well below the relative gate
    EXPECT_NEAR (h.gatedLoudness(), -20.0, 1.0e-9);
}
