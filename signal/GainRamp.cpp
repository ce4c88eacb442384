/*
 * Slides a gain in a straight line to each new target and multiplies the buffer by it, one step
 * per sample shared by all channels, or as a constant once settled; setRate must come first, since
 * a zero rate leaves the step at zero.
 */
#include "signal/GainRamp.h"

#include <cmath>

namespace q85p
{
    void GainRamp::setRate (double sampleRate) noexcept
    {
        rate = 1.0 / (sampleRate * 0.02);
    }

    void GainRamp::snapTo (double gain) noexcept
    {
        current = target = gain;
        step = 0.0;
    }

    void GainRamp::setTarget (float newTarget) noexcept
    {
        if ((double) newTarget != target)
        {
            target = newTarget;
            // The distance is taken from the current gain, so a target changed mid-ramp gets a
            // fresh 20 ms. At 48 kHz, going from 1.0 to 0.5 gives 0.5 / 960 per sample.
            step = std::abs ((double) newTarget - current) * rate;
        }
    }

    void GainRamp::process (juce::AudioBuffer<double>& buffer, int channels, int samples, float t) noexcept
    {
        channels = juce::jlimit (0, buffer.getNumChannels(), channels);
        samples = juce::jlimit (0, buffer.getNumSamples(), samples);
        setTarget (t);

        if (current != target)
        {
            auto* const* data = buffer.getArrayOfWritePointers();
            for (int k = 0; k < samples; ++k)
            {
                const double g = advance();
                for (int ch = 0; ch < channels; ++ch)
                    data[ch][k] *= g;
            }
            return;
        }

        if (std::abs (t - 1.0f) > 1.0e-6f && ! buffer.hasBeenCleared())
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), (double) t, samples);
    }
}
