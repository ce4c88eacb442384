/*
 * Turns mean squares into loudness figures without storing single blocks. Each add drops values at
 * or below the absolute gate and files the rest in 0.1 LU bins beside a running total. The readers
 * derive a relative gate from that total, then walk the bins from the gate upwards, so a reading
 * costs the same however much was added.
 */
#include "signal/LoudnessHistogram.h"

#include <algorithm>
#include <cmath>

namespace q85p
{
    int loudnessBinIndex (double loudness) noexcept
    {
        const double bin = std::floor ((loudness - absoluteGateLufs) / 0.1);
        if (! (bin >= 0.0))
            return 0;   // also a NaN
        // The limit is tested while the bin is still a double, so an infinite or huge value never
        // reaches the cast to int. A loudness of -22.95 gives 470.5, hence bin 470, whose centre
        // is again -22.95.
        return bin >= loudnessBinCount - 1 ? loudnessBinCount - 1 : (int) bin;
    }

    double loudnessBinCentre (int bin) noexcept
    {
        return (bin + 0.5) * 0.1 + absoluteGateLufs;
    }

    double meanSquareToLoudness (double meanSquare) noexcept
    {
        return 10.0 * std::log10 (std::max (1.0e-12, meanSquare)) - 0.691;
    }

    double smoothingCoefficient (double seconds, double sampleRate, int n) noexcept
    {
        return 1.0 - std::exp (-n / (sampleRate * seconds));
    }

    //==============================================================================
    void LoudnessHistogram::add (double meanSquare) noexcept
    {
        const double loudness = meanSquareToLoudness (meanSquare);
        if (! (loudness > absoluteGateLufs))
            return;
        const auto bin = (size_t) loudnessBinIndex (loudness);
        energy[bin] += meanSquare;
        counts[bin] += 1;
        total += meanSquare;
        blocks += 1;
    }

    void LoudnessHistogram::clear() noexcept
    {
        energy.fill (0.0);
        counts.fill (0);
        total = 0.0;
        blocks = 0;
    }

    double LoudnessHistogram::gatedLoudness() const noexcept
    {
        if (blocks <= 0)
            return noLoudness;

        // The gate follows the mean energy of everything added, not the mean of the decibel
        // values. A mean of -19.95 LUFS puts it at -29.95, in bin 400; that bin counts whole, so
        // the gate is only as fine as one bin.
        const double gate = meanSquareToLoudness (total / (double) blocks) - 10.0;
        double gatedEnergy = 0.0;
        std::int64_t gatedCount = 0;
        for (int b = loudnessBinIndex (gate); b < loudnessBinCount; ++b)
        {
            gatedEnergy += energy[(size_t) b];
            gatedCount += counts[(size_t) b];
        }
        if (gatedCount <= 0)
            return noLoudness;
        return meanSquareToLoudness (gatedEnergy / (double) gatedCount);
    }

    //==============================================================================
    void LoudnessRangeHistogram::add (double meanSquare) noexcept
    {
        const double loudness = meanSquareToLoudness (meanSquare);
        if (! (loudness > absoluteGateLufs))
            return;
        counts[(size_t) loudnessBinIndex (loudness)] += 1;
        total += meanSquare;
        count += 1;
    }

    void LoudnessRangeHistogram::clear() noexcept
    {
        counts.fill (0);
        total = 0.0;
        count = 0;
    }

    double LoudnessRangeHistogram::range() const noexcept
    {
        if (count <= 0)
            return 0.0;

        const int first = loudnessBinIndex (meanSquareToLoudness (total / (double) count) - 20.0);
        std::int64_t gated = 0;
        for (int b = first; b < loudnessBinCount; ++b)
            gated += counts[(size_t) b];
        if (gated <= 0)
            return 0.0;

        // Ranks count from 1: 15 gated values give ranks 2 and 15. As gated is at least 1, both
        // ranks are at least 1 and an empty leading bin cannot match.
        const auto lowRank = (std::int64_t) std::ceil (0.10 * (double) gated);
        const auto highRank = (std::int64_t) std::ceil (0.95 * (double) gated);
        const double top = loudnessBinCentre (loudnessBinCount - 1);
        double low = top, high = top;
        bool lowFound = false;
        std::int64_t running = 0;
        for (int b = first; b < loudnessBinCount; ++b)
        {
            running += counts[(size_t) b];
            if (! lowFound && running >= lowRank)
            {
                low = loudnessBinCentre (b);
                lowFound = true;
            }
            // highRank is never below lowRank, so low is already set here; when both fall in one
            // bin the range is 0.
            if (running >= highRank)
            {
                high = loudnessBinCentre (b);
                break;
            }
        }
        return std::max (0.0, high - low);
    }
}
