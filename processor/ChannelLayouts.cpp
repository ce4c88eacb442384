/*
 * Recognises a channel set by comparing it with a fixed table and hands back the label of the
 * matching row. Acceptance is defined as having a label, so the two answers cannot disagree. One
 * 16-channel rule stands outside the table and is tried after it.
 */
#include "processor/ChannelLayouts.h"

namespace q85p
{
namespace
{
    using CT = juce::AudioChannelSet::ChannelType;

    // The labels are string literals, so a pointer returned from a row stays valid for the whole
    // run.
    struct LayoutRow
    {
        const char* label;
        juce::AudioChannelSet set;
    };

    // A set records which channel types are present, not the order they are listed in, so the rows
    // may name them in any order.
    juce::AudioChannelSet withChannels (std::initializer_list<CT> types)
    {
        return juce::AudioChannelSet::channelSetWithChannels (juce::Array<CT> (types));
    }

    const std::vector<LayoutRow>& layoutTable()
    {
        // Built on the first call and then shared; later calls only read it.
        static const std::vector<LayoutRow> rows = []
        {
            std::vector<LayoutRow> r;
            r.push_back ({ "MONO",   withChannels ({ CT::centre }) });
            r.push_back ({ "STEREO", withChannels ({ CT::left, CT::right }) });
            r.push_back ({ "LCR",    withChannels ({ CT::left, CT::right, CT::centre }) });
            r.push_back ({ "QUAD",   withChannels ({ CT::left, CT::right, CT::leftSurround, CT::rightSurround }) });
            r.push_back ({ "5.0",    withChannels ({ CT::left, CT::right, CT::centre, CT::leftSurround, CT::rightSurround }) });
            r.push_back ({ "5.1",    withChannels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurround, CT::rightSurround }) });
            // Equality is by channel type, not by count: seven channels that include leftCentre
            // and rightCentre do not match this row.
            r.push_back ({ "7.0",    withChannels ({ CT::left, CT::right, CT::centre, CT::leftSurroundSide, CT::rightSurroundSide,
                                                     CT::leftSurroundRear, CT::rightSurroundRear }) });
            r.push_back ({ "7.1",    withChannels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurroundSide, CT::rightSurroundSide,
                                                     CT::leftSurroundRear, CT::rightSurroundRear }) });
            r.push_back ({ "7.1.2",  withChannels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurroundSide, CT::rightSurroundSide,
                                                     CT::leftSurroundRear, CT::rightSurroundRear, CT::topSideLeft, CT::topSideRight }) });
            r.push_back ({ "7.1.4",  withChannels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurroundSide, CT::rightSurroundSide,
                                                     CT::leftSurroundRear, CT::rightSurroundRear, CT::topFrontLeft, CT::topFrontRight,
                                                     CT::topRearLeft, CT::topRearRight }) });
            return r;
        }();
        return rows;
    }

    // 9.1.6 is not one fixed set: any 16 channels with a plain LFE channel qualify.
    bool isSixteenChannelsWithLfe (const juce::AudioChannelSet& set)
    {
        // The LFE test keeps out third-order ambisonics, which also has 16 channels. A set whose
        // only low-frequency channel is LFE2 fails too, since the index for LFE is then -1.
        return set.size() == 16 && set.getChannelIndexForType (CT::LFE) >= 0;
    }
}

const char* findLayoutLabel (const juce::AudioChannelSet& set)
{
    for (const auto& row : layoutTable())
        if (row.set == set)
            return row.label;

    // The largest row has 12 channels, so this rule never competes with the table.
    return isSixteenChannelsWithLfe (set) ? "9.1.6" : nullptr;
}

bool isAcceptedLayout (const juce::AudioChannelSet& set)
{
    // A disabled bus has an empty set and is turned down here.
    return set.size() > 0 && findLayoutLabel (set) != nullptr;
}

// Height channels count as ordinary ones: 8 channels with 1 LFE give "7.1 (8ch)", and 12 with 1
// give "11.1 (12ch)". The LFE count must not exceed the total, or the first number turns negative.
juce::String describeChannelCounts (int numChannels, int numLfeChannels)
{
    return juce::String (numChannels - numLfeChannels) + "." + juce::String (numLfeChannels)
         + " (" + juce::String (numChannels) + "ch)";
}
}
