#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// The gain laws of DRIVE, TRIM, MATCH and the LFE path. Real-time safe.
namespace q85p
{
    /** DRIVE in dB (clamped to 0..18) as a linear gain, in double precision. */
    inline double driveToGain (float driveDb) noexcept
    {
        const double d = std::isnan (driveDb) ? 0.0 : std::clamp ((double) driveDb, 0.0, 18.0);
        return std::pow (10.0, d / 20.0);
    }

    /** TRIM in dB of attenuation as a linear gain, in single precision; 0 from 100 dB on, so
        an extreme TRIM never yields a denormal. */
    inline float trimToGain (float trimDb) noexcept
    {
        if (! (-trimDb > -100.0f))
            return 0.0f;
        return std::pow (10.0f, -trimDb * 0.05f);
    }

    /** A MATCH side of m dB: its gain while MATCH is on, 1 while it is off. */
    inline float matchToGain (float matchDb, bool matchOn) noexcept
    {
        if (! matchOn)
            return 1.0f;
        return matchDb > -100.0f ? std::pow (10.0f, matchDb * 0.05f) : 0.0f;
    }

    /** The LFE channel never gains: min(1, drive x trim), with products within 1e-6 of unity
        taken as exactly 1 so that +6 dB DRIVE against 6 dB TRIM leaves the channel untouched. */
    inline double limitLfeGain (double driveGain, double trimGain) noexcept
    {
        const double g = driveGain * trimGain;
        return g > 0.999999 ? 1.0 : g;
    }

    /** What switching MATCH on captures from the input and output short-term loudness. */
    struct MatchCapture
    {
        bool valid = false;
        float wetDb = 0.0f, dryDb = 0.0f;   // both <= 0
        float difference = 0.0f;            // input minus output, dB
    };

    /** The louder side is attenuated by the difference, softly limited below 18 dB; a
        loudness still at its floor of -100 makes the capture fail. */
    inline MatchCapture captureMatch (float inputLufs, float outputLufs) noexcept
    {
        MatchCapture capture;
        const float m = (inputLufs <= -100.0f || outputLufs <= -100.0f) ? std::numeric_limits<float>::quiet_NaN()
                                                                          : inputLufs - outputLufs;
        if (! std::isfinite (m))
            return capture;

        const float o = std::tanh (m / 18.0f) * 18.0f;
        capture.valid = true;
        capture.wetDb = std::min (0.0f, o);
        capture.dryDb = std::min (0.0f, -o);
        capture.difference = m;
        return capture;
    }
}
