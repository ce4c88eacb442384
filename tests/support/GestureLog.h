#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace q85test
{
    /** Every begin, value change and end a processor sends its listeners, as "begin <id>",
        "set <id>" and "end <id>". */
    class GestureLog : public juce::AudioProcessorListener
    {
    public:
        explicit GestureLog (juce::AudioProcessor& processorToWatch) : processor (processorToWatch) { processor.addListener (this); }
        ~GestureLog() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add ("set", index); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ("begin", index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ("end", index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        /** One parameter's events in order, a letter each: "bse" is begin, set, end. */
        std::string kinds (const juce::String& id) const
        {
            std::string letters;
            for (const auto& event : events)
                if (event.fromFirstOccurrenceOf (" ", false, false) == id)
                    letters += (char) event[0];
            return letters;
        }

        juce::StringArray events;

    private:
        void add (const char* what, int index)
        {
            const auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
            events.add (juce::String (what) + " " + (parameter != nullptr ? parameter->paramID : juce::String (index)));
        }

        juce::AudioProcessor& processor;
    };
}
