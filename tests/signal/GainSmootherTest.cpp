/*
 * Checks how DRIVE and TRIM travel from one setting to another: gliding at a speed set by the
 * distance left, snapping with a short gain ramp, or linked so that both arrive together. A rig
 * stores raw parameter values, lets the smoother pick up its targets once per host block and then
 * advances it in sub-blocks. It records the gain of every sample and the plain value after every
 * sub-block, and most tests judge those records. A snap has to be requested before the sync that
 * should carry it out.
 */
#include "signal/GainFormulas.h"
#include "signal/GainSmoother.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using q85p::GainSmoother;

    /** A GainSmoother on DRIVE's and TRIM's ranges (or any others), driven
        the way the processor drives it: one sync per host block, sub-blocks on the grid. */
    struct Rig
    {
        // The smoother is given the addresses of these ranges and atomics, so they have to live as
        // long as it does and stay where they are.
        juce::NormalisableRange<float> drive, trim;
        std::atomic<float> rawDrive { 0.0f }, rawTrim { 0.0f };
        GainSmoother smoother;
        std::vector<double> driveGains, trimGains;     // per sample, as the signal path sees them
        std::vector<float> drivePlain, trimPlain;      // currentValue after each sub-block

        explicit Rig (double rate, juce::NormalisableRange<float> driveRange = { 0.0f, 18.0f, 0.1f, 0.465f },
                      juce::NormalisableRange<float> trimRange = { 0.0f, 30.0f, 0.1f, 1.0f })
            : drive (driveRange), trim (trimRange)
        {
            smoother.bind (GainSmoother::driveIndex, &drive, &rawDrive);
            smoother.bind (GainSmoother::trimIndex, &trim, &rawTrim);
            // Preparing settles the smoother on the raw values of that moment, so the pointers are
            // bound first. A test that wants another resting value stores it and prepares again.
            smoother.prepare (rate);
        }

        void hostBlock (int n)
        {
            smoother.syncTargets();
            int done = 0;
            while (done < n)
            {
                int len = n - done;
                if (smoother.isAnyMoving())
                {
                    // While something moves, a sub-block ends at the next grid line at the latest.
                    // The phase survives the host block, so the grid does not restart with each
                    // call.
                    len = std::min (len, GainSmoother::grid - smoother.getPhase());
                    smoother.advance (len);
                }
                else
                {
                    // At rest the remainder goes in one piece. Clearing the gliding state makes
                    // record() use the constant gain instead of an earlier sub-block's ramp, and
                    // the phase still moves on to keep the grid aligned.
                    smoother.clearGliding();
                    smoother.advancePhase (len);
                }
                // The glider gains are indexed from the start of the current sub-block, so they
                // are copied out before the next advance.
                record (GainSmoother::driveIndex, len, driveGains);
                record (GainSmoother::trimIndex, len, trimGains);
                drivePlain.push_back (smoother.currentValue (0));
                trimPlain.push_back (smoother.currentValue (1));
                done += len;
            }
        }

        void record (int index, int len, std::vector<double>& out) const
        {
            for (int k = 0; k < len; ++k)
                out.push_back (smoother.isGliding (index) ? smoother.gliderGains (index)[k]
                                                          : GainSmoother::gainOf (index, smoother.currentValue (index)));
        }

        // Walks back from the end over samples exactly equal to the last one and returns where
        // that run begins: { 1, 1.5, 2, 2 } gives 2. An earlier touch of the final value that was
        // left again does not count.
        static int firstIndexAtFinal (const std::vector<double>& gains)
        {
            int i = (int) gains.size() - 1;
            while (i > 0 && gains[(size_t) i - 1] == gains.back())
                --i;
            return i;
        }
    };
}

TEST (GainSmoother, TheSnapRampLastsFiveMilliseconds)
{
    struct Case { double rate; int length; };
    // The length is rate * 0.005 rounded down: 44100 Hz gives 220.5 and so 220, and 300 Hz gives
    // 1.5 and so 1.
    for (const auto& c : { Case { 48000.0, 240 }, Case { 44100.0, 220 }, Case { 200.0, 1 }, Case { 300.0, 1 }, Case { 400.0, 2 } })
    {
        Rig rig (c.rate);
        EXPECT_EQ (rig.smoother.getRampLength(), c.length) << c.rate;
    }
}

// A full-range move starts at the fastest step, slows to a fraction of what remains once
// less than 1/16 is left, and creeps at the slowest step for the last 1/200.
TEST (GainSmoother, TheGlideStepDependsOnTheDistanceLeft)
{
    Rig rig (48000.0);
    rig.rawDrive = 18.0f;
    rig.smoother.syncTargets();

    const auto& e = rig.smoother.entry (0);
    double before = e.current;
    int samples = 0, fastest = 0, slowest = 0;
    // The sample limit ends the loop if the glide never arrives.
    while (e.current != e.target && samples < 100000)
    {
        rig.smoother.advance (1);
        ++samples;
        const double step = e.current - before;
        const double remaining = 1.0 - before;
        // The arriving step is left out, since it covers only what remains and may be shorter than
        // the rule says.
        if (e.current != e.target)
        {
            // Positions run from 0 to 1, and 18 dB is 1. The limits meet the fraction without a
            // break: (1/16) / 240 is 1/3840 and (1/200) / 240 is 1/48000. That makes about 3600
            // fast samples, 600 slowing ones and 240 slow ones.
            const double expected = std::clamp (remaining / 240.0, 1.0 / 48000.0, 1.0 / 3840.0);
            ASSERT_NEAR (step, expected, 1.0e-15) << "sample " << samples;
            if (remaining > 1.0 / 16.0 + 1.0e-9)
            {
                ASSERT_NEAR (step, 1.0 / 3840.0, 1.0e-15) << samples;
                ++fastest;
            }
            if (remaining < 1.0 / 200.0 - 1.0e-9)
            {
                ASSERT_NEAR (step, 1.0 / 48000.0, 1.0e-15) << samples;
                ++slowest;
            }
        }
        before = e.current;
    }

    EXPECT_GT (fastest, 3000);
    EXPECT_GT (slowest, 100);
    EXPECT_GT (samples, 3840) << "never faster than the whole range in 80 ms";
    EXPECT_LT (samples, 48000) << "never slower than the whole range in 1 s";
    EXPECT_EQ (rig.smoother.currentValue (0), 18.0f);
}

TEST (GainSmoother, ASnapJumpsTheValueAndRampsTheGainLinearly)
{
    Rig rig (48000.0);
    const float twoTimes = 20.0f * std::log10 (2.0f);
    rig.rawDrive = twoTimes;
    rig.smoother.requestSnap();
    rig.hostBlock (512);

    const double h = q85p::driveToGain (twoTimes);
    ASSERT_NEAR (h, 2.0, 1.0e-6);
    EXPECT_EQ (rig.smoother.currentValue (0), twoTimes) << "the value jumps at once";

    const auto& g = rig.driveGains;
    // Sample k, counted from one, has made k of the 240 steps; at k = 120 the gain is about 1.5.
    // From sample 240 on it must equal the target exactly, with no rounding left over.
    for (int k = 1; k < 240; ++k)
        ASSERT_NEAR (g[(size_t) k - 1], 1.0 + k / 240.0 * (h - 1.0), 1.0e-12) << "sample " << k;
    for (int k = 240; k <= 512; ++k)
        ASSERT_EQ (g[(size_t) k - 1], h) << "sample " << k;
    EXPECT_FALSE (rig.smoother.isAnyMoving());

    // TRIM did not change: no ramp for it.
    for (double t : rig.trimGains)
        ASSERT_EQ (t, 1.0);
}

TEST (GainSmoother, ASnapToTheSameGainDoesNotRamp)
{
    Rig rig (48000.0);
    rig.rawTrim = 0.0f;
    // A snap is requested here although nothing changed; without a gain difference there is
    // nothing to ramp.
    rig.smoother.requestSnap();
    rig.smoother.syncTargets();
    EXPECT_FALSE (rig.smoother.isAnyMoving());
}

// DRIVE 0 -> 6 dB and TRIM 0 -> 6 dB in one host block. On their own ranges these are not
// equal distances: DRIVE's skewed range puts 6 dB at (6/18)^0.465 = 0.60, TRIM's linear
// range at 6/30 = 0.20. DRIVE has farther to go and leads; TRIM follows in proportion.
TEST (GainSmoother, DriveAndTrimMovedTogetherArriveOnTheSameSample)
{
    Rig rig (48000.0);
    rig.rawDrive = 6.0f;
    rig.rawTrim = 6.0f;
    rig.hostBlock (32);
    EXPECT_EQ (rig.smoother.getLeader(), GainSmoother::driveIndex);
    EXPECT_NEAR (rig.drive.convertTo0to1 (6.0f), 0.600, 0.001);
    EXPECT_NEAR (rig.trim.convertTo0to1 (6.0f), 0.200, 0.001);

    // The loop is bounded at 400 blocks, about two seconds, so a glide that never ends fails the
    // assertion after it.
    for (int i = 0; i < 400 && rig.smoother.isAnyMoving(); ++i)
        rig.hostBlock (256);
    ASSERT_FALSE (rig.smoother.isAnyMoving());

    EXPECT_EQ (rig.driveGains.back(), q85p::driveToGain (6.0f));
    EXPECT_EQ (rig.trimGains.back(), (double) q85p::trimToGain (6.0f));
    EXPECT_EQ (Rig::firstIndexAtFinal (rig.driveGains), Rig::firstIndexAtFinal (rig.trimGains));
    EXPECT_GT (Rig::firstIndexAtFinal (rig.driveGains), 2304) << "0.6 of the range, at most 1/3840 per sample";

    // Halfway along DRIVE's plain travel, TRIM is halfway along its own.
    for (size_t i = 0; i < rig.drivePlain.size(); ++i)
        ASSERT_NEAR (rig.trimPlain[i], rig.drivePlain[i], 1.0e-4) << i;
}

TEST (GainSmoother, EqualDistancesGoToDriveAsLeader)
{
    // Linear ranges make the distances equal, 6/18 and 10/30; DRIVE's usual skew would put 6 dB at
    // 0.60 and leave no tie.
    const juce::NormalisableRange<float> linear18 { 0.0f, 18.0f }, linear30 { 0.0f, 30.0f };
    Rig rig (48000.0, linear18, linear30);
    rig.rawDrive = 6.0f;   // 1/3 of the range
    rig.rawTrim = 10.0f;   // 1/3 of the range
    rig.hostBlock (32);
    EXPECT_EQ (rig.smoother.getLeader(), GainSmoother::driveIndex);

    for (int i = 0; i < 400 && rig.smoother.isAnyMoving(); ++i)
        rig.hostBlock (128);
    EXPECT_EQ (Rig::firstIndexAtFinal (rig.driveGains), Rig::firstIndexAtFinal (rig.trimGains));
}

TEST (GainSmoother, WithTheLinkHeldATrimMoveLeadsAndDriveAtRestStays)
{
    Rig rig (48000.0);
    rig.rawDrive = 4.0f;
    // Preparing again makes 4 dB the resting value, so DRIVE has no glide of its own in what
    // follows.
    rig.smoother.prepare (48000.0);
    rig.smoother.setLinkRequest (true);

    rig.rawTrim = 12.0f;
    rig.hostBlock (64);
    EXPECT_EQ (rig.smoother.getLeader(), GainSmoother::trimIndex);
    // DRIVE is tied to the leader even at rest, but its start and end are the same, so following
    // leaves its gain exactly constant.
    EXPECT_TRUE (rig.smoother.entry (0).follower);
    EXPECT_EQ (rig.smoother.entry (0).followerStart, 4.0f);
    EXPECT_EQ (rig.smoother.entry (0).followerEnd, 4.0f);

    for (int i = 0; i < 400 && rig.smoother.isAnyMoving(); ++i)
        rig.hostBlock (512);
    EXPECT_FALSE (rig.smoother.isAnyMoving());
    EXPECT_EQ (rig.smoother.getLeader(), -1);
    for (double g : rig.driveGains)
        ASSERT_EQ (g, q85p::driveToGain (4.0f));
    EXPECT_EQ (rig.trimGains.back(), (double) q85p::trimToGain (12.0f));
}

TEST (GainSmoother, ANewChangeEndsTheLinkWithoutAJump)
{
    Rig rig (48000.0);
    rig.rawDrive = 12.0f;
    rig.rawTrim = 12.0f;
    // DRIVE has about 0.83 of its range to cover, at least 3180 samples, so after 1024 the linked
    // glide is still under way.
    rig.hostBlock (1024);
    ASSERT_EQ (rig.smoother.getLeader(), GainSmoother::driveIndex);

    rig.rawTrim = 3.0f;   // only TRIM changes: the link ends, TRIM glides on its own from where it was
    rig.hostBlock (32);
    EXPECT_EQ (rig.smoother.getLeader(), -1);
    EXPECT_FALSE (rig.smoother.entry (1).follower);

    const auto& t = rig.trimGains;
    // TRIM is near 1 dB when the link ends. Jumping to 3 dB would change the gain by about 0.18 in
    // one sample, far above this bound.
    for (size_t i = 1; i < t.size(); ++i)
        ASSERT_LT (std::abs (t[i] - t[i - 1]), 0.01) << i;

    for (int i = 0; i < 400 && rig.smoother.isAnyMoving(); ++i)
        rig.hostBlock (512);
    EXPECT_EQ (rig.smoother.currentValue (0), 12.0f);
    EXPECT_EQ (rig.smoother.currentValue (1), 3.0f);
}

TEST (GainSmoother, RawValuesOutsideTheRangeAreClampedAndNaNIsTheRangeStart)
{
    Rig rig (48000.0);
    rig.rawDrive = 40.0f;
    rig.rawTrim = std::numeric_limits<float>::quiet_NaN();
    rig.smoother.requestSnap();
    // The block is longer than the 240-sample snap ramp, so it covers both the ramp and the
    // settled gain.
    rig.hostBlock (480);
    EXPECT_EQ (rig.smoother.currentValue (0), 18.0f);
    EXPECT_EQ (rig.smoother.currentValue (1), 0.0f);
    for (double g : rig.driveGains)
        ASSERT_TRUE (std::isfinite (g));
}
