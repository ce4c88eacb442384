/*
 * These tests pin down which channel sets the processor accepts on its main buses, and what it
 * then tells the editor and the host about them. Layout support is asked for directly through
 * isBusesLayoutSupported, while labels and flags are read back after setBusesLayout has put a
 * layout on the buses. Because setBusesLayout consults the same support check, layouts that would
 * be refused go through a subclass that accepts them all. The last tests compare the effect
 * description with fixed values and check that building it leaves no trace on processors made
 * later.
 */
#include "processor/HostDescription.h"
#include "processor/PluginProcessor.h"
#include "support/AcceptedLayouts.h"
#include "support/MainBuses.h"

#include <gtest/gtest.h>

namespace
{
    using CT = juce::AudioChannelSet::ChannelType;
    using Set = juce::AudioChannelSet;
    using q85test::mainBuses;

    // A JUCE channel set records which types are present, not the order they were given in, so a
    // shuffled list makes the same set as an ordered one.
    Set channels (std::initializer_list<CT> types) { return Set::channelSetWithChannels (juce::Array<CT> (types)); }

    // 16 channels of distinct non-LFE types, with the first one replaced by `first`.
    Set sixteenChannels (CT first)
    {
        juce::Array<CT> types { first };
        // Both LFE types are skipped so that one is present only when passed as `first`. Skipping
        // `first` keeps the count right: a set holds each type once, so adding left again after
        // starting with left would give 15 channels, not 16.
        for (int t = CT::left; types.size() < 16; ++t)
            if (t != CT::LFE && t != CT::LFE2 && t != first)
                types.add (static_cast<CT> (t));
        return Set::channelSetWithChannels (types);
    }

    // Lets a test put any layout on the buses, as a host that ignores the refusal would.
    struct AnyLayoutProcessor : PluginProcessor
    {
        // JUCE's setBusesLayout asks this before it applies anything, so answering true is enough
        // to get a refused layout onto the buses.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };
}

struct LayoutCase
{
    const char* label;
    Set set;
    // The answer expected when `set` is on both the input and the output.
    bool accepted;
};

class ProcessorLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P (ProcessorLayouts, AcceptsExactlyTheTableWithEqualInputAndOutput)
{
    PluginProcessor processor;
    const auto& c = GetParam();
    EXPECT_EQ (processor.isBusesLayoutSupported (mainBuses (c.set, c.set)), c.accepted) << c.label;

    // An accepted set must still be refused when the input differs: the MONO row passes as mono to
    // mono and must fail as stereo to mono. The stereo row is left out because it would repeat the
    // equal pair.
    if (c.accepted && c.set != Set::stereo())
        EXPECT_FALSE (processor.isBusesLayoutSupported (mainBuses (Set::stereo(), c.set))) << c.label;
}

// Channel count alone does not decide: LCRS has four channels like QUAD, and the 5.1 with side
// surrounds has six like 5.1, yet both are refused. With 16 channels the types may differ from
// 9.1.6 as long as LFE is among them; LFE2 by itself does not count.
INSTANTIATE_TEST_SUITE_P (Table, ProcessorLayouts, testing::Values (
    LayoutCase { "MONO", Set::mono(), true },
    LayoutCase { "STEREO", Set::stereo(), true },
    LayoutCase { "LCR", Set::createLCR(), true },
    LayoutCase { "QUAD", Set::quadraphonic(), true },
    LayoutCase { "5.0", Set::create5point0(), true },
    LayoutCase { "5.1", Set::create5point1(), true },
    LayoutCase { "5.1 in another order", channels ({ CT::rightSurround, CT::LFE, CT::left, CT::centre, CT::right, CT::leftSurround }), true },
    LayoutCase { "7.0", Set::create7point0(), true },
    LayoutCase { "7.1", Set::create7point1(), true },
    LayoutCase { "7.1.2", Set::create7point1point2(), true },
    LayoutCase { "7.1.4", Set::create7point1point4(), true },
    LayoutCase { "9.1.6", Set::create9point1point6(), true },
    LayoutCase { "16 with LFE", sixteenChannels (CT::LFE), true },
    LayoutCase { "16 with LFE and LFE2", q85test::sixteenWithTwoLfe(), true },
    LayoutCase { "16 without LFE", sixteenChannels (CT::left), false },
    LayoutCase { "16 with LFE2 only", sixteenChannels (CT::LFE2), false },
    LayoutCase { "ambisonic 3rd order", Set::ambisonic (3), false },
    LayoutCase { "empty", Set::disabled(), false },
    LayoutCase { "LCRS", Set::createLCRS(), false },
    LayoutCase { "6.1", Set::create6point1(), false },
    LayoutCase { "7.1 SDDS", Set::create7point1SDDS(), false },
    LayoutCase { "5.1 with side surrounds", channels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurroundSide, CT::rightSurroundSide }), false },
    LayoutCase { "discrete 2", Set::discreteChannels (2), false }),
    [] (const testing::TestParamInfo<LayoutCase>& info)
    {
        // GoogleTest allows only letters, digits and underscores in these names, so the rest is
        // stripped, and the index keeps names unique if two labels shrink to the same text.
        // "7.1.2", at index 9, becomes "712_9".
        return juce::String (info.param.label).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                   .toStdString() + "_" + std::to_string (info.index);
    });

// The parameterised tests register as Table/ProcessorLayouts, so this plain TEST can reuse the
// name without mixing two fixtures in one suite.
TEST (ProcessorLayouts, RefusesUnequalInputAndOutput)
{
    PluginProcessor processor;
    EXPECT_FALSE (processor.isBusesLayoutSupported (mainBuses (Set::stereo(), Set::create5point1())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (mainBuses (Set::create5point1(), Set::stereo())));
    // The equal pair shows that the two refusals above come from the mismatch and not from 5.1
    // itself.
    EXPECT_TRUE (processor.isBusesLayoutSupported (mainBuses (Set::create5point1(), Set::create5point1())));
}

TEST (ChannelFormatLabel, NamesTheTableRowOrCountsTheChannels)
{
    struct Case { Set set; const char* label; };
    // Sixteen channels with an LFE read as "9.1.6" even when their types differ from that set. The
    // last two rows match no table row, so their labels add the channel count in brackets, and the
    // real processor would refuse them.
    const Case cases[] {
        { Set::mono(), "MONO" }, { Set::stereo(), "STEREO" }, { Set::createLCR(), "LCR" },
        { Set::quadraphonic(), "QUAD" }, { Set::create5point0(), "5.0" }, { Set::create5point1(), "5.1" },
        { Set::create7point0(), "7.0" }, { Set::create7point1(), "7.1" }, { Set::create7point1point2(), "7.1.2" },
        { Set::create7point1point4(), "7.1.4" }, { Set::create9point1point6(), "9.1.6" },
        { sixteenChannels (CT::LFE), "9.1.6" },
        { q85test::sixteenWithTwoLfe(), "9.1.6" },
        { channels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurroundSide, CT::rightSurroundSide }), "5.1 (6ch)" },
        { Set::createLCRS(), "4.0 (4ch)" },
    };

    for (const auto& c : cases)
    {
        AnyLayoutProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (mainBuses (c.set, c.set))) << c.label;
        EXPECT_EQ (processor.getChannelFormatLabel(), juce::String (c.label));
    }
}

TEST (ChannelFormatLabel, DashWithoutInputChannels)
{
    // Input and output differ here, so the subclass is needed. The stereo output does not help:
    // the label goes by the input.
    AnyLayoutProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (mainBuses (Set::disabled(), Set::stereo())));
    EXPECT_EQ (processor.getChannelFormatLabel(), "-");
}

// The editor asks for these before any prepare: a host may open it on an instance it never
// prepared, and the answer follows the bus layout as it is now.
TEST (LayoutFlags, FollowTheCurrentBusLayoutBeforeAnyPrepare)
{
    struct Case { const char* what; Set set; q85p::LayoutFlags flags; };
    // The flags stand in the order LFE, more than four channels, height. Quad and 5.0 mark the
    // threshold: four channels give false, five give true.
    const Case cases[] {
        { "stereo", Set::stereo(), { false, false, false } },
        { "quad", Set::quadraphonic(), { false, false, false } },
        { "5.0", Set::create5point0(), { false, true, false } },
        { "5.1", Set::create5point1(), { true, true, false } },
        { "7.1.4", Set::create7point1point4(), { true, true, true } },
        { "9.1.6 with LFE2", q85test::sixteenWithTwoLfe(), { true, true, true } },
    };

    // One processor goes through all rows, so a flag kept from an earlier layout would show up in
    // a later row.
    PluginProcessor processor;
    EXPECT_EQ (processor.getLayoutFlags(), (q85p::LayoutFlags { false, false, false })) << "the stereo buses of construction";
    for (const auto& c : cases)
    {
        ASSERT_TRUE (processor.setBusesLayout (mainBuses (c.set, c.set))) << c.what;
        const auto flags = processor.getLayoutFlags();
        // Each flag is compared on its own so that a failure says which one is wrong.
        EXPECT_EQ (flags.hasLfe, c.flags.hasLfe) << c.what;
        EXPECT_EQ (flags.moreThanFourChannels, c.flags.moreThanFourChannels) << c.what;
        EXPECT_EQ (flags.hasHeight, c.flags.hasHeight) << c.what;
    }

    // The prepared signal path reads the same layout the same way.
    processor.prepareToPlay (48000.0, 256);
    // The buses still hold the last row, 9.1.6 with LFE2, so the signal path is compared on a
    // layout with all three flags set.
    EXPECT_EQ (processor.signalPath.getLayoutFlags(), processor.getLayoutFlags());

    // A layout that names no channels has neither LFE nor height channels.
    AnyLayoutProcessor unnamed;
    ASSERT_TRUE (unnamed.setBusesLayout (mainBuses (Set::discreteChannels (6), Set::discreteChannels (6))));
    // Six discrete channels exceed four, so only the count flag is true.
    EXPECT_EQ (unnamed.getLayoutFlags(), (q85p::LayoutFlags { false, true, false }));
}

TEST (HostDescription, ReportsTheIdentityAndTheAcceptedStemFormats)
{
    const auto d = q85p::describeEffect();
    EXPECT_EQ (d.effectName, "Q85 Tarv");
    EXPECT_EQ (d.manufacturerName, "Vennox Traskel");
    EXPECT_EQ (d.packageNames, juce::StringArray ({ "Q85 Tarv", "Q85 Tarv" }));
    EXPECT_EQ (d.packageVersion, 66053);
    EXPECT_EQ (d.category, 2);
    EXPECT_EQ (d.manufacturerId, "Vnox");
    EXPECT_EQ (d.productId, "Rude");
    EXPECT_TRUE (d.effectIdentifier.containsIgnoreCase ("vennox") && d.effectIdentifier.containsIgnoreCase ("q85"));
    // The comparison is element by element, so the order of the names counts as well as their
    // spelling.
    EXPECT_EQ (d.componentStemFormats,
               juce::StringArray ({ "Mono", "Stereo", "LCR", "Quad", "5.0", "5.1", "7.0 DTS", "7.1 DTS",
                                    "7.1.2", "7.1.4", "9.1.6" }));
}

// The description itself is thrown away; only what the call leaves behind matters. JUCE gives a
// processor its wrapper type at construction from a value set beforehand, so a leftover value
// would show in the next instance's name.
TEST (HostDescription, TheScanProcessorIsBuiltUnderTheScanningWrapper)
{
    // Every processor built afterwards is back to the default wrapper type.
    q85p::describeEffect();
    PluginProcessor processor;
    EXPECT_EQ (processor.wrapperTypeName, "Undefined");
}
