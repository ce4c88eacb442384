#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace q85test
{
    /** The host's transport as a test scripts it: a position (a sample, playing or stopped) or
        none at all. Set between blocks on the thread that renders, read inside its render call. */
    class ScriptedPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            return info;
        }

        /** At a sample, playing or stopped; nothing else of the position is reported. */
        void moveTo (juce::int64 samplePosition, bool playing)
        {
            hasPosition = true;
            info = PositionInfo();
            info.setIsPlaying (playing);
            info.setTimeInSamples (samplePosition);
        }

        /** At a sample, playing or stopped, with the time and the musical position of 120 bpm
            in 4/4 at this rate. */
        void moveTo (juce::int64 samplePosition, bool playing, double sampleRate)
        {
            moveTo (samplePosition, playing);
            info.setTimeInSeconds ((double) samplePosition / sampleRate);
            info.setBpm (120.0);
            info.setTimeSignature (TimeSignature { 4, 4 });
            const auto ppq = (double) samplePosition / sampleRate * 2.0;
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        }

        /** Starts or stops the transport where it stands. */
        void setPlaying (bool playing)
        {
            hasPosition = true;
            info.setIsPlaying (playing);
        }

        /** Moves the transport, playing or not as it was. */
        void setTimeInSamples (juce::int64 samplePosition)
        {
            hasPosition = true;
            info.setTimeInSamples (samplePosition);
        }

        /** A host that gives no position at all. */
        void forget() { hasPosition = false; }

    private:
        bool hasPosition = true;
        PositionInfo info;
    };
}
