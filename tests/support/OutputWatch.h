#pragma once

// What a render thread saw, checked against the output ceiling as published.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace q85test
{
    /** The output ceiling as published, -0.01 dBFS, and the largest float not above it: written
        out, so that a changed product constant fails the checks instead of moving them along. */
    constexpr double publishedCeiling = 0.9988493699365052;
    constexpr float publishedFloatCeiling = 0.99884933f;

    /** The largest magnitude a render produced and the samples that broke the rules. */
    struct OutputWatch
    {
        double peak = 0.0;
        long nonFinite = 0, overCeiling = 0;

        template <typename Sample>
        void look (const juce::AudioBuffer<Sample>& block)
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int k = 0; k < block.getNumSamples(); ++k)
                {
                    const double x = std::abs ((double) block.getSample (ch, k));
                    if (! std::isfinite (x))
                        ++nonFinite;
                    else if (x > publishedCeiling)
                        ++overCeiling;
                    else
                        peak = std::max (peak, x);
                }
        }
    };
}
