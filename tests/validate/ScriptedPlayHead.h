#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace q85validate
{
    /** The host's transport as the trial scripts it: set by the rendering thread between
        blocks, read by the host wrapper inside the same thread's render call. */
    class ScriptedPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            return info;
        }

        /** A position in samples, playing or stopped, at 120 bpm in 4/4. */
        void moveTo (juce::int64 samplePosition, bool playing, double sampleRate)
        {
            hasPosition = true;
            info = PositionInfo();
            info.setIsPlaying (playing);
            info.setTimeInSamples (samplePosition);
            info.setTimeInSeconds ((double) samplePosition / sampleRate);
            info.setBpm (120.0);
            info.setTimeSignature (TimeSignature { 4, 4 });
            const auto ppq = (double) samplePosition / sampleRate * 2.0;
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        }

        /** A host that gives no position at all. */
        void forget() { hasPosition = false; }

    private:
        bool hasPosition = false;
        PositionInfo info;
    };
}
