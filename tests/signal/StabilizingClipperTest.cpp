/*
 * Checks the clipper's vector path, process, against processScalar, which applies the formulas one
 * channel at a time, and then checks the behaviour both must show: ceilings, curves, detector,
 * fade, glide and coefficients. The comparison tests build two clippers with the same settings,
 * feed them copies of one input and compare samples, statistics or internal state. Both calls
 * overwrite the buffer they are given, so the copies must be made before processing. Each clipper
 * carries its state from one call to the next, so a pair must receive the same samples in the same
 * order.
 */
#include "signal/SimdDispatch.h"
#include "signal/StabilizingClipper.h"

#include "support/EverySimdTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace
{
    using q85p::StabilizingClipper;

    // Eight times a 48 kHz host rate, 384 samples per millisecond. The sample counts in the tests
    // below follow from it: a 2 ms fade is 768 samples and a 20 ms glide is 7680.
    constexpr double rate8x = 8 * 48000.0;
    constexpr double pi = 3.14159265358979323846;

    // Returns a clipper that already runs at the requested drive. A change of drive normally
    // glides over 20 ms, so snapDrive must come after setDriveAndFlavor. Without it the first 7680
    // samples at 8 x 48 kHz would be tested at some drive in between.
    StabilizingClipper makeClipper (int channels, float driveDb, int flavour, double rate = rate8x)
    {
        StabilizingClipper c;
        c.prepare (rate, channels);
        c.setDriveAndFlavor (driveDb, flavour);
        c.snapDrive();
        return c;
    }

    /** Bursts of tones and noise with silent gaps and steep onsets, a different mix per channel:
        every path of the stabiliser (detector on, fading, cleared, rise window, controller) runs. */
    juce::AudioBuffer<double> programme (int channels, int samples, unsigned seed, double level = 1.0)
    {
        // A fixed seed repeats the same noise on each run, so a failure can be reproduced. The
        // generator runs on from one channel to the next, which gives the channels different
        // noise.
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
        {
            double smooth = 0.0;
            for (int k = 0; k < samples; ++k)
            {
                // Time is counted at 8 x 48 kHz whatever rate the clipper runs at. Played at 8 x
                // 192 kHz, the 220 Hz tone is therefore really 880 Hz.
                const double t = k / rate8x;
                // Position within a repeating cycle, from 0 to 1. Channel 0 has seven cycles a
                // second, about 143 ms each: 79 ms of decaying burst, 21 ms at a level of 0.02,
                // then 43 ms of silence. Higher channels cycle faster, so their onsets drift
                // apart.
                const double section = std::fmod (t * (7.0 + ch), 1.0);
                // The envelope is 1 at the start of a cycle, right after the silence, which makes
                // the steep onset. In channel 0 the burst has decayed to about 0.19 when it drops
                // to 0.02.
                const double envelope = section < 0.55 ? std::exp (-section * (3.0 + ch)) : (section < 0.7 ? 0.02 : 0.0);
                // A one-pole low-pass: each sample moves 5 percent of the way towards fresh noise,
                // so the result stays within -1 and 1 and wanders slowly.
                smooth += 0.05 * (noise (rng) - smooth);
                const double tone = std::sin (2.0 * pi * (220.0 + 90.0 * ch) * t) + 0.4 * std::sin (2.0 * pi * 3100.0 * t);
                b.setSample (ch, k, level * envelope * (0.8 * tone + 2.0 * smooth));
            }
        }
        return b;
    }

    // Compares the state left behind after a run, which can reveal a drift too small to show in
    // the output yet. Both clippers must have the same number of channels, since the loop takes
    // its count from the first.
    void expectSameState (const StabilizingClipper& a, const StabilizingClipper& b, double tolerance)
    {
        for (int i = 0; i < a.getChannelCount(); ++i)
        {
            SCOPED_TRACE (i);
            const auto& x = a.getChannel (i);
            const auto& y = b.getChannel (i);
            EXPECT_NEAR (x.position, y.position, tolerance);
            // Velocity is a change per second and so runs to larger numbers than position, hence
            // the tolerance a thousand times wider.
            EXPECT_NEAR (x.velocity, y.velocity, tolerance * 1000.0);
            EXPECT_NEAR (x.overTerm, y.overTerm, tolerance);
            EXPECT_NEAR (x.envelope, y.envelope, tolerance);
            EXPECT_EQ (x.detectorOn, y.detectorOn);
            EXPECT_NEAR (x.detectorFade, y.detectorFade, tolerance);
            // Counters and flags get no tolerance: a difference of one would mean the two paths
            // took a different decision at some sample.
            EXPECT_EQ (x.windowCount, y.windowCount);
            EXPECT_EQ (x.windowIndex, y.windowIndex);
            EXPECT_EQ (x.sampleCounter, y.sampleCounter);
            // Compares length and contents exactly, so both paths must store bit-identical values
            // in the window.
            EXPECT_EQ (x.windowRing, y.windowRing);
        }
    }
}

// The SIMD path against the literal formulas (processChannel, one channel at a time) on the same
// input, for every target this CPU has, every flavour, lane groups full and partial, with a drive
// glide inside the clipper and a drive curve from outside.
TEST (StabilizingClipper, SimdPathMatchesTheLiteralFormulas)
{
    q85test::forEverySimdTarget ([]
    {
        for (int flavour = 0; flavour < 3; ++flavour)
            for (int channels : { 1, 2, 3, 6, 15 })
            {
                SCOPED_TRACE (testing::Message() << "flavour " << flavour << " channels " << channels);
                auto fast = makeClipper (channels, 12.0f, flavour);
                auto literal = makeClipper (channels, 12.0f, flavour);
                const int block = 256, blocks = 240;   // 160 ms at 8 x 48 kHz
                // One channel more than the clipper handles, to leave room for the one that is
                // skipped. The seed changes with the channel count, so each layout gets different
                // noise.
                auto input = programme (channels + 1, block * blocks, 17u + (unsigned) channels);
                std::vector<double> curve ((size_t) block);

                for (int n = 0; n < blocks; ++n)
                {
                    juce::AudioBuffer<double> a (channels + 1, block), b (channels + 1, block);
                    for (int ch = 0; ch <= channels; ++ch)
                    {
                        a.copyFrom (ch, 0, input, ch, n * block, block);
                        b.copyFrom (ch, 0, input, ch, n * block, block);
                    }
                    // Block 60 begins at 40 ms. The glide lasts 7680 samples, or 30 blocks, and so
                    // has settled at +18 dB well before the outside curve takes over at block 150.
                    if (n == 60)   // an internal 20 ms glide to +18 dB
                        for (auto* c : { &fast, &literal })
                            c->setDriveAndFlavor (18.0f, flavour);
                    const double* driveCurve = nullptr;
                    if (n >= 150 && n < 160)   // a glide carried by the caller's curve
                    {
                        // The curve holds linear gain, one value per sample, falling by 0.004 dB
                        // each time. It starts at 18 dB, where the internal glide ended, and
                        // reaches about 7.76 dB after ten blocks (2559 x 0.004 = 10.236 dB lower).
                        for (int k = 0; k < block; ++k)
                            curve[(size_t) k] = std::pow (10.0, (18.0 - 0.004 * ((n - 150) * block + k)) / 20.0);
                        driveCurve = curve.data();
                    }
                    // The skipped channel (an LFE) sits in the middle.
                    const int skip = channels / 2;
                    // With 6 channels the buffer holds 7 and index 3 is skipped. The comparison
                    // below includes that channel, so both paths must also agree on what they
                    // leave in it.
                    fast.process (a, skip, block, driveCurve);
                    literal.processScalar (b, skip, block, driveCurve);

                    for (int ch = 0; ch <= channels; ++ch)
                        for (int k = 0; k < block; ++k)
                            ASSERT_NEAR (a.getSample (ch, k), b.getSample (ch, k), 1e-12) << "block " << n << " ch " << ch << " k " << k;
                    const auto& sa = fast.getStats();
                    const auto& sb = literal.getStats();
                    ASSERT_NEAR (sa.peakIn, sb.peakIn, 1e-12);
                    ASSERT_EQ (sa.overCount, sb.overCount);
                    ASSERT_EQ (sa.channelOverCounts, sb.channelOverCounts);
                    ASSERT_EQ (sa.counted, sb.counted);
                    // The count equals one block's worth after every block, so the statistics
                    // describe the latest call and do not add up over the run. The skipped channel
                    // is not counted: 6 channels give 1536 samples although the buffer has 7.
                    ASSERT_EQ (sa.counted, (std::int64_t) channels * block);
                }
                // The state tolerance is wider than the 1e-12 allowed for the output, because
                // rounding differences can build up in the state over 61440 samples.
                expectSameState (fast, literal, 1e-9);
                EXPECT_EQ (fast.getCurrentDrive(), literal.getCurrentDrive());
            }
    });
}

// Every sample's result is its own: it does not depend on where blocks begin, nor (with one or
// two channels, whose samples share vectors) on which samples share a vector with it.
TEST (StabilizingClipper, SplittingIntoSubBlocksGivesIdenticalOutput)
{
    q85test::forEverySimdTarget ([]
    {
        for (int channels : { 1, 2, 5 })
            for (int flavour = 0; flavour < 3; ++flavour)
            {
                SCOPED_TRACE (testing::Message() << "flavour " << flavour << " channels " << channels);
                auto whole = makeClipper (channels, 18.0f, flavour);
                auto split = makeClipper (channels, 18.0f, flavour);
                auto a = programme (channels, 8 * 64 * 40, 5u);
                auto b = a;
                for (int pos = 0; pos < a.getNumSamples(); pos += 8 * 64)
                {
                    // This buffer refers to the samples of a without copying them, so process
                    // writes its result straight back into a.
                    juce::AudioBuffer<double> view (a.getArrayOfWritePointers(), channels, pos, 8 * 64);
                    whole.process (view, -1, 8 * 64, nullptr);
                    int offset = pos;
                    // The parts add up to 512, so both clippers reach the same position after each
                    // round. The second and third parts begin at the odd offsets 101 and 351,
                    // which puts samples at other places in a vector than in the undivided run.
                    for (int part : { 101, 250, 161 })
                    {
                        juce::AudioBuffer<double> piece (b.getArrayOfWritePointers(), channels, offset, part);
                        split.process (piece, -1, part, nullptr);
                        offset += part;
                    }
                }
                for (int ch = 0; ch < channels; ++ch)
                    for (int k = 0; k < a.getNumSamples(); ++k)
                        ASSERT_EQ (a.getSample (ch, k), b.getSample (ch, k)) << ch << " " << k;
            }
    });
}

// The flavours' peaking filters in the kernels stay with the literal formulas over a long run
// where their poles come nearest the unit circle (the highest rate, where any rounding of a
// rearranged filter grows most) and farthest from it (the lowest).
TEST (StabilizingClipper, FilteredFlavoursMatchTheLiteralFormulasAtTheRatesExtremes)
{
    q85test::forEverySimdTarget ([]
    {
        // After the factor of eight these are 352.8 kHz and 1.536 MHz. The 65536 samples last
        // about 186 ms at the first and 43 ms at the second.
        for (double hostRate : { 44100.0, 192000.0 })
            for (int flavour : { q85p::vintageFlavor, q85p::sharpFlavor })
                for (int channels : { 2, 8 })
                {
                    SCOPED_TRACE (testing::Message() << hostRate << " Hz, flavour " << flavour << ", " << channels << " channels");
                    auto fast = makeClipper (channels, 18.0f, flavour, 8.0 * hostRate);
                    auto literal = makeClipper (channels, 18.0f, flavour, 8.0 * hostRate);
                    auto a = programme (channels, 1 << 16, 29u);
                    auto b = a;
                    for (int pos = 0; pos < a.getNumSamples(); pos += 512)
                    {
                        juce::AudioBuffer<double> x (a.getArrayOfWritePointers(), channels, pos, 512);
                        juce::AudioBuffer<double> y (b.getArrayOfWritePointers(), channels, pos, 512);
                        fast.process (x, -1, 512, nullptr);
                        literal.processScalar (y, -1, 512, nullptr);
                    }
                    // Gathers the worst difference over the whole run, so a failure reports how
                    // far the paths drifted and not merely the first sample beyond the limit.
                    double largest = 0.0;
                    for (int ch = 0; ch < channels; ++ch)
                        for (int k = 0; k < a.getNumSamples(); ++k)
                            largest = std::max (largest, std::abs (a.getSample (ch, k) - b.getSample (ch, k)));
                    EXPECT_LT (largest, 1e-12);
                }
    });
}

// A level of 0.5 is below both the knee of the MODERN curve (0.95499) and the level that switches
// the detector on (above 0.70). Nothing should act on it, so the output has to match bit for bit.
TEST (StabilizingClipper, ModernAtZeroDecibelsLeavesAHalfScaleSineUntouched)
{
    auto c = makeClipper (2, 0.0f, q85p::modernFlavor);
    juce::AudioBuffer<double> x (2, 8192);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 8192; ++k)
            x.setSample (ch, k, 0.5 * std::sin (2.0 * pi * 1000.0 * k / rate8x + ch));
    auto y = x;
    c.process (y, -1, 8192, nullptr);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 8192; ++k)
            ASSERT_EQ (y.getSample (ch, k), x.getSample (ch, k));
    EXPECT_EQ (c.getStats().overCount, 0);
    // A period is 384 samples, so sample 96 of channel 0 falls on the crest and the peak is 0.5
    // apart from rounding.
    EXPECT_NEAR (c.getStats().peakIn, 0.5, 1e-6);
}

// Runs each flavour for 204800 samples, about 533 ms, which is longer than the longest window (40
// ms) and release (160 ms). The limit must hold from the very first sample, before any gain
// reduction has built up.
TEST (StabilizingClipper, FullScaleSquareAtEighteenDecibelsStaysWithinTheCeiling)
{
    for (int flavour = 0; flavour < 3; ++flavour)
    {
        auto c = makeClipper (3, 18.0f, flavour);
        const double ceiling = q85p::flavorCeilings[(size_t) flavour];
        for (int n = 0; n < 50; ++n)
        {
            juce::AudioBuffer<double> x (3, 4096);
            // Half periods of 192, 256 and 320 samples give squares of 1000, 750 and 600 Hz, so
            // the channels switch at different times. Adding n * 4096 carries the phase across
            // blocks and avoids an extra edge where a block begins.
            for (int k = 0; k < 4096; ++k)
                for (int ch = 0; ch < 3; ++ch)
                    x.setSample (ch, k, ((n * 4096 + k) / (192 + 64 * ch)) % 2 == 0 ? 1.0 : -1.0);
            c.process (x, -1, 4096, nullptr);
            for (int ch = 0; ch < 3; ++ch)
                for (int k = 0; k < 4096; ++k)
                    ASSERT_LE (std::abs (x.getSample (ch, k)), ceiling) << flavour;
            EXPECT_GT (c.getStats().overCount, 0);
        }
        EXPECT_EQ (c.getStats().ceiling, ceiling);
    }
    EXPECT_EQ (q85p::flavorCeilings[0], 0.96605);
    EXPECT_EQ (q85p::flavorCeilings[1], 0.97724);
}

// Up to its knee a curve returns the input exactly; beyond it the result bends towards 1 without
// passing it. VINTAGE is not symmetrical: 0.9 is still almost unchanged, while -0.9 already loses
// about 0.0025.
TEST (StabilizingClipper, CurvesBendWhereTheyShould)
{
    // VINTAGE bends the negative half earlier.
    EXPECT_NEAR (q85p::clipCurveVintage (0.9), 0.89998, 5e-6);
    EXPECT_NEAR (q85p::clipCurveVintage (-0.9), -0.89747, 5e-6);
    struct Case { double (*curve) (double); double knee; };
    for (auto c : { Case { q85p::clipCurveModern, 0.95499 }, Case { q85p::clipCurveSharp, 0.94406 },
                    Case { q85p::clipCurveVintage, 0.8414 } })
    {
        EXPECT_EQ (c.curve (0.5), 0.5);
        // The knee is tested on the negative side because that is where VINTAGE has the listed
        // value of 0.8414.
        EXPECT_EQ (c.curve (-c.knee), -c.knee);
        EXPECT_EQ (c.curve (-0.3), -0.3);
        EXPECT_LT (c.curve (1.2), 1.0);
        EXPECT_GT (c.curve (1.2), c.knee);
        EXPECT_NEAR (c.curve (1e6), 1.0, 1e-12);
        // An extreme input must still give -1: an intermediate result that overflowed could turn
        // into infinity or NaN.
        EXPECT_NEAR (c.curve (-1e300), -1.0, 1e-12);
    }
}

// The detector switches on somewhere above 0.70 and by 0.70795, and off below 0.66834. In between
// it keeps its previous state, so 0.69 is listed three times with different answers: off at first,
// on after 0.70795, and off again after 0.6683.
TEST (StabilizingClipper, DetectorHasHysteresis)
{
    auto c = makeClipper (1, 0.0f, q85p::modernFlavor);
    struct Step { double level; bool on; };
    const Step steps[] { { 0.69, false }, { 0.70, false }, { 0.70795, true }, { 0.69, true },
                         { 0.66834, true }, { 0.6683, false }, { 0.69, false }, { 0.71, true } };
    for (const auto& s : steps)
    {
        // One sample per call lets the test read the detector after each level. The drive is 0 dB,
        // so the listed levels are not scaled.
        juce::AudioBuffer<double> x (1, 1);
        x.setSample (0, 0, s.level);
        c.process (x, -1, 1, nullptr);
        EXPECT_EQ (c.getChannel (0).detectorOn, s.on) << s.level;
    }
}

TEST (StabilizingClipper, StateFadesOutOverTwoMillisecondsAndIsThenCleared)
{
    q85test::forEverySimdTarget ([]
    {
        auto c = makeClipper (2, 18.0f, q85p::sharpFlavor);
        const int fadeSamples = (int) (rate8x * 0.002);
        juce::AudioBuffer<double> loud (2, 4096);
        // The final samples, 4000 to 4095, fall in a positive half of the square, so the block
        // ends loud with the detector on and the fade at 1.
        for (int k = 0; k < 4096; ++k)
            for (int ch = 0; ch < 2; ++ch)
                loud.setSample (ch, k, k % 2000 < 1000 ? 1.0 : -1.0);
        c.process (loud, -1, 4096, nullptr);
        ASSERT_TRUE (c.getChannel (0).detectorOn);
        ASSERT_EQ (c.getChannel (0).detectorFade, 1.0);
        // Gain reduction must have built up first, otherwise finding zeros at the end would prove
        // nothing.
        ASSERT_GT (c.getChannel (0).position, 0.0);

        juce::AudioBuffer<double> quiet (2, 1);
        for (int k = 1; k <= fadeSamples; ++k)
        {
            // Each call writes its output into the buffer, and a new buffer has undefined
            // contents, so silence is written afresh every time.
            quiet.clear();
            c.process (quiet, -1, 1, nullptr);
            const auto& s = c.getChannel (1);
            EXPECT_FALSE (s.detectorOn);
            if (k < fadeSamples)
            {
                // The fade drops by 1/768 per silent sample, starting with the first. After 384
                // samples it stands at 0.5, and the envelope must stay above zero until the last
                // step.
                ASSERT_NEAR (s.detectorFade, 1.0 - k / (double) fadeSamples, 1e-9) << k;
                ASSERT_GT (s.envelope, 0.0) << k;
            }
            else
            {
                // Cleared: the gain reduction is gone at once.
                EXPECT_EQ (s.detectorFade, 0.0);
                EXPECT_EQ (s.position, 0.0);
                EXPECT_EQ (s.velocity, 0.0);
                EXPECT_EQ (s.overTerm, 0.0);
                EXPECT_EQ (s.envelope, 0.0);
            }
        }
    });
}

TEST (StabilizingClipper, FlavourChangeClearsEveryChannel)
{
    auto c = makeClipper (4, 18.0f, q85p::sharpFlavor);
    auto x = programme (4, 20000, 3u);
    c.process (x, -1, 20000, nullptr);
    // Confirms that the run left something to clear, so the zeros expected later are a result of
    // the flavour change.
    bool dirty = false;
    for (int i = 0; i < 4; ++i)
        dirty = dirty || c.getChannel (i).windowCount > 0;
    ASSERT_TRUE (dirty);
    const int sharpWindow = c.getWindowLength();

    // The drive stays the same, so the clearing can be put down to the flavour alone. The window
    // shrinks from 25 ms to 15 ms, that is from 9600 to 5760 samples, so the ring must be resized
    // as well as zeroed.
    c.setDriveAndFlavor (18.0f, q85p::modernFlavor);
    EXPECT_EQ (c.getFlavor(), q85p::modernFlavor);
    EXPECT_EQ (c.getWindowLength(), (int) (15.0 * 0.001 * rate8x));
    EXPECT_NE (c.getWindowLength(), sharpWindow);
    for (int i = 0; i < 4; ++i)
    {
        const auto& s = c.getChannel (i);
        EXPECT_EQ (s.position, 0.0);
        EXPECT_EQ (s.envelope, 0.0);
        EXPECT_EQ (s.detectorFade, 0.0);
        EXPECT_EQ (s.previousLevel, 0.0);
        EXPECT_EQ (s.windowCount, 0);
        EXPECT_EQ (s.sampleCounter, 0);
        EXPECT_EQ (s.preY1, 0.0);
        EXPECT_EQ ((int) s.windowRing.size(), c.getWindowLength());
        for (double v : s.windowRing)
            ASSERT_EQ (v, 0.0);
    }
    // The same flavour again changes nothing; out-of-range flavours and drives are clamped.
    c.process (x, -1, 1000, nullptr);
    // Here 1 is the number of MODERN, the flavour already set. A counter still above zero shows
    // that the call did not clear the channels.
    c.setDriveAndFlavor (18.0f, 1);
    EXPECT_GT (c.getChannel (0).sampleCounter, 0);
    // Drive is limited to 0 to 18 dB and flavour to 0 to 2: 40 dB becomes 18 dB and flavour 7
    // becomes SHARP. Below, -5 dB becomes a gain of 1 and flavour -3 becomes VINTAGE.
    c.setDriveAndFlavor (40.0f, 7);
    EXPECT_EQ (c.getFlavor(), q85p::sharpFlavor);
    EXPECT_NEAR (c.getRequestedDrive(), std::pow (10.0, 18.0 / 20.0), 1e-15);
    c.setDriveAndFlavor (-5.0f, -3);
    EXPECT_EQ (c.getFlavor(), q85p::vintageFlavor);
    EXPECT_EQ (c.getRequestedDrive(), 1.0);
}

TEST (StabilizingClipper, DriveGlidesLinearlyOverTwentyMilliseconds)
{
    auto c = makeClipper (1, 0.0f, q85p::modernFlavor);
    c.setDriveAndFlavor (6.0f, q85p::modernFlavor);
    const double target = std::pow (10.0, 6.0 / 20.0);
    const int glide = (int) std::lround (rate8x * 0.02);
    juce::AudioBuffer<double> x (1, glide / 2);
    x.clear();
    c.process (x, -1, glide / 2, nullptr);
    // The glide is linear in gain, not in decibels. Halfway from 1.0 to 1.99526 the drive is
    // 1.49763, whereas a glide in decibels would be at about 1.4125.
    EXPECT_NEAR (c.getCurrentDrive(), 0.5 * (1.0 + target), 1e-9);
    c.process (x, -1, glide / 2 + 1, nullptr);
    EXPECT_EQ (c.getCurrentDrive(), target);
}

// Input no real signal reaches (NaN from the outside, or levels the oversampler turns into
// infinities) must not poison the stabiliser: the output stays within the ceiling and the
// state stays finite, and the channel recovers.
TEST (StabilizingClipper, AbsurdInputLeavesTheStateFinite)
{
    q85test::forEverySimdTarget ([]
    {
        for (int flavour = 0; flavour < 3; ++flavour)
        {
            auto fast = makeClipper (3, 18.0f, flavour);
            auto literal = makeClipper (3, 18.0f, flavour);
            juce::AudioBuffer<double> x (3, 512);
            for (int k = 0; k < 512; ++k)
            {
                // NaN arrives at every third sample with ordinary samples in between, so the
                // channel has to carry on from a bad value again and again.
                x.setSample (0, k, k % 3 == 0 ? std::nan ("") : 0.5);
                x.setSample (1, k, k % 2 == 0 ? 1e300 : -std::numeric_limits<double>::infinity());
                // The largest finite double overflows to infinity once multiplied by the 18 dB
                // drive of about 7.94, so here the infinity arises inside the clipper.
                x.setSample (2, k, std::numeric_limits<double>::max());
            }
            auto y = x;
            fast.process (x, -1, 512, nullptr);
            literal.processScalar (y, -1, 512, nullptr);
            for (int ch = 0; ch < 3; ++ch)
                for (int k = 0; k < 512; ++k)
                {
                    // A comparison with NaN is false, so this also fails if a NaN reaches the
                    // output.
                    ASSERT_LE (std::abs (x.getSample (ch, k)), q85p::flavorCeilings[(size_t) flavour]);
                    ASSERT_NEAR (x.getSample (ch, k), y.getSample (ch, k), 1e-12);
                }
            for (int i = 0; i < 3; ++i)
            {
                const auto& s = fast.getChannel (i);
                EXPECT_TRUE (std::isfinite (s.position) && std::isfinite (s.velocity) && std::isfinite (s.envelope)
                             && std::isfinite (s.overTerm) && std::isfinite (s.preY1) && std::isfinite (s.postY1));
            }
            EXPECT_TRUE (std::isfinite (fast.getStats().peakIn));
        }
    });
}

// Every coefficient of every flavour at 8 x 48 kHz, computed here from the published tuning
// (release, controller gain, transient factor, window, over-term release) and the filters'
// frequency, Q and gain, so a change to the table or to the formulas shows. The SIMD and scalar
// paths both read these coefficients, so comparing the two could never find such a change.
TEST (StabilizingClipper, CoefficientsFollowTheirFormulasForEveryFlavour)
{
    struct Row
    {
        const char* flavour;
        double releaseMs, controllerGain, transientFactor;
        int windowSamples;      // window ms x 384, truncated
        double overReleaseMs;   // (1 - transient factor) x 8 + 2
    };
    // The order must follow the flavour numbers, because the loop below uses the flavour as the
    // index. The last column for VINTAGE, for example, is (1 - 0.3) x 8 + 2 = 7.6 ms.
    const Row rows[] {
        { "VINTAGE", 160.0, 40.0, 0.3, 15360, 7.6 },   // 40 ms
        { "MODERN", 65.0, 60.0, 0.75, 5760, 4.0 },     // 15 ms
        { "SHARP", 100.0, 50.0, 0.55, 9600, 5.6 },     // 25 ms
    };
    const double R = 384000.0;

    // A peaking equaliser: b0 b1 b2 a1 a2, normalised by a0.
    auto peaking = [R] (double frequency, double q, double gainDb)
    {
        const double w0 = 2.0 * pi * frequency / R;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double A = std::pow (10.0, gainDb / 40.0);
        const double a0 = 1.0 + alpha / A;
        return std::array<double, 5> { (1.0 + alpha * A) / a0, -2.0 * std::cos (w0) / a0, (1.0 - alpha * A) / a0,
                                       -2.0 * std::cos (w0) / a0, (1.0 - alpha / A) / a0 };
    };
    const auto post = peaking (18000.0, 0.7, 0.5);
    const auto pre = peaking (4678.5, 1.2, 1.0);

    // The expected values range from 0.001 to several thousand, so the tolerance is scaled to each
    // of them.
    auto expectRelative = [] (double actual, double expected, const char* what)
    {
        EXPECT_NEAR (actual, expected, std::abs (expected) * 1e-12) << what;
    };

    for (int flavour = 0; flavour < 3; ++flavour)
    {
        const auto& row = rows[flavour];
        SCOPED_TRACE (row.flavour);
        const auto clipper = makeClipper (2, 0.0f, flavour, R);
        const auto& c = clipper.getCoefficients();

        // A damped second-order follower: natural frequency 2 pi / release time, damping ratio 0.9.
        const double T = row.releaseMs / 1000.0;
        // For VINTAGE, 0.16 s gives w = 39.27, a stiffness of about 1542 and a damping of about
        // 70.7.
        const double w = 2.0 * pi / T;
        expectRelative (c.stiffness, w * w, "stiffness");
        expectRelative (c.damping, 2.0 * 0.9 * w, "damping");
        EXPECT_EQ (c.controllerGain, row.controllerGain);
        EXPECT_EQ (c.transientFactor, row.transientFactor);
        // The share kept from one sample to the next, so a value falls to 1/e after the release
        // time: 61440 samples for VINTAGE.
        expectRelative (c.release, std::exp (-1.0 / (T * R)), "release");
        expectRelative (c.overRelease, std::exp (-1.0 / (row.overReleaseMs / 1000.0 * R)), "over release");
        EXPECT_EQ (c.windowLength, row.windowSamples);
        EXPECT_EQ (clipper.getWindowLength(), row.windowSamples);
        EXPECT_EQ (clipper.getChannel (0).windowRing.size(), (size_t) row.windowSamples);

        // The same for every flavour: a 1 ms attack, a controller step per millisecond, a 2 ms fade.
        expectRelative (c.attack, 1.0 - std::exp (-1.0 / (0.001 * R)), "attack");
        EXPECT_EQ (c.controllerInterval, 384);
        expectRelative (c.controllerStep, 0.001, "controller step");
        EXPECT_EQ (c.fadeStep, 1.0 / 768.0);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR (c.post[i], post[i], 1e-12) << "post filter " << i;
            EXPECT_NEAR (c.pre[i], pre[i], 1e-12) << "pre filter " << i;
        }
    }
}

// The ceilings as published: -0.3 dBFS for VINTAGE, -0.2 dBFS for MODERN and SHARP, to the five
// decimals of the table.
TEST (StabilizingClipper, CeilingsAreMinusPointThreeAndMinusPointTwoDecibels)
{
    const double expected[] { std::pow (10.0, -0.3 / 20.0), std::pow (10.0, -0.2 / 20.0), std::pow (10.0, -0.2 / 20.0) };
    for (int flavour = 0; flavour < 3; ++flavour)
    {
        SCOPED_TRACE (flavour);
        // Half a unit in the fifth decimal, the most that rounding to the table's precision can
        // introduce.
        EXPECT_NEAR (q85p::flavorCeilings[(size_t) flavour], expected[flavour], 5e-6);
        auto c = makeClipper (1, 18.0f, flavour);
        EXPECT_EQ (c.getCeiling(), q85p::flavorCeilings[(size_t) flavour]);

        // A full-scale square, driven hard, comes out at the ceiling and no higher.
        juce::AudioBuffer<double> x (1, 4096);
        for (int k = 0; k < 4096; ++k)
            x.setSample (0, k, (k / 64) % 2 == 0 ? 1.0 : -1.0);
        c.process (x, -1, 4096, nullptr);
        // The magnitude is the largest absolute sample of the block. Testing for closeness sets a
        // lower bound too, so a clipper that stopped short of its ceiling would fail here.
        EXPECT_NEAR (x.getMagnitude (0, 0, 4096), expected[flavour], 5e-6);
        EXPECT_NEAR (c.getStats().ceiling, expected[flavour], 5e-6);
    }
}
