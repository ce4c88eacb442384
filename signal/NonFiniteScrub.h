#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace q85p
{
    /** Audio thread, allocation-free: every NaN or infinite sample of the first `samples`
        samples (all when negative) becomes 0. A finite buffer is only read: the sum of x * 0
        is finite exactly when every sample is. */
    template <typename Sample>
    void scrubNonFinite (juce::AudioBuffer<Sample>& buffer, int samples = -1) noexcept
    {
        const int n = samples < 0 ? buffer.getNumSamples() : juce::jmin (samples, buffer.getNumSamples());
        if (n <= 0 || buffer.hasBeenCleared())
            return;

        Sample sum = 0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const Sample* x = buffer.getReadPointer (ch);
            for (int k = 0; k < n; ++k)
                sum += x[k] * Sample (0);
        }
        if (std::isfinite (sum))
            return;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            Sample* x = buffer.getWritePointer (ch);
            for (int k = 0; k < n; ++k)
                if (! std::isfinite (x[k]))
                    x[k] = Sample (0);
        }
    }

    /** Audio thread: clamps the first `samples` samples to [-limit, +limit]; reads only when
        every sample is inside. */
    template <typename Sample>
    void limitMagnitude (juce::AudioBuffer<Sample>& buffer, int samples, Sample limit) noexcept
    {
        const int n = juce::jmin (samples, buffer.getNumSamples());
        if (n <= 0 || buffer.hasBeenCleared())
            return;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), n);
            if (range.getStart() >= -limit && range.getEnd() <= limit)
                continue;
            Sample* x = buffer.getWritePointer (ch);
            for (int k = 0; k < n; ++k)
                x[k] = juce::jlimit (-limit, limit, x[k]);
        }
    }
}
