/*
 * Carries the listed channels around whatever is done to the buffer in between: stash copies them
 * out, restore writes them back through one ring per channel. The two calls belong together, with
 * the same n and the same channel list, because slot k lies at k * n in the shared aside buffer.
 */
#include "signal/LfeDelay.h"

#include <algorithm>

namespace q85p
{
    void LfeDelay::prepare (int latency, int newBlockSize, int lfeChannels)
    {
        channelCount = juce::jmax (0, lfeChannels);
        ringLength = juce::jmax (0, latency);
        ringCapacity = juce::jmax (1, latency);
        blockSize = juce::jmax (1, newBlockSize);
        rings.assign ((size_t) channelCount * (size_t) ringCapacity, 0.0);
        aside.assign ((size_t) channelCount * (size_t) blockSize, 0.0);
        writeIndex = 0;
    }

    void LfeDelay::reset() noexcept
    {
        std::fill (rings.begin(), rings.end(), 0.0);
        writeIndex = 0;
    }

    void LfeDelay::stash (const juce::AudioBuffer<double>& buffer, const std::vector<int>& lfeChannels, int n) noexcept
    {
        n = juce::jmin (limitSamples (n), buffer.getNumSamples());
        const int count = juce::jmin ((int) lfeChannels.size(), channelCount);
        for (int k = 0; k < count; ++k)
        {
            // Slots are packed by n, not by blockSize; n never exceeds blockSize, so the last slot
            // still fits.
            double* dest = aside.data() + (size_t) k * (size_t) n;
            const int ch = lfeChannels[(size_t) k];
            if (ch >= 0 && ch < buffer.getNumChannels())
                std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, dest);
            else
                std::fill (dest, dest + n, 0.0);
        }
    }

    void LfeDelay::restore (juce::AudioBuffer<double>& buffer, const std::vector<int>& lfeChannels, int n) noexcept
    {
        n = juce::jmin (limitSamples (n), buffer.getNumSamples());
        const int count = juce::jmin ((int) lfeChannels.size(), channelCount);

        for (int k = 0; k < count; ++k)
        {
            const int ch = lfeChannels[(size_t) k];
            if (ch < 0 || ch >= buffer.getNumChannels())
                continue;

            const double* source = aside.data() + (size_t) k * (size_t) n;
            double* out = buffer.getWritePointer (ch);
            if (ringLength == 0)
            {
                std::copy (source, source + n, out);
                continue;
            }

            double* ring = rings.data() + (size_t) k * (size_t) ringCapacity;
            int w = writeIndex;
            for (int i = 0; i < n; ++i)
            {
                // Reading before overwriting gives a delay of exactly ringLength samples.
                out[i] = ring[w];
                ring[w] = source[i];
                if (++w == ringLength)
                    w = 0;
            }
        }

        // The index moves once, after the loop, so that every channel starts from the same place.
        // With ringLength 5, writeIndex 3 and n 4 it becomes 7 % 5 = 2, where each w also ended.
        if (ringLength > 0)
            writeIndex = (int) (((long long) writeIndex + n) % ringLength);
    }
}
