#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace q85p
{
    /** Which channels of a bus layout are main (clipped, metered for loudness and true peak)
        and which are LFE (bypass the clipper, metered for their peak only). */
    struct ChannelRoles
    {
        int channelCount = 0;
        int mainCount = 0;
        std::vector<int> mainChannels;  // channel indices, in channel order
        std::vector<int> lfeChannels;   // channel indices, in channel order

        /** Every one of max(0, n) channels is main; no LFE. Allocates. */
        static ChannelRoles fromChannelCount (int n);

        /** LFE and LFE2 channels go to the LFE list, every other channel to the main list. */
        static ChannelRoles fromChannelSet (const juce::AudioChannelSet& set);

        /** What the signal path uses for a bus layout: fromChannelSet, except that a layout
            naming no channels (of channelCount channels), or only LFE channels, makes every
            channel main. Allocates. */
        static ChannelRoles forLayout (const juce::AudioChannelSet& layout, int channelCount);
    };

    /** What a bus layout holds that the editor shows: an LFE channel (as the signal path
        routes it), more than four channels, height channels. */
    struct LayoutFlags
    {
        bool hasLfe = false;
        bool moreThanFourChannels = false;
        bool hasHeight = false;

        bool operator== (const LayoutFlags&) const = default;
    };

    /** The flags of a layout whose channels have these roles (ChannelRoles::forLayout). */
    LayoutFlags layoutFlagsOf (const juce::AudioChannelSet& layout, const ChannelRoles& roles);

    /** The CLIP BAL group of a main channel. */
    enum ClipBalanceGroup : int
    {
        clipBalanceNone = -1,
        clipBalanceFront = 0,
        clipBalanceSurround = 1,
        clipBalanceHeight = 2
    };

    inline constexpr int clipBalanceGroupCount = 3;

    /** Loudness weight of a surround channel (its mean square counts 1.41 times); others 1.0. */
    inline constexpr double surroundLoudnessWeight = 1.41;

    /** The group of a channel type; LFE and LFE2 give clipBalanceNone (they have no group). */
    ClipBalanceGroup clipBalanceGroupOf (juce::AudioChannelSet::ChannelType type) noexcept;

    bool isLfeChannelType (juce::AudioChannelSet::ChannelType type) noexcept;
    bool isHeightChannelType (juce::AudioChannelSet::ChannelType type) noexcept;

    /** True when some channel of the set is one of the top (height) types. */
    bool hasHeightChannel (const juce::AudioChannelSet& set);

    /** One entry per main channel, indexed like the clipper's channels (the n-th non-LFE
        channel): its CLIP BAL group and its loudness weight. */
    struct ClipBalanceLayout
    {
        std::vector<int> groups;
        std::vector<double> weights;
    };

    /** Groups and weights of the set's non-LFE channels in order, padded with Front / 1.0 up
        to mainCount (a layout without named channels is all Front). Allocates. */
    ClipBalanceLayout buildClipBalanceGroups (const juce::AudioChannelSet& set, int mainCount);
}
