#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace q85validate
{
    /** What a block of input holds. */
    enum class Material
    {
        hotMix,        // a different sine per channel near +4 dBFS with noise: drives the clipper hard
        sine,          // a -6 dBFS sine per channel
        noise,         // full-scale white noise, uniform in [-1, 1]
        silence,
        dcPositive,    // +1.0 on every channel
        dcNegative,    // -1.0
        dcHalf,        // +0.5
        square,        // a full-scale square wave
        huge,          // +-1e30 alternating with a hot mix
        hugeDouble,    // +-1e300 alternating (beyond float range: only for double precision)
        nonFinite,     // a hot mix with NaN, +inf and -inf sprinkled in
        denormal       // tiny subnormal values
    };

    const char* materialName (Material material) noexcept;

    /** Deterministic test input: the same seed gives the same samples on every run. The phase
        of the sines and square runs on across blocks. */
    class SignalSource
    {
    public:
        SignalSource (std::uint32_t seed, double sampleRate, int numChannels);

        void fill (juce::AudioBuffer<double>& block, int n, Material material);

    private:
        double nextNoise() noexcept;

        std::uint64_t state;
        double rate;
        int channels;
        juce::int64 samplePosition = 0;
        std::vector<double> frequencies;
    };
}
