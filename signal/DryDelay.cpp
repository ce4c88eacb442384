/*
 * Delays each channel by a whole number of samples: a ring slot is read just before it is
 * overwritten, so it yields the sample written length samples earlier. capture, process and feed
 * walk every channel from the same starting position and move it once at the end, so passing one
 * block to two of them would enter it twice. A length of 0 means no delay, and position then stays
 * at 0.
 */
#include "signal/DryDelay.h"

namespace q85p
{
    void DryDelay::prepare (int newLength, int channels)
    {
        length = juce::jmax (0, newLength);
        ring.setSize (juce::jmax (1, channels), juce::jmax (1, length));
        // Also brings position back to 0, since the old one could lie beyond a shorter new length.
        reset();
    }

    void DryDelay::reset() noexcept
    {
        ring.clear();
        position = 0;
    }

    void DryDelay::capture (const juce::AudioBuffer<double>& input, int channels, int samples,
                            juce::AudioBuffer<double>& dry) noexcept
    {
        channels = juce::jmin (channels, input.getNumChannels(), dry.getNumChannels());
        const int n = juce::jlimit (0, juce::jmin (input.getNumSamples(), dry.getNumSamples()), samples);

        for (int ch = 0; ch < channels; ++ch)
        {
            const double* in = input.getReadPointer (ch);
            double* out = dry.getWritePointer (ch);

            if (length == 0 || ch >= ring.getNumChannels())
            {
                juce::FloatVectorOperations::copy (out, in, n);
                continue;
            }

            double* r = ring.getWritePointer (ch);
            int p = position;
            for (int k = 0; k < n; ++k)
            {
                // The output is written before the input is read, so dry must not share memory
                // with input.
                out[k] = r[p];
                r[p] = in[k];
                if (++p == length)
                    p = 0;
            }
        }

        // Guards the modulo in advance against a zero length.
        if (length > 0)
            advance (n);
    }

    void DryDelay::process (juce::AudioBuffer<double>& buffer, int channels, int samples) noexcept
    {
        if (length == 0)
            return;

        channels = juce::jmin (channels, buffer.getNumChannels(), ring.getNumChannels());
        const int n = juce::jlimit (0, buffer.getNumSamples(), samples);

        for (int ch = 0; ch < channels; ++ch)
        {
            double* x = buffer.getWritePointer (ch);
            double* r = ring.getWritePointer (ch);
            int p = position;
            for (int k = 0; k < n; ++k)
            {
                std::swap (x[k], r[p]);
                if (++p == length)
                    p = 0;
            }
        }

        advance (n);
    }

    void DryDelay::feed (const juce::AudioBuffer<double>& buffer, int channels, int samples) noexcept
    {
        if (length == 0)
            return;

        channels = juce::jmin (channels, buffer.getNumChannels(), ring.getNumChannels());
        const int n = juce::jlimit (0, buffer.getNumSamples(), samples);

        // Only the last `length` samples stay in the rings: the earlier ones would be
        // overwritten within this block.
        const int skipped = juce::jmax (0, n - length);
        // With length 4, position 1 and n 10, skipped is 6 and first is 3; samples 6 to 9 fill
        // slots 3, 0, 1, 2, and advance also lands on 3, the oldest sample.
        const int first = (int) (((long long) position + skipped) % length);
        for (int ch = 0; ch < channels; ++ch)
        {
            const double* x = buffer.getReadPointer (ch);
            double* r = ring.getWritePointer (ch);
            int p = first;
            for (int k = skipped; k < n; ++k)
            {
                r[p] = x[k];
                if (++p == length)
                    p = 0;
            }
        }

        advance (n);
    }

    void DryDelay::advance (int samples) noexcept
    {
        // The sum is widened so that it cannot overflow int; callers ensure length is above 0.
        position = (int) (((long long) position + samples) % length);
    }
}
