#include "processor/PluginProcessor.h"

// The plug-in client's factory: one processor per insert.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
