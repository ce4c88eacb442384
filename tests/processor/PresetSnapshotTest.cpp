/*
 * Exercises how a processor turns its state into a PresetSnapshot and back, and how it records
 * where that state came from. Most tests set parameters, capture a snapshot or build one by hand,
 * give it to the processor and read the outcome through get or directly from abSlots.
 * applySnapshot writes the parameters, fills an A/B slot and publishes the baseline, while
 * setParametersFromSnapshot and applyExtraValues are each tested alone. The DefaultPreset tests
 * must write their file before they construct a processor, because construction is when it is
 * read.
 */
#include "StateTestSupport.h"

#include "presets/BankFolder.h"
#include "presets/PresetFile.h"

using namespace statetest;

namespace
{
    struct Snapshots : ProcessorWithBlankSlots {};
}

// Of the six parameters, match and dumpInfo are actions, so a preset capture keeps four; a slot
// capture also drops bypass and keeps three.
TEST_F (Snapshots, CaptureHoldsTheSoundParametersInIdOrderAndTheSessionValues)
{
    set (p, ids::drive, 6.5f);
    set (p, ids::match, 1.0f);
    p.setExtraValue (72.5, ids::intensity, ids::extraTag);

    // The capture strips mode wording: the name loses the dash and "MID", and the note loses its
    // "Saved in MID mode." sentence. The dash is spelled as UTF-8 bytes, hence fromUTF8.
    const auto s = p.captureSnapshot (juce::String::fromUTF8 ("Pad \xe2\x80\x94 MID"), "Saved in MID mode. Bright");
    std::vector<juce::String> keys;
    for (const auto& [id, value] : s.values)
        keys.push_back (id);
    EXPECT_EQ (keys, (std::vector<juce::String> { ids::bypass, ids::drive, ids::flavor, ids::trim }));
    EXPECT_FLOAT_EQ (s.values.at (ids::drive), 6.5f);
    EXPECT_EQ (s.format, 1);
    EXPECT_EQ (s.extras.at (ids::intensity), "72.5");
    EXPECT_EQ (s.name, "Pad");
    EXPECT_EQ (s.note, "Bright");

    const auto slot = p.captureSlotState();
    EXPECT_EQ (slot.values.count (ids::bypass), 0u);
    EXPECT_EQ (slot.values.size(), 3u);
    EXPECT_TRUE (slot.extras.empty());
    EXPECT_TRUE (slot.name.isEmpty() && slot.note.isEmpty());

    EXPECT_EQ (p.captureParameterValues().size(), 6u) << "all six, the action parameters included";
}

TEST_F (Snapshots, ApplyingSetsMissingParametersToDefaultsAndKeepsBypass)
{
    set (p, ids::flavor, 2.0f);
    set (p, ids::trim, 9.0f);
    set (p, ids::bypass, 1.0f);

    // Only drive is given, so flavor must fall from 2 to its default 1 and trim from 9 to 0, while
    // bypass stays at 1.
    PresetSnapshot s;
    s.values[ids::drive] = 6.0f;
    p.applySnapshot (s, "Six");

    EXPECT_FLOAT_EQ (get (p, ids::drive), 6.0f);
    EXPECT_FLOAT_EQ (get (p, ids::flavor), 1.0f);
    EXPECT_FLOAT_EQ (get (p, ids::trim), 0.0f);
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 1.0f);

    EXPECT_TRUE (p.abSlots.filled[0]);
    EXPECT_FALSE (p.abSlots.filled[1]);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Six");
    // The baseline is the full set of six values as they stand after the apply, so it includes
    // bypass, which the snapshot did not hold.
    EXPECT_EQ (p.getPublishedBaseline(), p.abSlots.baseline[0]);
    EXPECT_EQ (p.getPublishedBaseline(), p.captureParameterValues());

    // A snapshot that holds BYPASS sets it.
    s.values[ids::bypass] = 0.0f;
    p.applySnapshot (s, "Six");
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 0.0f);
}

TEST_F (Snapshots, ApplyingTheLiveValuesSendsNothingToTheHostButStillStoresTheSlot)
{
    set (p, ids::drive, 4.0f);
    const auto s = p.captureSnapshot ("Same", {});

    // The listener is attached after drive was set to 4, so that change is not counted and both
    // totals start at zero.
    HostEars ears (p);
    p.applySnapshot (s, "Same");
    EXPECT_EQ (ears.changes, 0);
    EXPECT_EQ (ears.gestures, 0);
    EXPECT_TRUE (p.abSlots.filled[0]);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Same");
}

TEST_F (Snapshots, EachChangedValueIsOneGestureAndActionOrUnknownOrNonFiniteValuesAreSkipped)
{
    set (p, ids::drive, 1.0f);
    set (p, ids::trim, 2.0f);

    PresetSnapshot s;
    s.values[ids::drive] = 3.0f;
    s.values[ids::trim] = 2.0f;  // unchanged
    s.values[ids::flavor] = std::numeric_limits<float>::quiet_NaN();
    s.values[ids::match] = 1.0f;
    s.values[ids::dumpInfo] = 1.0f;
    s.values["vt_q85_unknown"] = 1.0f;
    s.values[ids::bypass] = std::numeric_limits<float>::infinity();

    // Of the seven entries only drive differs from its live value in a way that counts, 1 to 3,
    // which makes one gesture with one change. Trim already is 2, and flavor and bypass keep their
    // values because NaN and infinity are skipped.
    HostEars ears (p);
    p.setParametersFromSnapshot (s);
    EXPECT_EQ (ears.gestures, 1);
    EXPECT_EQ (ears.changes, 1);
    EXPECT_FLOAT_EQ (get (p, ids::drive), 3.0f);
    EXPECT_FLOAT_EQ (get (p, ids::flavor), 1.0f);
    EXPECT_FLOAT_EQ (get (p, ids::match), 0.0f) << "MATCH never switches on from a snapshot";
    EXPECT_FLOAT_EQ (get (p, ids::dumpInfo), 0.0f);
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 0.0f);

    // Out-of-range values are clamped and snapped by the parameter.
    s.values = { { ids::drive, 40.0f }, { ids::trim, 2.04f } };
    // Drive stops at its upper limit, 40 becoming 18, and trim lands on its nearest step, 2.04
    // becoming 2.0.
    p.setParametersFromSnapshot (s);
    EXPECT_FLOAT_EQ (get (p, ids::drive), 18.0f);
    EXPECT_FLOAT_EQ (get (p, ids::trim), 2.0f);
}

TEST_F (Snapshots, OnlyANumberFromZeroToAHundredBecomesTheIntensity)
{
    // value counts only when applied is true; the refused rows carry a filler 0, since the test
    // then expects the earlier intensity.
    struct Case { const char* text; bool applied; double value; };
    // Outer spaces, a leading plus, an exponent and a trailing percent sign are accepted, but the
    // number must come first, so "30 %" gives 30 and "%30" is refused. Both ends are included, and
    // 100.5 or -0.5 is refused, not clamped.
    const Case cases[] {
        { "100", true, 100.0 },  { "0", true, 0.0 },      { " 42.5 ", true, 42.5 },  { "+20", true, 20.0 },
        { "1e2", true, 100.0 },  { "30 %", true, 30.0 },
        { "100.5", false, 0 },   { "", false, 0 },        { "   ", false, 0 },     { "-1", false, 0 },
        { "abc", false, 0 },     { "nan", false, 0 },     { "inf", false, 0 },   { "1e999", false, 0 },
        { "%30", false, 0 },     { "-0.5", false, 0 },
    };

    for (const auto& c : cases)
    {
        // No row contains 55, so finding it afterwards proves the text was refused, and the
        // previous row's result cannot leak into this one.
        p.setExtraValue (55.0, ids::intensity, ids::extraTag);
        PresetSnapshot s;
        s.extras[ids::intensity] = c.text;
        s.extras["vt_q85_other"] = "7";
        p.applyExtraValues (s);

        const auto now = p.getExtraValue (ids::intensity).getDoubleValue();
        EXPECT_DOUBLE_EQ (now, c.applied ? c.value : 55.0) << "\"" << c.text << "\"";
    }
    EXPECT_TRUE (p.getExtraValue ("vt_q85_other").isEmpty()) << "other extras are ignored";
}

TEST_F (Snapshots, TheLoadedPresetRecordAndItsOrphan)
{
    const auto file = q85p::getBankRoot().getChildFile ("Record.Q85Preset");
    file.replaceWithText ("x");
    // A whole number of seconds survives a file system that stores no milliseconds.
    file.setLastModificationTime (juce::Time (1700000000000));

    p.setOrphanedPreset ("/bank/Old.Q85Preset", "Old");
    p.setLoadedPreset (file, "Record");
    EXPECT_EQ (p.getLoadedPresetPath(), file.getFullPathName());
    EXPECT_EQ (p.getLoadedPresetName(), "Record");
    EXPECT_EQ (p.getLoadedPresetTime(), 1700000000000);
    EXPECT_EQ (p.getOrphanedPresetPath(), "") << "loading empties the orphan pair";
    file.deleteFile();

    // The file is already deleted, yet path and name are still recorded; only the time falls back
    // to 0.
    p.setLoadedPreset (file, "Gone");
    EXPECT_EQ (p.getLoadedPresetTime(), 0) << "no attributes, no time";

    // Clearing drops the path and the time but keeps the name, so the orphan set next still
    // matches the name shown.
    p.clearLoadedPresetFile();
    EXPECT_EQ (p.getLoadedPresetPath(), "");
    EXPECT_EQ (p.getLoadedPresetTime(), 0);
    EXPECT_EQ (p.getLoadedPresetName(), "Gone");

    p.setOrphanedPreset ("/bank/Gone.Q85Preset", "Gone");
    EXPECT_EQ (p.getOrphanedPresetPath(), "/bank/Gone.Q85Preset");
    const auto info = p.getLoadedPresetInfo();
    EXPECT_EQ (info.path, "");
    EXPECT_EQ (info.name, "Gone");

    // Even a load without a file empties the orphan, so it has to be set again for the last check.
    p.setLoadedPresetWithTime ({}, "Renamed", 0);
    EXPECT_EQ (p.getOrphanedPresetPath(), "");
    p.setOrphanedPreset ("/bank/Gone.Q85Preset", "Gone");
    {
        // Writing the name directly skips the load calls that would empty the orphan, so the
        // getter itself has to notice that the names no longer match.
        const juce::ScopedLock lock (p.processorLock);
        p.loadedName = "Other";
    }
    EXPECT_EQ (p.getOrphanedPresetPath(), "") << "the orphan belongs to a name that is no longer shown";
}

TEST_F (Snapshots, AnInstanceIsFreshUntilAWidthOrIntensityArrives)
{
    EXPECT_TRUE (p.isFreshInstance());

    // Separate instances show that each arrival is enough by itself. The width counts both as a
    // property on the state tree and as an extra value.
    PluginProcessor a;
    a.setExtraValue (10.0, ids::intensity, ids::extraTag);
    EXPECT_FALSE (a.isFreshInstance());

    PluginProcessor b;
    b.valueTreeState.state.setProperty (ids::windowWidth, 800, nullptr);
    EXPECT_FALSE (b.isFreshInstance());

    PluginProcessor c;
    c.setExtraValue (800, ids::windowWidth, ids::extraTag);
    EXPECT_FALSE (c.isFreshInstance());
}

TEST (SnapRequests, EveryApplicationAndAcceptedRestoreAsksTheGainsToJump)
{
    // A prepared processor whose audio thread has taken the construction's request.
    const auto settled = []
    {
        auto p = preparedProcessor();
        auto audio = noise (2, 64, 0.1);
        juce::MidiBuffer midi;
        // One block takes the pending request, so a request seen later can only come from the call
        // under test.
        p->processBlock (audio, midi);
        EXPECT_FALSE (p->signalPath.getGainSmoother().hasSnapRequest());
        return p;
    };

    auto p = settled();
    p->setParametersFromSnapshot (p->captureSnapshot ({}, {}));
    EXPECT_TRUE (p->signalPath.getGainSmoother().hasSnapRequest()) << "nothing changed, still a jump";

    auto q = settled();
    // The root tag is case-sensitive. The refused chunk must go first, because the accepted one
    // leaves a request pending that would hide the difference.
    restore (*q, chunkFromText ("<q85tarv/>"));
    EXPECT_FALSE (q->signalPath.getGainSmoother().hasSnapRequest()) << "a refused chunk changes nothing";
    restore (*q, chunkFromText ("<Q85Tarv/>"));
    EXPECT_TRUE (q->signalPath.getGainSmoother().hasSnapRequest());
}

namespace
{
    // Flavor is left out on purpose, so a test can see it at its default of 1 beside the stored
    // drive and trim.
    PresetSnapshot defaultWith (float drive, float bypass, const char* intensity)
    {
        PresetSnapshot s;
        s.name = "Default";
        s.values = { { ids::drive, drive }, { ids::bypass, bypass }, { ids::trim, 4.0f } };
        s.extras[ids::intensity] = intensity;
        return s;
    }
}

TEST (DefaultPreset, ANewInstanceTakesTheDefaultOnceWithoutItsBypass)
{
    const auto file = q85p::getDefaultPresetFile();
    ASSERT_TRUE (q85p::writePresetFile (file, defaultWith (6.0f, 1.0f, "30"), nullptr, false));

    PluginProcessor p;
    EXPECT_TRUE (p.defaultApplied);
    EXPECT_FLOAT_EQ (get (p, ids::drive), 6.0f);
    EXPECT_FLOAT_EQ (get (p, ids::trim), 4.0f);
    EXPECT_FLOAT_EQ (get (p, ids::flavor), 1.0f);
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 0.0f) << "applying the Default never changes BYPASS";
    EXPECT_DOUBLE_EQ (p.getExtraValue (ids::intensity).getDoubleValue(), 30.0);
    EXPECT_EQ (p.getLoadedPresetName(), "Default");
    EXPECT_EQ (p.getLoadedPresetPath(), "") << "the Default sets no loaded file";
    // Unlike applySnapshot, which fills one slot, the Default fills both.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (p.abSlots.filled[i]);
        EXPECT_EQ (p.abSlots.startedFrom[i], "Default");
    }
    EXPECT_EQ (p.getPublishedBaseline(), p.captureParameterValues());

    // A second call reads nothing, even when the Default has changed on disk.
    ASSERT_TRUE (q85p::writePresetFile (file, defaultWith (9.0f, 0.0f, "80"), nullptr, false));
    // Had the second call read the file again, drive would now be 9 instead of 6.
    set (p, ids::bypass, 1.0f);
    p.applyDefaultPreset();
    EXPECT_FLOAT_EQ (get (p, ids::drive), 6.0f);
    EXPECT_FLOAT_EQ (get (p, ids::bypass), 1.0f);
}

TEST (DefaultPreset, AMissingOrEmptyDefaultChangesNothingAndIsNotRetried)
{
    // A folder where the Default belongs: nothing can be read or written there.
    const auto file = q85p::getDefaultPresetFile();
    // A leftover file at this path would stop the folder from being created.
    file.deleteFile();
    ASSERT_TRUE (file.createDirectory());

    PluginProcessor p;
    // The flag records the attempt, not a success, which is what keeps a later call from trying
    // again.
    EXPECT_TRUE (p.defaultApplied);
    EXPECT_EQ (p.getLoadedPresetName(), "");
    EXPECT_FALSE (p.abSlots.filled[0] || p.abSlots.filled[1]);
    EXPECT_TRUE (p.getPublishedBaseline().empty());
    // The folder has to go before a preset file can be written at the same path.
    file.deleteRecursively();

    // A Default without parameter values is no start point either.
    PresetSnapshot noValues;
    // With no parameter values the whole preset is passed over, so this intensity is not taken
    // either.
    noValues.extras[ids::intensity] = "20";
    ASSERT_TRUE (q85p::writePresetFile (file, noValues, nullptr, false));
    PluginProcessor q;
    EXPECT_EQ (q.getLoadedPresetName(), "");
    EXPECT_TRUE (q.getExtraValue (ids::intensity).isEmpty());
}
