// The processor's editor is made here, on the interface's floor, so that processor/ never
// includes the interface it is shown by.

#include "processor/PluginProcessor.h"
#include "ui/editor/PluginEditor.h"

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}
