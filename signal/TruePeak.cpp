#include "signal/TruePeak.h"

#include <algorithm>
#include <cmath>

namespace q85p
{
    double besselI0 (double x) noexcept
    {
        const double half = 0.5 * x;
        double term = 1.0, sum = 1.0;
        for (int m = 1; m < 64; ++m)
        {
            const double factor = half / m;
            term *= factor * factor;
            sum += term;
            if (term < 1.0e-17 * sum)
                break;
        }
        return sum;
    }

    void TruePeakTable::build() noexcept
    {
        const double i0Beta = besselI0 (6.0);
        for (int p = 1; p <= phaseCount; ++p)
        {
            auto& phase = coefficients[(size_t) (p - 1)];
            double sum = 0.0;
            for (int j = 0; j < tapCount; ++j)
            {
                const double t = (15 - j) + p * 0.125;
                const double f = t * 0.0625;
                const double w = std::max (0.0, 1.0 - f * f);
                const double h = std::sin (M_PI * t) / (M_PI * t) * besselI0 (6.0 * std::sqrt (w)) / i0Beta;
                phase[(size_t) j] = h;
                sum += h;
            }
            for (auto& h : phase)
                h /= sum;
        }

        // Phase q = 8 - p is phase p reversed in time, so for a history x:
        //   phase p + phase q = sum over j < 16 of c[j] (x[j] + x[31-j]),
        //   phase p - phase q = sum over j < 16 of d[j] (x[j] - x[31-j]),
        // and the larger magnitude of the two is half |sum| plus half |difference|.
        for (int j = 0; j < foldedTaps; ++j)
        {
            const int mirror = tapCount - 1 - j;
            auto& lanes = folded[(size_t) j];
            for (int p = 1; p <= 3; ++p)
            {
                const auto& a = coefficients[(size_t) (p - 1)];
                const auto& b = coefficients[(size_t) (7 - p)];
                lanes[(size_t) (p - 1)] = 0.25 * ((a[(size_t) j] + b[(size_t) j]) + (a[(size_t) mirror] + b[(size_t) mirror]));
                lanes[(size_t) (p + 3)] = 0.25 * ((a[(size_t) j] - b[(size_t) j]) - (a[(size_t) mirror] - b[(size_t) mirror]));
            }
            const auto& middle = coefficients[3];
            lanes[3] = 0.5 * (middle[(size_t) j] + middle[(size_t) mirror]);
            lanes[7] = 0.0;
        }
    }

    namespace
    {
        inline double interpolatedPeak (const double* history, const TruePeakTable& table) noexcept
        {
            double acc[8] = {};
            for (int j = 0; j < TruePeakTable::foldedTaps; ++j)
            {
                const double a = history[j];
                const double b = history[TruePeakTable::tapCount - 1 - j];
                const double sum = a + b, difference = a - b;
                const double* c = table.folded[(size_t) j].data();
                for (int l = 0; l < 4; ++l)
                    acc[l] += c[l] * sum;
                for (int l = 4; l < 8; ++l)
                    acc[l] += c[l] * difference;
            }
            double peak = std::abs (acc[3]);
            for (int l = 0; l < 3; ++l)
                peak = std::max (peak, std::abs (acc[l]) + std::abs (acc[l + 4]));
            return peak;
        }
    }

    double TruePeakState::process (double x, const TruePeakTable& table) noexcept
    {
        writeIndex = (writeIndex + TruePeakTable::tapCount - 1) & (TruePeakTable::tapCount - 1);
        ring[(size_t) writeIndex] = x;
        ring[(size_t) (writeIndex + TruePeakTable::tapCount)] = x;

        if (warmUp > 0)
        {
            --warmUp;
            return std::abs (x);
        }
        return std::max (std::abs (x), interpolatedPeak (ring.data() + writeIndex, table));
    }

    double TruePeakState::processBlock (const double* samples, int n, const TruePeakTable& table) noexcept
    {
        double peak = 0.0;
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, process (samples[i], table));
        return peak;
    }

    void TruePeakState::reset() noexcept
    {
        ring.fill (0.0);
        writeIndex = 0;
        warmUp = warmUpSamples;
    }
}
