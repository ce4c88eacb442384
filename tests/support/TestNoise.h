#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace q85test
{
    /** Deterministic noise, float-valued so that the float and double entries see the same samples. */
    inline juce::AudioBuffer<double> noise (int channels, int samples, double amplitude, int seed = 1)
    {
        juce::Random random (seed);
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < samples; ++k)
                b.setSample (ch, k, (double) (float) (amplitude * (2.0 * random.nextDouble() - 1.0)));
        return b;
    }
}
