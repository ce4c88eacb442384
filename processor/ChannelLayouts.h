#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The channel layouts the plug-in accepts, each with the label the editor shows.
namespace q85p
{
    /** The label of the first accepted layout equal to this set ("MONO" ... "9.1.6"), or null. */
    const char* findLayoutLabel (const juce::AudioChannelSet& set);

    /** True for a set in the accepted table (mono up to 9.1.6). */
    bool isAcceptedLayout (const juce::AudioChannelSet& set);

    /** The label for a layout outside the table: "<n - l>.<l> (<n>ch)". */
    juce::String describeChannelCounts (int numChannels, int numLfeChannels);
}
