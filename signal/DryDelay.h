#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace q85p
{
    /** The dry signal delayed by the latency of the processed path, one ring per channel with
        one shared position, so the dry and processed signals line up for the BYPASS and MATCH
        crossfade. prepare allocates; the rest runs on the audio thread, allocation-free. */
    class DryDelay
    {
    public:
        /** Rings of max(1, length) samples for max(1, channels) channels, cleared. */
        void prepare (int length, int channels);

        /** Zeroes the rings and the position. */
        void reset() noexcept;

        /** dry receives the first `samples` samples of the input's first `channels` channels
            delayed by the length; channels without a ring get a plain copy. Channels beyond
            either buffer are left out. */
        void capture (const juce::AudioBuffer<double>& input, int channels, int samples,
                      juce::AudioBuffer<double>& dry) noexcept;

        /** The buffer becomes the input delayed by the length (the rings take the new input). */
        void process (juce::AudioBuffer<double>& buffer, int channels, int samples) noexcept;

        /** The rings take the input; the buffer is left as it is. */
        void feed (const juce::AudioBuffer<double>& buffer, int channels, int samples) noexcept;

        int getLength() const noexcept   { return length; }
        int getPosition() const noexcept { return position; }
        int getChannelCount() const noexcept { return ring.getNumChannels(); }

    private:
        void advance (int samples) noexcept;

        juce::AudioBuffer<double> ring;
        int length = 0;
        int position = 0;
    };
}
