/*
 * Sorts the channels of a bus layout into main and LFE lists and gives each main channel a clip
 * balance group and a loudness weight. forLayout picks between the count-based and the name-based
 * roles; its result then feeds layoutFlagsOf, and its mainCount is the kind of length
 * buildClipBalanceGroups pads to. The type switch in clipBalanceGroupOf also decides what counts
 * as a height channel.
 */
#include "signal/ChannelRoles.h"

#include <algorithm>

namespace q85p
{
    using ChannelType = juce::AudioChannelSet::ChannelType;

    ChannelRoles ChannelRoles::fromChannelCount (int n)
    {
        ChannelRoles roles;
        // A negative count is treated as zero, which also keeps the cast to size_t below from
        // wrapping.
        roles.channelCount = std::max (0, n);
        roles.mainChannels.reserve ((size_t) roles.channelCount);
        for (int i = 0; i < roles.channelCount; ++i)
            roles.mainChannels.push_back (i);
        roles.mainCount = roles.channelCount;
        return roles;
    }

    ChannelRoles ChannelRoles::fromChannelSet (const juce::AudioChannelSet& set)
    {
        ChannelRoles roles;
        const auto types = set.getChannelTypes();
        roles.channelCount = types.size();
        // The index stored is the position within the whole set, so main indices skip over an LFE:
        // L R C LFE Ls Rs gives main 0, 1, 2, 4, 5 and LFE 3.
        for (int i = 0; i < types.size(); ++i)
            (isLfeChannelType (types.getUnchecked (i)) ? roles.lfeChannels : roles.mainChannels).push_back (i);
        roles.mainCount = (int) roles.mainChannels.size();
        return roles;
    }

    bool isLfeChannelType (ChannelType type) noexcept
    {
        return type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2;
    }

    bool isHeightChannelType (ChannelType type) noexcept
    {
        return clipBalanceGroupOf (type) == clipBalanceHeight;
    }

    ChannelRoles ChannelRoles::forLayout (const juce::AudioChannelSet& layout, int channelCount)
    {
        auto roles = layout.size() == 0 ? fromChannelCount (channelCount) : fromChannelSet (layout);
        // A set holding just an LFE yields no main channel, so the roles are rebuilt from the
        // count: channel 0 becomes main and the LFE list ends up empty.
        if (roles.mainCount == 0)
            roles = fromChannelCount (roles.channelCount);
        return roles;
    }

    LayoutFlags layoutFlagsOf (const juce::AudioChannelSet& layout, const ChannelRoles& roles)
    {
        // The LFE flag comes from the roles, not the layout, so an LFE that forLayout turned into
        // a main channel is not reported. Four channels leave the second flag false; 5.1, with
        // six, sets it.
        return { ! roles.lfeChannels.empty(), layout.size() > 4, hasHeightChannel (layout) };
    }

    bool hasHeightChannel (const juce::AudioChannelSet& set)
    {
        for (auto type : set.getChannelTypes())
            if (isHeightChannelType (type))
                return true;
        return false;
    }

    ClipBalanceGroup clipBalanceGroupOf (ChannelType type) noexcept
    {
        using S = juce::AudioChannelSet;
        switch (type)
        {
            case S::left: case S::right: case S::centre: case S::leftCentre: case S::rightCentre:
                return clipBalanceFront;

            case S::leftSurround: case S::rightSurround: case S::centreSurround:
            case S::leftSurroundSide: case S::rightSurroundSide:
            case S::leftSurroundRear: case S::rightSurroundRear:
            case S::wideLeft: case S::wideRight:
                return clipBalanceSurround;

            case S::topMiddle: case S::topFrontLeft: case S::topFrontCentre: case S::topFrontRight:
            case S::topRearLeft: case S::topRearCentre: case S::topRearRight:
            case S::topSideLeft: case S::topSideRight:
                return clipBalanceHeight;

            default:
                // LFE types and discrete channels end here along with every other type not listed
                // above.
                return clipBalanceNone;
        }
    }

    ClipBalanceLayout buildClipBalanceGroups (const juce::AudioChannelSet& set, int mainCount)
    {
        ClipBalanceLayout layout;
        layout.groups.reserve ((size_t) std::max (mainCount, set.size()));
        layout.weights.reserve ((size_t) std::max (mainCount, set.size()));

        // Discrete channels carry no position: they are all Front, like a layout without names.
        if (! set.isDiscreteLayout())
        {
            for (auto type : set.getChannelTypes())
            {
                // Skipping the LFE keeps entry n matched to the n-th main channel. L R C LFE Ls Rs
                // gives groups 0, 0, 0, 1, 1 and weights 1, 1, 1, 1.41, 1.41.
                if (isLfeChannelType (type))
                    continue;
                const auto group = clipBalanceGroupOf (type);
                layout.groups.push_back (group);
                layout.weights.push_back (group == clipBalanceSurround ? surroundLoudnessWeight : 1.0);
            }
        }

        // Fills whatever the names did not cover: an LFE-only set with mainCount 1 gets one Front
        // entry. Nothing is trimmed when the set has more non-LFE channels than mainCount.
        while ((int) layout.groups.size() < mainCount)
        {
            layout.groups.push_back (clipBalanceFront);
            layout.weights.push_back (1.0);
        }
        return layout;
    }
}
