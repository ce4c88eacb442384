#include "processor/PluginProcessor.h"

#include "shared/ParameterIds.h"
#include "signal/GainFormulas.h"

namespace ids = q85p::ids;
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

ParameterLayout PluginProcessor::createParameterLayout()
{
    ParameterLayout layout;
    addFloatParameter (layout, ids::drive, "Drive", &rawDrive, 0.0f, 18.0f, 0.1f, 0.465f, q85p::driveText, q85p::plainNumber);
    addFloatParameter (layout, ids::flavor, "Flavor", &rawFlavor, 0.0f, 2.0f, 1.0f, 1.0f, q85p::flavorText, q85p::plainNumber);
    addFloatParameter (layout, ids::trim, "Trim", &rawTrim, 0.0f, 30.0f, 0.1f, 1.0f, q85p::trimText, q85p::trimNumber);
    addBoolParameter (layout, ids::bypass, "Bypass", &rawBypass, q85p::onOffText, q85p::boolNumber);
    addBoolParameter (layout, ids::match, "Match", &rawMatch, q85p::onOffText, q85p::boolNumber);
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::dumpInfo, 2 }, "InfoDump", false));
    return layout;
}

void PluginProcessor::addFloatParameter (ParameterLayout& layout, const char* id, const juce::String& name,
                                         std::atomic<float>* rawValue, float start, float end, float interval,
                                         float skew, q85p::ValueTextFunction valueText,
                                         q85p::TextValueFunction textToValue)
{
    listenedParameterIds.add (id);

    q85p::FloatTextRule rule { start, end, interval, valueText, std::move (textToValue), rawValue };
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (valueText)
                          .withValueFromStringFunction ([rule] (const juce::String& text)
                                                        { return q85p::parseFloatText (rule, text); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, juce::translate (name),
                                                             juce::NormalisableRange<float> (start, end, interval, skew, false),
                                                             rawValue->load(), attributes));
}

void PluginProcessor::addBoolParameter (ParameterLayout& layout, const char* id, const juce::String& name,
                                        std::atomic<float>* rawValue, q85p::ValueTextFunction valueText,
                                        q85p::TextValueFunction textToValue)
{
    auto rule = [valueText, textToValue] (const juce::String& text)
    { return q85p::parseBoolText (valueText, textToValue, text); };

    listenedParameterIds.add (id);

    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([valueText] (bool on, int maximumLength)
                                                        { return valueText (on ? 1.0f : 0.0f, maximumLength); })
                          .withValueFromStringFunction (rule);

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, juce::translate (name),
                                                            rawValue->load() != 0.0f, attributes));
}

bool PluginProcessor::isActionParameterId (const juce::String& parameterID)
{
    return parameterID == ids::match || parameterID == ids::dumpInfo;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == ids::drive)       { rawDrive.exchange (newValue); return; }
    if (parameterID == ids::flavor)      { rawFlavor.exchange (newValue); return; }
    if (parameterID == ids::trim)        { rawTrim.exchange (newValue); return; }
    if (parameterID == ids::bypass)      { rawBypass.exchange (newValue); return; }
    if (parameterID != ids::match)
        return;

    // MATCH captures the loudness difference of the moment it is switched on and attenuates
    // the louder side, softly limited below 18 dB.
    auto& match = meters.match;
    if (! (newValue > 0.5f))
    {
        match.wetDb.store (0.0f, std::memory_order_relaxed);
        match.dryDb.store (0.0f, std::memory_order_relaxed);
        match.capturedDifference.store (0.0f, std::memory_order_relaxed);
        rawMatch.exchange (0.0f);
        return;
    }

    const auto capture = q85p::captureMatch (meters.shortTermInput(), meters.shortTermOutput());
    match.wetDb.store (capture.wetDb, std::memory_order_relaxed);
    match.dryDb.store (capture.dryDb, std::memory_order_relaxed);
    if (capture.valid)
    {
        match.capturedDifference.store (capture.difference, std::memory_order_relaxed);
        rawMatch.exchange (1.0f);
    }
    else
    {
        // A press before both loudness values exist fails: the editor releases the button.
        rawMatch.exchange (0.0f);
        match.invalid.store (1, std::memory_order_relaxed);
    }
}

//==============================================================================
juce::String PluginProcessor::getExtraValue (const juce::String& id) const
{
    const juce::ScopedLock lock (processorLock);
    for (const auto& child : valueTreeState.state)
        if (child.hasType (ids::extraTag) && child.getProperty (ids::extraIdKey).toString() == id)
            return child.getProperty (ids::extraValueKey).toString();
    return {};
}

void PluginProcessor::setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type)
{
    const juce::ScopedLock lock (processorLock);
    auto state = valueTreeState.state;
    bool matched = false;

    for (auto child : state)
    {
        if (child.hasType (type) && child.getProperty (ids::extraIdKey).toString() == id)
        {
            child.setProperty (ids::extraValueKey, value, nullptr);
            matched = true;
        }
    }

    if (! matched)
    {
        juce::ValueTree child (type);
        child.setProperty (ids::extraIdKey, id, nullptr);
        child.setProperty (ids::extraValueKey, value, nullptr);
        state.appendChild (child, nullptr);
    }
}

juce::var PluginProcessor::getExtraValueObject (const juce::String& id, const juce::Identifier& type) const
{
    const juce::ScopedLock lock (processorLock);
    for (const auto& child : valueTreeState.state)
        if (child.hasType (type) && child.getProperty (ids::extraIdKey).toString() == id)
            return child.getProperty (ids::extraValueKey);
    return "-1";
}
