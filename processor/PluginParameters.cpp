/*
 * Declares the plug-in's parameters and carries their changes into the signal path. The layout is
 * built while the constructor initialises valueTreeState; the two add helpers take each default
 * from a raw atomic and note the id in listenedParameterIds. The constructor then registers the
 * processor as listener for those ids, and parameterChanged passes new values on to the signal
 * path. This needs signalPath, the raw references and the id list to be declared before
 * valueTreeState in the header.
 */
#include "processor/PluginProcessor.h"

#include "shared/ParameterIds.h"
#include "shared/ParameterRanges.h"

namespace ids = q85p::ids;
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

ParameterLayout PluginProcessor::createParameterLayout()
{
    namespace ranges = q85p::ranges;
    ParameterLayout layout;
    addFloatParameter (layout, ids::drive, "Drive", &rawDrive, ranges::drive(), q85p::driveText, q85p::plainNumber);
    addFloatParameter (layout, ids::flavor, "Flavor", &rawFlavor, ranges::flavor(), q85p::flavorText, q85p::plainNumber);
    addFloatParameter (layout, ids::trim, "Trim", &rawTrim, ranges::trim(), q85p::trimText, q85p::trimNumber);
    addBoolParameter (layout, ids::bypass, "Bypass", &rawBypass, q85p::onOffText, q85p::boolNumber);
    addBoolParameter (layout, ids::match, "Match", &rawMatch, q85p::onOffText, q85p::boolNumber);
    // Added directly and not through a helper, so its id stays out of listenedParameterIds and the
    // tree does not report its changes to parameterChanged.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::dumpInfo, 2 }, "InfoDump", false));
    return layout;
}

void PluginProcessor::addFloatParameter (ParameterLayout& layout, const char* id, const juce::String& name,
                                         std::atomic<float>* rawValue, juce::NormalisableRange<float> range,
                                         q85p::ValueTextFunction valueText, q85p::TextValueFunction textToValue)
{
    listenedParameterIds.add (id);

    // valueText is copied because the attributes below need it too. The rule keeps a bare pointer
    // to the atomic, which stays valid because signalPath is declared before the tree and so
    // destroyed after it.
    q85p::FloatTextRule rule { range.start, range.end, range.interval, valueText, std::move (textToValue), rawValue };
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (valueText)
                          .withValueFromStringFunction ([rule] (const juce::String& text)
                                                        { return q85p::parseFloatText (rule, text); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, juce::translate (name),
                                                             range, rawValue->load(), attributes));
}

void PluginProcessor::addBoolParameter (ParameterLayout& layout, const char* id, const juce::String& name,
                                        std::atomic<float>* rawValue, q85p::ValueTextFunction valueText,
                                        q85p::TextValueFunction textToValue)
{
    auto rule = [valueText, textToValue] (const juce::String& text)
    { return q85p::parseBoolText (valueText, textToValue, text); };

    listenedParameterIds.add (id);

    // The text functions take a float, so the state goes in as 1 or 0, either side of onOffText's
    // 0.5 threshold.
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([valueText] (bool on, int maximumLength)
                                                        { return valueText (on ? 1.0f : 0.0f, maximumLength); })
                          .withValueFromStringFunction (rule);

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, juce::translate (name),
                                                            rawValue->load() != 0.0f, attributes));
}

// newValue is in the parameter's own range, not normalised to 0..1. An id without a branch, such
// as dumpInfo coming from the loop in prepareToPlay, changes nothing.
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    auto& raw = signalPath.raw;
    if (parameterID == ids::drive)       { raw.drive.exchange (newValue); return; }
    if (parameterID == ids::flavor)      { raw.flavor.exchange (newValue); return; }
    if (parameterID == ids::trim)        { raw.trim.exchange (newValue); return; }
    if (parameterID == ids::bypass)      { raw.bypass.exchange (newValue); return; }
    if (parameterID == ids::match)       signalPath.switchMatch (newValue);
}
