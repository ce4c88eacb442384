#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <type_traits>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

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

    /** Audio thread, allocation-free: true when each of the first `samples` samples is a
        number within [-limit, +limit] (so that neither scrubNonFinite nor limitMagnitude would
        change any), in one pass that only reads. */
    template <typename Sample>
    bool isWithinMagnitude (const juce::AudioBuffer<Sample>& buffer, int samples, Sample limit) noexcept
    {
        const int n = juce::jmin (samples, buffer.getNumSamples());
        if (n <= 0 || buffer.hasBeenCleared())
            return true;

        bool within = true;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            // A comparison with NaN is false.
            const Sample* x = buffer.getReadPointer (ch);
            int k = 0;
           #if defined (__SSE2__)
            if constexpr (std::is_same_v<Sample, double>)
            {
                // Four samples per step, without early exits.
                const __m128d magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffff));
                const __m128d bound = _mm_set1_pd (limit);
                __m128d all = _mm_castsi128_pd (_mm_set1_epi64x (-1));
                for (; k + 4 <= n; k += 4)
                {
                    all = _mm_and_pd (all, _mm_cmple_pd (_mm_and_pd (_mm_loadu_pd (x + k), magnitude), bound));
                    all = _mm_and_pd (all, _mm_cmple_pd (_mm_and_pd (_mm_loadu_pd (x + k + 2), magnitude), bound));
                }
                within &= _mm_movemask_pd (all) == 3;
            }
           #endif
            for (; k < n; ++k)
                within &= std::abs (x[k]) <= limit;
        }
        return within;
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
