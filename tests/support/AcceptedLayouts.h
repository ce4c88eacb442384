#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

// Every layout the plug-in accepts, with its label: one of each table row, the 16-channel row
// once as the standard 9.1.6 and once with a second LFE channel.
namespace q85test
{
    /** A 16-channel layout with a second LFE channel in place of the right wide channel. */
    inline juce::AudioChannelSet sixteenWithTwoLfe()
    {
        using S = juce::AudioChannelSet;
        return S::channelSetWithChannels ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide,
                                            S::leftSurroundRear, S::rightSurroundRear, S::wideLeft, S::LFE2,
                                            S::topFrontLeft, S::topFrontRight, S::topSideLeft, S::topSideRight,
                                            S::topRearLeft, S::topRearRight });
    }

    inline std::vector<std::pair<const char*, juce::AudioChannelSet>> acceptedLayouts()
    {
        using S = juce::AudioChannelSet;
        auto with = [] (std::initializer_list<S::ChannelType> types) { return S::channelSetWithChannels (juce::Array<S::ChannelType> (types)); };
        return {
            { "MONO", with ({ S::centre }) },
            { "STEREO", S::stereo() },
            { "LCR", with ({ S::left, S::right, S::centre }) },
            { "QUAD", with ({ S::left, S::right, S::leftSurround, S::rightSurround }) },
            { "5.0", with ({ S::left, S::right, S::centre, S::leftSurround, S::rightSurround }) },
            { "5.1", with ({ S::left, S::right, S::centre, S::LFE, S::leftSurround, S::rightSurround }) },
            { "7.0", with ({ S::left, S::right, S::centre, S::leftSurroundSide, S::rightSurroundSide, S::leftSurroundRear, S::rightSurroundRear }) },
            { "7.1", with ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide, S::leftSurroundRear, S::rightSurroundRear }) },
            { "7.1.2", with ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide, S::leftSurroundRear,
                               S::rightSurroundRear, S::topSideLeft, S::topSideRight }) },
            { "7.1.4", S::create7point1point4() },
            { "9.1.6", S::create9point1point6() },
            { "9.1.6", sixteenWithTwoLfe() },
        };
    }
}
