#pragma once

#include <array>
#include <cstdint>

namespace q85p
{
    /** 750 bins of 0.1 LU from -70 to +5 LUFS. */
    inline constexpr int loudnessBinCount = 750;
    inline constexpr double absoluteGateLufs = -70.0;
    inline constexpr double noLoudness = -100.0;   // the reading when nothing is measured

    /** clamp(floor((L + 70) / 0.1), 0, 749). */
    int loudnessBinIndex (double loudness) noexcept;

    /** (b + 0.5) * 0.1 - 70. */
    double loudnessBinCentre (int bin) noexcept;

    /** 10 log10(max(1e-12, meanSquare)) - 0.691: a K-weighted mean square in LUFS. */
    double meanSquareToLoudness (double meanSquare) noexcept;

    /** 1 - exp(-n / (sampleRate * seconds)): a one-pole step over n samples. */
    double smoothingCoefficient (double seconds, double sampleRate, int n) noexcept;

    /** Gated integrated loudness from 400 ms blocks (absolute gate -70 LUFS at entry, relative
        gate -10 LU at reading). Fixed size: an hour costs what a second does. Audio thread. */
    struct LoudnessHistogram
    {
        std::array<double, loudnessBinCount> energy {};
        std::array<std::int64_t, loudnessBinCount> counts {};
        double total = 0.0;
        std::int64_t blocks = 0;

        /** Adds a block of this mean square when its loudness passes the absolute gate. */
        void add (double meanSquare) noexcept;
        void clear() noexcept;

        /** LUFS, or -100 when no block passed the gates. */
        double gatedLoudness() const noexcept;
    };

    /** Loudness range from 3 s short-term values (absolute gate -70 LUFS at entry, relative
        gate -20 LU at reading, 10th to 95th percentile). Audio thread. */
    struct LoudnessRangeHistogram
    {
        std::array<std::int64_t, loudnessBinCount> counts {};
        double total = 0.0;
        std::int64_t count = 0;

        void add (double meanSquare) noexcept;
        void clear() noexcept;

        /** LU; 0 when nothing passed the gates. */
        double range() const noexcept;
    };
}
