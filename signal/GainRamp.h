#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace q85p
{
    /** A gain that moves linearly to each new target in 20 ms: TRIM outside glides, the two
        MATCH sides and the LFE path's drive follower. setRate runs in prepare; everything else
        runs on the audio thread, allocation- and lock-free. */
    struct GainRamp
    {
        double current = 1.0;
        double target = 1.0;
        double step = 0.0;   // per sample
        double rate = 0.0;   // 1 / (sampleRate x 0.02)

        void setRate (double sampleRate) noexcept;

        /** Jumps to the gain at once: current := target := gain, no step. */
        void snapTo (double gain) noexcept;

        /** A new target recomputes the step so that it is reached in 20 ms; the same target
            keeps the ramp as it is. */
        void setTarget (float newTarget) noexcept;

        /** One sample of the ramp; returns the gain of that sample. */
        double advance() noexcept
        {
            if (current != target)
                current += juce::jlimit (-step, step, target - current);
            return current;
        }

        bool isSettled() const noexcept { return current == target; }

        /** Ramps the first `channels` channels toward t over `samples` samples; a settled
            ramp multiplies by t as a constant, and skips unity. */
        void process (juce::AudioBuffer<double>& buffer, int channels, int samples, float t) noexcept;
    };
}
