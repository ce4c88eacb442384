/*
 * Checks the true-peak measurement from the inside out: first the coefficient table, then
 * TruePeakState against a plainly written interpolation and tones of known amplitude, then the
 * whole SignalMeters path with its hold and maximum. A table must be built before a state
 * processes with it, and the state carries its history from call to call, so the feeding order
 * matters. The last test drives PeakHold alone with values worked out by hand.
 */
#include "MeterTestSignals.h"

#include "signal/PeakHold.h"
#include "signal/TruePeak.h"

#include <gtest/gtest.h>

using namespace q85p;
using namespace metertest;

namespace
{
    // The interpolation written out in full: seven phases of 32 taps over the history.
    double directPeak (const std::vector<double>& x, size_t newest, const TruePeakTable& table)
    {
        // The sample itself counts too, so the result is never below the plain sample peak. newest
        // must be at least 31: the last tap reads x[newest - 31], and a smaller unsigned index
        // would wrap.
        double peak = std::abs (x[newest]);
        for (const auto& phase : table.coefficients)
        {
            double acc = 0.0;
            for (int j = 0; j < TruePeakTable::tapCount; ++j)
                acc += phase[(size_t) j] * x[newest - (size_t) j];
            peak = std::max (peak, std::abs (acc));
        }
        return peak;
    }

    double truePeakOfSine (double frequencyOverRate, double phase, int samples = 2000)
    {
        TruePeakTable table;
        table.build();
        TruePeakState state;
        double peak = 0.0;
        for (int k = 0; k < samples; ++k)
        {
            const double p = state.process (std::sin (2.0 * M_PI * frequencyOverRate * k + phase), table);
            // The first 64 outputs, twice the 32 taps, are left out so that the abrupt start of
            // the sine does not enter the peak.
            if (k >= 64)
                peak = std::max (peak, p);
        }
        return peak;
    }
}

TEST (TruePeakMeter, TableHasUnitDcGainAndMirroredPhases)
{
    TruePeakTable table;
    table.build();
    for (int p = 0; p < TruePeakTable::phaseCount; ++p)
    {
        double sum = 0.0;
        for (double h : table.coefficients[(size_t) p])
            sum += h;
        EXPECT_NEAR (sum, 1.0, 1.0e-14) << p + 1;
        // Phase p read forwards must match phase 6 - p read backwards: tap 0 of phase 0 pairs with
        // tap 31 of phase 6, and phase 3 is its own mirror.
        for (int j = 0; j < TruePeakTable::tapCount; ++j)
            EXPECT_NEAR (table.coefficients[(size_t) p][(size_t) j],
                         table.coefficients[(size_t) (6 - p)][(size_t) (31 - j)], 1.0e-15);
    }
    EXPECT_NEAR (besselI0 (0.0), 1.0, 0.0);
    EXPECT_NEAR (besselI0 (6.0), 67.23440697647797, 1.0e-10);
}

TEST (TruePeakMeter, KernelsEqualTheDirectInterpolation)
{
    Noise noise;
    std::vector<double> x (3000);
    // The element's address gives its index, so the noise gets a slow envelope between 0.5 and
    // 1.5.
    for (auto& v : x)
        v = noise.next() * (1.0 + 0.5 * std::sin ((double) (&v - x.data()) * 0.01));

    TruePeakTable built;
    built.build();
    struct Kernel { bool wide, widest; };
    // The plain kernel is tested on every machine; the wider ones join only if build() set their
    // flags.
    std::vector<Kernel> kernels { { false, false } };
    if (built.wideKernel)
        kernels.push_back ({ true, false });
    if (built.widestKernel)
        kernels.push_back ({ true, true });

    for (auto [wide, widest] : kernels)
    {
        // Copying the built table and forcing only the flags keeps the coefficients equal across
        // the kernels.
        TruePeakTable table = built;
        table.wideKernel = wide;
        table.widestKernel = widest;
        SCOPED_TRACE (widest ? "widest" : "");

        // Sample by sample.
        TruePeakState state;
        for (size_t k = 0; k < 600; ++k)
        {
            const double expected = k < (size_t) TruePeakState::warmUpSamples ? std::abs (x[k]) : directPeak (x, k, table);
            ASSERT_NEAR (state.process (x[k], table), expected, 1.0e-13) << k << (wide ? " wide" : "");
        }

        // In blocks of awkward lengths: across chunks, with odd remainders, through the warm-up.
        TruePeakState blocks;
        size_t k = 0;
        // The lengths add up to 1807, within the 3000 samples of x. One state runs through them
        // all, so each block must continue from the history the previous one left.
        for (int n : { 5, 1, 40, 3, 64, 33, 31, 32, 2, 100, 7, 480, 9, 1000 })
        {
            double expected = 0.0;
            for (size_t i = k; i < k + (size_t) n; ++i)
                expected = std::max (expected, i < (size_t) TruePeakState::warmUpSamples ? std::abs (x[i]) : directPeak (x, i, table));
            ASSERT_NEAR (blocks.processBlock (x.data() + k, n, table), expected, 1.0e-13) << k << (wide ? " wide" : "");
            k += (size_t) n;
        }
    }
}

TEST (TruePeakMeter, QuarterRateSineAtFortyFiveDegreesReadsItsAmplitude)
{
    TruePeakTable table;
    table.build();
    TruePeakState state;
    double samplePeak = 0.0, truePeak = 0.0;
    for (int k = 0; k < 400; ++k)
    {
        // The samples fall at 45, 135, 225 and 315 degrees, so each has magnitude 0.5 * 0.707 =
        // 0.354, about 3 dB under the true crest of 0.5 midway between two samples.
        const double x = 0.5 * std::sin (M_PI * 0.5 * k + M_PI * 0.25);
        samplePeak = std::max (samplePeak, std::abs (x));
        const double p = state.process (x, table);
        if (k < TruePeakState::warmUpSamples)
            EXPECT_EQ (p, std::abs (x)) << "warm-up reports the sample itself";
        else
            truePeak = std::max (truePeak, p);
    }
    EXPECT_NEAR (samplePeak, 0.5 * std::sqrt (0.5), 1.0e-12);
    EXPECT_NEAR (20.0 * std::log10 (truePeak / 0.5), 0.0, 0.05);
}

TEST (TruePeakMeter, SinesReadTheirAmplitudeUpToHighFrequencies)
{
    for (double f : { 0.01, 0.1, 0.2, 0.25, 0.3, 0.35 })
        for (double phase : { 0.0, 0.3, 0.7, 1.1 })
            EXPECT_NEAR (20.0 * std::log10 (truePeakOfSine (f, phase)), 0.0, 0.1) << f << " " << phase;
}

TEST (TruePeakMeter, AgreesWithAnIndependentMeterOnInterSamplePeaks)
{
    const double rate = 48000.0;
    auto s = makeSignal (2);
    appendSine (s, rate, 1.0, 11025.0, -1.0, { 0 }, 0.4);
    appendSine (s, rate, 1.0, 6000.0, -3.0, { 1 }, 1.0);
    SignalMeters meters;
    prepareMain (meters, rate, 2);
    feed (meters, s, 256);
    EXPECT_NEAR (20.0 * std::log10 (meters.getTruePeakMax()), 20.0 * std::log10 (oracle (s, rate).truePeak), 0.1);
}

TEST (TruePeakMeter, HoldReleaseAndMaximum)
{
    const double rate = 48000.0;
    SignalMeters meters;
    prepareMain (meters, rate, 2);
    // 350 ms at 48 kHz: 0.35 * 48000 = 16800.
    EXPECT_EQ (meters.getHoldSamples(), 16800);

    // A 20 ms tone burst under a Hann window: one peak, 10 ms in.
    auto s = makeSignal (2);
    appendSine (s, rate, 1.2, 1000.0, -6.0, { 0, 1 });
    for (auto& c : s)
        for (size_t k = 0; k < c.size(); ++k)
            c[k] *= k < 960 ? 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) k / 960.0) : 0.0;

    const size_t peakAt = 480;
    // Feeding stops about 340 ms after the crest, just inside the 350 ms hold, so the held value
    // must still equal the maximum exactly.
    feed (meters, s, 96, false, 0, peakAt + (size_t) (0.34 * rate));
    const double peak = meters.getTruePeakMax();
    EXPECT_NEAR (20.0 * std::log10 (peak), -6.0, 0.05);
    EXPECT_EQ (meters.getTruePeakHold().value, peak);   // held for 350 ms ...

    // The same expression ends the last range and starts this one, so the two join whatever the
    // rounding. At 650 ms after the crest the hold has been over for 300 ms, one time constant,
    // and e^-1 = 0.368 lies between the bounds below.
    feed (meters, s, 96, false, peakAt + (size_t) (0.34 * rate), peakAt + (size_t) (0.65 * rate));
    const double fallen = meters.getTruePeakHold().value;
    EXPECT_GT (fallen, peak * 0.33);                      // ... then falls with a 300 ms time constant
    EXPECT_LT (fallen, peak * 0.40);
    EXPECT_EQ (meters.getTruePeakMax(), peak);

    // A true-peak restart keeps the hold and the maximum; a meter reset clears them.
    meters.resetTruePeak();
    EXPECT_EQ (meters.getTruePeakHold().value, fallen);
    EXPECT_EQ (meters.getTruePeakMax(), peak);
    meters.reset (false);
    EXPECT_EQ (meters.getTruePeakMax(), 0.0);
    EXPECT_EQ (meters.getTruePeakHold().value, 0.0);
}

TEST (PeakHoldRecord, UpdateAndAttack)
{
    PeakHold h;
    h.update (0.5, 10, 100, 0.99);
    EXPECT_EQ (h.value, 0.5);
    EXPECT_EQ (h.counter, 100);
    h.update (0.1, 60, 100, 0.99);          // holding
    EXPECT_EQ (h.value, 0.5);
    EXPECT_EQ (h.counter, 40);
    // The counter is still 40 on entry, so the whole block holds although it is longer than what
    // is left: 40 - 60 = -20. The overshoot is not made up; the next call decays by its own 10
    // samples only.
    h.update (0.1, 60, 100, 0.99);          // last of the hold
    EXPECT_EQ (h.counter, -20);
    h.update (0.1, 10, 100, 0.99);          // decaying
    EXPECT_NEAR (h.value, 0.5 * std::pow (0.99, 10), 1.0e-15);
    h.update (0.4, 10, 100, 0.99);          // still decaying, never below the block's peak
    EXPECT_NEAR (h.value, 0.5 * std::pow (0.99, 20), 1.0e-15);
    h.update (0.46, 10, 100, 0.99);         // above the decayed value: a new peak and hold
    EXPECT_EQ (h.value, 0.46);
    EXPECT_EQ (h.counter, 100);

    PeakHold a;
    // At 0.9 per sample, 10 samples cover 1 - 0.9^10 = 0.651 of the way to 1.0, yet the hold
    // starts at its full 50 at once.
    a.updateWithAttack (1.0, 10, 0.9, 50, 0.99);
    EXPECT_NEAR (a.value, 1.0 - std::pow (0.9, 10), 1.0e-15);   // an approach, not a jump
    EXPECT_EQ (a.counter, 50);
    a.updateWithAttack (0.0, 10, 0.9, 50, 0.99);
    EXPECT_EQ (a.counter, 40);
}
