#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace q85p
{
    /** The LFE side path: the LFE channels are set aside before the oversampled clip and put
        back afterwards, delayed by the latency so they stay aligned with the clipped main
        channels. One ring per LFE channel, one shared write index. prepare allocates; the rest
        runs on the audio thread, allocation-free. */
    class LfeDelay
    {
    public:
        /** Rings of max(1, latency) samples and an aside buffer of max(1, blockSize) samples per
            LFE channel; the ring length is max(0, latency). */
        void prepare (int latency, int blockSize, int lfeChannels);

        /** Zeroes the rings and the write index. */
        void reset() noexcept;

        /** Copies the first n samples of every listed channel aside (n <= the block size). */
        void stash (const juce::AudioBuffer<double>& buffer, const std::vector<int>& lfeChannels, int n) noexcept;

        /** Writes each listed channel back (below the buffer's channel count), delayed by the
            ring length; with length 0, undelayed. */
        void restore (juce::AudioBuffer<double>& buffer, const std::vector<int>& lfeChannels, int n) noexcept;

        int getRingLength() const noexcept  { return ringLength; }
        int getWriteIndex() const noexcept  { return writeIndex; }
        int getChannelCount() const noexcept { return channelCount; }

    private:
        int limitSamples (int n) const noexcept { return juce::jlimit (0, blockSize, n); }

        std::vector<double> rings;   // channel k at k * ringCapacity
        std::vector<double> aside;   // channel k at k * n
        int channelCount = 0;
        int ringCapacity = 1;
        int ringLength = 0;
        int blockSize = 1;
        int writeIndex = 0;
    };
}
