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
        void clear() noexcept;

        /** dry receives the first n samples of the input delayed by the length; channels
            without a ring get a plain copy. Channels beyond either buffer are left out. */
        void capture (const juce::AudioBuffer<double>& input, int n, int channels,
                      juce::AudioBuffer<double>& dry) noexcept;

        /** Feeds the ring; with replace, the buffer becomes the delayed input. */
        void run (juce::AudioBuffer<double>& buffer, int n, int channels, bool replace) noexcept;

        int getLength() const noexcept   { return length; }
        int getPosition() const noexcept { return position; }
        int getChannelCount() const noexcept { return ring.getNumChannels(); }

    private:
        juce::AudioBuffer<double> ring;
        int length = 0;
        int position = 0;
    };
}
