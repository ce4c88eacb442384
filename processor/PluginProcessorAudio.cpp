#include "processor/PluginProcessor.h"

// The audio path. Everything here runs on the audio thread: no allocation, no locks.

void PluginProcessor::prepareToPlay (double, int)
{
}

void PluginProcessor::releaseResources()
{
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&)
{
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&)
{
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

void PluginProcessor::reset()
{
}
