#pragma once

// A processor's parameters as the processor tests reach them: looked up by ID, read and set in
// their plain units the way a host sets them (normalised, with the host told).

#include "processor/PluginProcessor.h"

#include <stdexcept>
#include <string>

namespace q85test
{
    /** The processor's parameter of this ID; throws when there is none, which fails the test
        with the ID in its message. */
    inline juce::RangedAudioParameter& parameter (PluginProcessor& processor, const char* id)
    {
        auto* found = processor.valueTreeState.getParameter (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *found;
    }

    /** The parameter's value in its plain units. */
    inline float get (PluginProcessor& processor, const char* id)
    {
        auto& found = parameter (processor, id);
        return found.convertFrom0to1 (found.getValue());
    }

    /** Sets the parameter to a plain value as a host does. */
    inline void set (PluginProcessor& processor, const char* id, float plain)
    {
        auto& found = parameter (processor, id);
        found.setValueNotifyingHost (found.convertTo0to1 (plain));
    }

    /** The plain value a text typed into the host gives (clamped and snapped). */
    inline float valueForText (PluginProcessor& processor, const char* id, const juce::String& text)
    {
        auto& found = parameter (processor, id);
        return found.convertFrom0to1 (found.getValueForText (text));
    }
}
