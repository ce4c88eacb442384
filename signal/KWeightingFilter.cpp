#include "signal/KWeightingFilter.h"

#include <algorithm>
#include <cmath>

namespace q85p
{
    namespace
    {
        // ITU-R BS.1770-4, Tables 1 and 2: the two stages at 48 kHz.
        constexpr double referenceRate = 48000.0;
        constexpr BiquadCoefficients referenceShelf { 1.53512485958697, -2.69169618940638, 1.19839281085285,
                                                      -1.69065929318241, 0.73248077421585 };
        constexpr BiquadCoefficients referenceHighPass { 1.0, -2.0, 1.0,
                                                         -1.99004745483398, 0.99007225036621 };

        /** A second-order analogue section in the variable of a pre-warped bilinear transform:
            H = (high s^2 + band (w/Q) s + low w^2) / (s^2 + (w/Q) s + w^2), held as
            K = tan(pi f0 / fs) at the reference rate and the numerator weights. */
        struct AnalogueSection
        {
            double k = 0.0, kOverQ = 0.0;
            double high = 1.0, band = 0.0, low = 0.0;
        };

        // Inverts the bilinear transform of a biquad designed at the reference rate, so that
        // mapping the section back to that rate gives the same coefficients.
        AnalogueSection analogueSectionOf (const BiquadCoefficients& c) noexcept
        {
            const double plus = 1.0 + c.a1 + c.a2;    // 4 K^2 / D
            const double minus = 1.0 - c.a1 + c.a2;   // 4 / D
            const double d = 4.0 / minus;
            AnalogueSection s;
            s.k = std::sqrt (plus / minus);
            s.kOverQ = (1.0 - c.a2) * d * 0.5;
            s.high = (c.b0 - c.b1 + c.b2) * d * 0.25;
            s.band = (c.b0 - c.b2) * d * 0.5 / s.kOverQ;
            s.low = (c.b0 + c.b1 + c.b2) * d * 0.25 / (s.k * s.k);
            return s;
        }

        BiquadCoefficients mapToRate (const AnalogueSection& s, double sampleRate) noexcept
        {
            if (! (sampleRate > 0.0))
                sampleRate = referenceRate;

            // Keep the corner below Nyquist at absurdly low rates.
            const double angle = std::min (std::atan (s.k) * referenceRate / sampleRate, 0.49 * M_PI);
            const double k = std::tan (angle);
            const double kOverQ = s.kOverQ * k / s.k;
            const double k2 = k * k;
            const double d = 1.0 + kOverQ + k2;

            BiquadCoefficients c;
            c.b0 = (s.high + s.band * kOverQ + s.low * k2) / d;
            c.b1 = 2.0 * (s.low * k2 - s.high) / d;
            c.b2 = (s.high - s.band * kOverQ + s.low * k2) / d;
            c.a1 = 2.0 * (k2 - 1.0) / d;
            c.a2 = (1.0 - kOverQ + k2) / d;
            return c;
        }
    }

    BiquadCoefficients KWeightingFilter::shelfCoefficients (double sampleRate) noexcept
    {
        if (sampleRate == referenceRate)
            return referenceShelf;
        return mapToRate (analogueSectionOf (referenceShelf), sampleRate);
    }

    BiquadCoefficients KWeightingFilter::highPassCoefficients (double sampleRate) noexcept
    {
        if (sampleRate == referenceRate)
            return referenceHighPass;
        return mapToRate (analogueSectionOf (referenceHighPass), sampleRate);
    }

    void KWeightingFilter::setup (double sampleRate) noexcept
    {
        shelf = shelfCoefficients (sampleRate);
        highPass = highPassCoefficients (sampleRate);
        reset();
    }

    void KWeightingFilter::reset() noexcept
    {
        s1 = s2 = t1 = t2 = 0.0;
    }

    double KWeightingFilter::processSumOfSquares (const double* samples, int n) noexcept
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double y = process (samples[i]);
            sum += y * y;
        }
        return sum;
    }
}
