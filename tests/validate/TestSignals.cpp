/*
 * Generates the input signals of the trials, sample by sample, from a seed, a sample rate and a
 * running position. The constructor fixes one frequency per channel; fill then computes each
 * sample from the position and the noise generator and moves the position on. Sines and squares
 * depend on the position alone, noise on how many numbers were drawn before, so a repeatable
 * signal needs the same sequence of fill calls.
 */
#include "TestSignals.h"

#include <cmath>
#include <limits>

namespace q85validate
{
    const char* materialName (Material material) noexcept
    {
        switch (material)
        {
            case Material::hotMix:     return "hot mix";
            case Material::sine:       return "sine";
            case Material::noise:      return "full-scale noise";
            case Material::silence:    return "silence";
            case Material::dcPositive: return "DC +1";
            case Material::dcNegative: return "DC -1";
            case Material::dcHalf:     return "DC +0.5";
            case Material::square:     return "full-scale square";
            case Material::huge:       return "+-1e30 samples";
            case Material::hugeDouble: return "+-1e300 samples";
            case Material::nonFinite:  return "NaN and infinite samples";
            case Material::denormal:   return "subnormal samples (float and double)";
        }
        return "?";
    }

    // The seed changes only the low 32 bits, so the state can't start at zero, where xorshift
    // would stay for good.
    SignalSource::SignalSource (std::uint32_t seed, double sampleRate, int numChannels)
        : state (0x9e3779b97f4a7c15ull ^ seed), rate (sampleRate), channels (numChannels)
    {
        // Channel 0 gets 97 Hz and channel 1 about 143.9 Hz. The power starts over at channel 12,
        // where the added 11 Hz per channel still gives 229 Hz instead of 97.
        for (int ch = 0; ch < channels; ++ch)
            frequencies.push_back (97.0 * std::pow (1.37, ch % 12) + 11.0 * ch);
    }

    double SignalSource::nextNoise() noexcept
    {
        // xorshift64*: fixed, fast, the same everywhere.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The top 53 bits fit a double exactly, so the result runs from -1 up to just below 1.
        const auto bits = (state * 0x2545f4914f6cdd1dull) >> 11;
        return (double) bits / (double) (1ull << 53) * 2.0 - 1.0;
    }

    void SignalSource::fill (juce::AudioBuffer<double>& block, int n, Material material)
    {
        constexpr double twoPi = 6.283185307179586;
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        const auto inf = std::numeric_limits<double>::infinity();

        for (int k = 0; k < n; ++k)
        {
            const auto t = (double) (samplePosition + k) / rate;
            for (int ch = 0; ch < juce::jmin (channels, block.getNumChannels()); ++ch)
            {
                const auto phase = twoPi * frequencies[(size_t) ch] * t;
                // Computed for every material, so even silence draws one noise number per sample
                // and noise draws two.
                const auto hot = 1.6 * std::sin (phase) + 0.3 * nextNoise();
                double x = 0.0;
                switch (material)
                {
                    case Material::hotMix:     x = hot; break;
                    case Material::sine:       x = 0.5 * std::sin (phase); break;
                    case Material::noise:      x = nextNoise(); break;
                    case Material::silence:    x = 0.0; break;
                    case Material::dcPositive: x = 1.0; break;
                    case Material::dcNegative: x = -1.0; break;
                    case Material::dcHalf:     x = 0.5; break;
                    case Material::square:     x = std::sin (phase) >= 0.0 ? 1.0 : -1.0; break;
                    // On channel 0 the spikes fall on k = 0, 7, 14, 21: negative, negative,
                    // positive, negative. k counts within the block, so the pattern starts again
                    // with every call.
                    case Material::huge:       x = (k + ch) % 7 == 0 ? ((k & 8) ? 1.0e30 : -1.0e30) : hot; break;
                    case Material::hugeDouble: x = (k + ch) % 7 == 0 ? ((k & 8) ? 1.0e300 : -1.0e300) : hot; break;
                    case Material::nonFinite:
                    {
                        // In every 23 samples each value of r comes up once; channel 0 has NaN at
                        // k = 0, +inf at 4 and -inf at 18.
                        const auto r = (k * 7 + ch * 3) % 23;
                        x = r == 0 ? nan : r == 5 ? inf : r == 11 ? -inf : hot;
                        break;
                    }
                    // Even channels are subnormal as float, odd ones as double; the factor of up
                    // to 50 keeps both below the normal range.
                    case Material::denormal:   x = ((k + ch) & 1 ? 1.0 : -1.0) * (ch % 2 == 0 ? 1.0e-40 : 4.9e-320) * (1 + (k % 50)); break;
                }
                block.setSample (ch, k, x);
            }
        }
        samplePosition += n;
    }
}
