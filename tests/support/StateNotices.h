#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace q85test
{
    /** Counts a processor's notices to its host of a changed state that is not a parameter's.
        Read them on the thread that sends them (the message thread, in the tests). */
    class StateNotices : public juce::AudioProcessorListener
    {
    public:
        explicit StateNotices (juce::AudioProcessor& processorToWatch) : processor (processorToWatch) { processor.addListener (this); }
        ~StateNotices() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            count += details.nonParameterStateChanged ? 1 : 0;
        }

        int count = 0;

    private:
        juce::AudioProcessor& processor;
    };
}
