/*
 * Checks how the processor's two comparison slots exchange values, names, preset records and
 * baselines with the live parameters. The live values and the loaded preset belong to the
 * processor and the slots hold copies, so the order of setting, storing and switching decides
 * which value lands where. Tests start with slot 0 active and neither slot filled, then read the
 * slot fields directly. Some also write those fields by hand to reach a state without a switch.
 */
#include "StateTestSupport.h"

using namespace statetest;

namespace
{
    // TEST_F takes the suite name from the fixture class, so this empty subclass gives the tests
    // their own name while the set-up stays in the base.
    struct BlankSlots : ProcessorWithBlankSlots {};
}

TEST_F (BlankSlots, SwitchingToAnEmptySlotCopiesWithoutTouchingParametersThenSwitchingBackApplies)
{
    set (p, ids::drive, 4.0f);
    p.abSlots.startedFrom[0] = "Warm";
    p.setLoadedPresetWithTime (juce::File ("/bank/Warm.Q85Preset"), "Warm", 111);

    {
        // Listening starts after DRIVE is set and ends with the block, so the count covers the
        // switch alone.
        HostEars ears (p);
        EXPECT_EQ (p.abSlots.switchTo (1), ABSlots::seededEmptyTarget);
        EXPECT_EQ (ears.changes, 0);
    }
    EXPECT_EQ (p.abSlots.active, 1);
    EXPECT_TRUE (p.abSlots.filled[0] && p.abSlots.filled[1]);
    EXPECT_EQ (p.abSlots.startedFrom[1], "Warm");
    EXPECT_EQ (p.abSlots.slot[1].values, p.abSlots.slot[0].values);
    EXPECT_EQ (p.abSlots.preset[1].path, "/bank/Warm.Q85Preset");

    // B moves on and loads something else; A comes back with its values and its preset.
    set (p, ids::drive, 12.0f);
    p.setLoadedPresetWithTime (juce::File ("/bank/Hot.Q85Preset"), "Hot", 222);

    // Nothing has stored B's DRIVE 12 or its new preset yet. The switch itself has to save the
    // live state into the slot being left before it applies the target, or the checks on B below
    // would fail.
    EXPECT_EQ (p.abSlots.switchTo (0), ABSlots::appliedStoredTarget);
    EXPECT_FLOAT_EQ (get (p, ids::drive), 4.0f);
    EXPECT_EQ (p.getLoadedPresetPath(), "/bank/Warm.Q85Preset");
    EXPECT_EQ (p.getLoadedPresetName(), "Warm");
    EXPECT_EQ (p.getLoadedPresetTime(), 111);

    // B kept what it had when we left it.
    EXPECT_FLOAT_EQ (p.abSlots.slot[1].values.at (ids::drive), 12.0f);
    EXPECT_EQ (p.abSlots.preset[1].name, "Hot");
    EXPECT_EQ (p.abSlots.switchTo (1), ABSlots::appliedStoredTarget);
    EXPECT_FLOAT_EQ (get (p, ids::drive), 12.0f);
    EXPECT_EQ (p.getLoadedPresetName(), "Hot");
}

TEST_F (BlankSlots, SwitchingToTheActiveSlotOrOutOfRangeDoesNothing)
{
    set (p, ids::drive, 3.0f);
    // 0 is already active and the others lie outside 0 to 1. Both filled flags staying false shows
    // that a refused switch doesn't even store the active slot.
    for (int target : { 0, -1, 2, 99 })
    {
        EXPECT_EQ (p.abSlots.switchTo (target), ABSlots::nothingDone) << target;
        EXPECT_EQ (p.abSlots.active, 0);
        EXPECT_FALSE (p.abSlots.filled[0] || p.abSlots.filled[1]) << target;
    }
}

TEST_F (BlankSlots, BypassStaysAcrossASwitchAndSlotsNeverHoldItOrActionParameters)
{
    set (p, ids::drive, 5.0f);
    ASSERT_EQ (p.abSlots.switchTo (1), ABSlots::seededEmptyTarget);
    set (p, ids::drive, 9.0f);
    set (p, ids::bypass, 1.0f);

    // A brings back its DRIVE 5, but bypass keeps the 1 set while B was active, because a slot has
    // no bypass value to apply.
    ASSERT_EQ (p.abSlots.switchTo (0), ABSlots::appliedStoredTarget);
    EXPECT_FLOAT_EQ (get (p, ids::drive), 5.0f);
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 1.0f);

    for (const auto& s : p.abSlots.slot)
    {
        EXPECT_EQ (s.values.count (ids::bypass), 0u);
        EXPECT_EQ (s.values.count (ids::match), 0u);
        EXPECT_EQ (s.values.count (ids::dumpInfo), 0u);
        EXPECT_TRUE (s.extras.empty());
    }
}

TEST_F (BlankSlots, OtherSlotDiffersUsesARelativeThresholdAndOnlySharedIds)
{
    struct Case { float stored, live; bool differs; };
    // In the first two true rows live is above stored. In the -200 row it is below by 0.01, so the
    // difference must be judged by size, not sign.
    const Case cases[] {
        { 0.5f, 0.500004f, false },   // threshold 0.00001 below 1
        { 0.5f, 0.50002f, true },
        { 200.0f, 200.001f, false },  // threshold 0.002
        { 200.0f, 200.01f, true },
        { -200.0f, -200.01f, true },
        { 0.0f, 0.0f, false },
    };

    EXPECT_FALSE (p.abSlots.otherSlotDiffers ({ { "x", 1.0f } })) << "an empty other slot never differs";

    // The slot's values are written by hand below, so its flag must be too: an unfilled slot never
    // counts as different.
    p.abSlots.filled[1] = true;
    for (const auto& c : cases)
    {
        p.abSlots.slot[1].values = { { "x", c.stored } };
        EXPECT_EQ (p.abSlots.otherSlotDiffers ({ { "x", c.live } }), c.differs) << c.stored << " vs " << c.live;
    }

    p.abSlots.slot[1].values = { { "x", 1.0f }, { "y", 50.0f } };
    EXPECT_FALSE (p.abSlots.otherSlotDiffers ({ { "x", 1.0f } })) << "an id missing from the values never counts";
    // x is equal, so y alone decides: it is 1 off against a threshold of about 0.0005.
    EXPECT_TRUE (p.abSlots.otherSlotDiffers ({ { "x", 1.0f }, { "y", 51.0f } }));
}

TEST_F (BlankSlots, BaselineForClampsTheIndex)
{
    p.abSlots.baseline[0] = { { "a", 1.0f } };
    p.abSlots.baseline[1] = { { "b", 2.0f } };
    // Comparing addresses proves that the slot's own map is returned, not an equal copy.
    EXPECT_EQ (&p.abSlots.baselineFor (-5), &p.abSlots.baseline[0]);
    EXPECT_EQ (&p.abSlots.baselineFor (0), &p.abSlots.baseline[0]);
    EXPECT_EQ (&p.abSlots.baselineFor (1), &p.abSlots.baseline[1]);
    EXPECT_EQ (&p.abSlots.baselineFor (7), &p.abSlots.baseline[1]);
}

TEST_F (BlankSlots, StoreSeedAndCopyFillWhatTheyShould)
{
    p.setLoadedPresetWithTime (juce::File ("/bank/Glue.Q85Preset"), "Glue", 5);
    set (p, ids::trim, 6.0f);

    p.abSlots.storeActive ("Glue");
    EXPECT_TRUE (p.abSlots.filled[0]);
    EXPECT_FALSE (p.abSlots.filled[1]);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Glue");
    EXPECT_EQ (p.abSlots.preset[0].path, "") << "storeActive leaves the slot's preset record alone";
    EXPECT_EQ (p.abSlots.baseline[0], p.captureParameterValues());
    // Unlike slot values, baselines include bypass and the action parameters. Adding a parameter
    // to the processor changes this count.
    EXPECT_EQ (p.abSlots.baseline[0].size(), 6u) << "baselines hold every parameter";

    // preset[0] is still blank here, so the path that reaches preset[1] must come from the
    // processor's loaded preset.
    p.abSlots.copyToOther();
    EXPECT_TRUE (p.abSlots.filled[1]);
    EXPECT_EQ (p.abSlots.startedFrom[1], "Glue");
    EXPECT_EQ (p.abSlots.preset[1].path, "/bank/Glue.Q85Preset");
    EXPECT_EQ (p.abSlots.active, 0);

    set (p, ids::trim, 1.0f);
    // Setting the index directly avoids the store and apply of a real switch, so TRIM 1 stays live
    // for seeding.
    p.abSlots.active = 1;
    p.abSlots.seedBoth ("Other");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (p.abSlots.startedFrom[i], "Other");
        EXPECT_FLOAT_EQ (p.abSlots.slot[i].values.at (ids::trim), 1.0f);
        EXPECT_EQ (p.abSlots.preset[i].mtime, 5);
    }
    EXPECT_EQ (p.abSlots.active, 1) << "seeding keeps the active slot";
}

TEST_F (BlankSlots, RenamesFollowIntoSlotsByPathNameAndTime)
{
    auto& s = p.abSlots;
    s.preset[0] = { "/bank/Warm.Q85Preset", "Warm", 100 };
    s.startedFrom[0] = "Warm";
    s.preset[1] = { "/bank/Warm.Q85Preset", "Warm", 99 };
    s.startedFrom[1] = "INIT";

    // Each part follows on its own condition: the path must match, startedFrom must equal the old
    // name, and the time must equal the old time, 100.
    s.followRename ("/bank/Warm.Q85Preset", "/bank/Hot.Q85Preset", "Hot", 100, 200);

    EXPECT_EQ (s.preset[0].path, "/bank/Hot.Q85Preset");
    EXPECT_EQ (s.preset[0].name, "Hot");
    EXPECT_EQ (s.startedFrom[0], "Hot");
    EXPECT_EQ (s.preset[0].mtime, 200);
    EXPECT_EQ (s.preset[1].name, "Hot");
    EXPECT_EQ (s.startedFrom[1], "INIT");
    EXPECT_EQ (s.preset[1].mtime, 99) << "a time that was not the old one stays";

    // A folder rename moves files inside it; a sibling with the same prefix stays.
    s.preset[0] = { "/bank/Bass/Deep/Sub.Q85Preset", "Sub", 7 };
    s.preset[1] = { "/bank/Bassline.Q85Preset", "Bassline", 7 };
    // The old path must end at a folder boundary: "/bank/Bassline" starts with "/bank/Bass" but
    // isn't inside it. For a file inside, the remainder "/Deep/Sub.Q85Preset" is kept and the new
    // name isn't used.
    s.followRename ("/bank/Bass", "/bank/Low/Bass", "Ignored", 7, 8);
    EXPECT_EQ (s.preset[0].path, "/bank/Low/Bass/Deep/Sub.Q85Preset");
    EXPECT_EQ (s.preset[0].name, "Sub");
    EXPECT_EQ (s.preset[0].mtime, 8);
    EXPECT_EQ (s.preset[1].path, "/bank/Bassline.Q85Preset");
    EXPECT_EQ (s.preset[1].mtime, 7);
}

TEST_F (BlankSlots, BankFolderMovesFollowWithNamesAndTimesKept)
{
    auto& s = p.abSlots;
    s.preset[0] = { "/bank/Bass/Warm.Q85Preset", "Warm", 42 };
    s.startedFrom[0] = "Warm";
    s.preset[1] = { "/bank/Bass.Q85Preset", "Bass", 43 };

    p.followBankRename ("/bank/Bass", "/bank/Low/Bass");
    EXPECT_EQ (s.preset[0].path, "/bank/Low/Bass/Warm.Q85Preset");
    EXPECT_EQ (s.preset[0].name, "Warm");
    EXPECT_EQ (s.preset[0].mtime, 42);
    EXPECT_EQ (s.startedFrom[0], "Warm");
    EXPECT_EQ (s.preset[1].path, "/bank/Bass.Q85Preset");

    // Even on an exact path match only the path changes. The name stays "Bass", where followRename
    // would have replaced it.
    p.followBankRename ("/bank/Bass.Q85Preset", "/bank/Sub.Q85Preset");
    EXPECT_EQ (s.preset[1].path, "/bank/Sub.Q85Preset");
    EXPECT_EQ (s.preset[1].name, "Bass");
}

TEST_F (BlankSlots, ARestoreWhileComparingOnlyReplacesTheShownSlot)
{
    // B holds DRIVE 12, the user is on A with DRIVE 3.
    set (p, ids::drive, 12.0f);
    // Slot 0 is active throughout: it stores 12, passes that to B with its label, and is then
    // overwritten with 3.
    p.abSlots.storeActive ("B state");
    p.abSlots.copyToOther();
    set (p, ids::drive, 3.0f);
    p.abSlots.storeActive ("A state");
    const auto before = p.captureParameterValues();

    set (p, ids::drive, 7.0f);  // what the restore brought
    // 6 differs from the live 7, so the check can tell a passed baseline from one captured live.
    const ParameterValueMap restoredBaseline { { ids::drive, 6.0f } };
    p.seedSlotsAfterRestore ("Restored", restoredBaseline, before);

    EXPECT_EQ (p.abSlots.startedFrom[0], "Restored");
    EXPECT_FLOAT_EQ (p.abSlots.slot[0].values.at (ids::drive), 7.0f);
    EXPECT_EQ (p.abSlots.baseline[0], restoredBaseline);
    EXPECT_EQ (p.abSlots.startedFrom[1], "B state");
    EXPECT_FLOAT_EQ (p.abSlots.slot[1].values.at (ids::drive), 12.0f);
}

TEST_F (BlankSlots, ARestoreWhileBothSlotsMatchSeedsBoth)
{
    set (p, ids::drive, 3.0f);
    p.abSlots.storeActive ("Same");
    p.abSlots.copyToOther();
    // This must be captured before DRIVE changes. Both slots hold 3, and a capture taken at 7
    // would make B look different and keep it from being seeded.
    const auto before = p.captureParameterValues();

    set (p, ids::drive, 7.0f);
    p.seedSlotsAfterRestore ("Restored", {}, before);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (p.abSlots.startedFrom[i], "Restored");
        EXPECT_FLOAT_EQ (p.abSlots.slot[i].values.at (ids::drive), 7.0f);
        EXPECT_EQ (p.abSlots.baseline[i], p.captureParameterValues()) << "no restored baseline: the live values";
    }
}
