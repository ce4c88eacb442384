// The editor's timers, called by hand under the test's clock: readouts that go stale, MATCH
// letting go when it cannot capture, the DRIFT/MATCH row, a host-state restore from another
// thread, and the host told about a changed state.

#include "EditorTestSupport.h"

#include "shared/ParameterIds.h"
#include "support/MainBuses.h"
#include "support/TestNoise.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    class EditorRefreshTest : public q85test::EditorTest
    {
    protected:
        /** Readouts as the audio thread publishes them, stamped `ageMs` before now. */
        void publishReadouts (double ageMs)
        {
            auto& r = processor->readouts;
            r.peakIn = -3.0f;
            r.clipDepth = 2.5f;
            r.dialLevel = -1.5f;
            r.dialDepth = 2.25f;
            r.clipPercent = 1.25f;
            r.truePeak = -0.75f;
            r.truePeakMax = 0.5f;
            r.integratedLoudness = -9.0f;
            r.loudnessRange = 4.5f;
            r.lfePeak = -12.0f;
            r.clipBalanceFront = 60.0f;
            r.clipBalanceSurround = 30.0f;
            r.clipBalanceHeight = 10.0f;
            r.alarmsArmed = 1;
            r.publishTime = clock.milliseconds() - ageMs;
        }

        /** Two ticks of the 16 ms timer: the dial on each, the panel on the second. */
        void refreshReadouts()
        {
            tick (PluginEditor::readoutTimer);
            tick (PluginEditor::readoutTimer);
        }

        /** A second of noise through the processor, so that both loudness values exist. */
        void playNoise()
        {
            processor->prepareToPlay (48000.0, 480);
            auto audio = q85test::noise (2, 48000, 0.25);
            juce::AudioBuffer<float> block (2, 480);
            juce::MidiBuffer midi;
            for (int start = 0; start < audio.getNumSamples(); start += 480)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 480; ++i)
                        block.setSample (ch, i, (float) audio.getSample (ch, start + i));
                processor->processBlock (block, midi);
            }
        }

        /** A state chunk of another processor with this width and loaded name. */
        static juce::MemoryBlock stateWith (int width, const juce::String& loadedName)
        {
            PluginProcessor other;
            other.valueTreeState.state.setProperty (q85p::ids::windowWidth, width, nullptr);
            {
                const juce::ScopedLock lock (other.processorLock);
                other.loadedName = loadedName;
            }
            juce::MemoryBlock chunk;
            other.getStateInformation (chunk);
            return chunk;
        }

        /** The DRIFT/MATCH row of the panel as it paints now, in the panel's pixels. */
        juce::Image driftRowPicture()
        {
            auto& panel = editor->getReadoutPanel();
            juce::Rectangle<int> row;
            for (const auto& r : panel.rowsFor (panel.getValues()))
                if (r.flashes)
                    row = r.area.translated (-450, -80);
            return q85test::paintComponent (panel).getClippedImage (row).createCopy();
        }

        /** Whether the row flashes: it paints otherwise once the flash's two seconds are over. */
        bool driftRowFlashes()
        {
            const auto now = driftRowPicture();
            clock.advanceMilliseconds (2001);
            const auto later = driftRowPicture();
            clock.advanceMilliseconds (-2001);
            return q85test::countDifferingPixels (now, later) > 0;
        }

        void restoreOnAHostThread (const juce::MemoryBlock& chunk)
        {
            std::thread host ([&] { processor->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
            host.join();
        }
    };

}

TEST_F (EditorRefreshTest, ReadoutsOlderThan250MsShowAsStale)
{
    struct Case
    {
        const char* what;
        double ageMs;
        bool fresh;
    };
    const Case cases[] = {
        { "just published", 0.0, true },
        { "249 ms old", 249.0, true },
        { "250 ms old", 250.0, false },
        { "a minute old", 60000.0, false },
        { "published 10 ms ahead (a host rendering ahead)", -10.0, true },
    };

    auto& e = openEditor();
    setPlainValue (q85p::ids::trim, 4.0f);
    for (const auto& c : cases)
    {
        publishReadouts (c.ageMs);
        refreshReadouts();

        const auto& dial = e.getDriveDial();
        EXPECT_EQ (dial.areMetersStale(), ! c.fresh) << c.what;
        EXPECT_FLOAT_EQ (dial.getPeakDb(), c.fresh ? -1.5f : -140.0f) << c.what;
        EXPECT_FLOAT_EQ (dial.getClipDepth(), c.fresh ? 2.25f : 0.0f) << c.what;

        const auto& v = e.getReadoutPanel().getValues();
        EXPECT_FLOAT_EQ (v.pkIn, c.fresh ? -3.0f : -140.0f) << c.what;
        EXPECT_FLOAT_EQ (v.clipDepth, c.fresh ? 2.5f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ (v.clipPct, c.fresh ? 1.25f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ (v.tp, c.fresh ? -0.75f : -140.0f) << c.what;
        EXPECT_FLOAT_EQ (v.balFront, c.fresh ? 60.0f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ (v.balSurround, c.fresh ? 30.0f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ (v.balHeight, c.fresh ? 10.0f : 0.0f) << c.what;

        // What is held since the last reset stays on the panel either way.
        EXPECT_FLOAT_EQ (v.tpMax, 0.5f) << c.what;
        EXPECT_FLOAT_EQ (v.lufsI, -9.0f) << c.what;
        EXPECT_FLOAT_EQ (v.lra, 4.5f) << c.what;
        EXPECT_FLOAT_EQ (v.lfePeak, -12.0f) << c.what;
        EXPECT_TRUE (v.alarmsArmed) << c.what;
        EXPECT_FLOAT_EQ (v.trimDb, -4.0f) << c.what;

        if (c.ageMs == 0.0 || c.ageMs == 250.0)
            q85test::saveSnapshot (q85test::paintComponent (e), "live", c.fresh ? "readouts-live" : "readouts-stale");
    }

    // Never published at all: stale.
    processor->readouts.publishTime = std::numeric_limits<double>::quiet_NaN();
    refreshReadouts();
    EXPECT_TRUE (e.getDriveDial().areMetersStale());
    EXPECT_FLOAT_EQ (e.getReadoutPanel().getValues().pkIn, -140.0f);
}

TEST_F (EditorRefreshTest, ThePanelFollowsOnEverySecondTick)
{
    auto& e = openEditor();
    publishReadouts (0.0);
    tick (PluginEditor::readoutTimer);
    EXPECT_FLOAT_EQ (e.getDriveDial().getPeakDb(), -1.5f);
    EXPECT_FLOAT_EQ (e.getReadoutPanel().getValues().pkIn, -140.0f);   // not yet
    tick (PluginEditor::readoutTimer);
    EXPECT_FLOAT_EQ (e.getReadoutPanel().getValues().pkIn, -3.0f);
}

TEST_F (EditorRefreshTest, MatchLetsGoInOneGestureWhenItHasNothingToCapture)
{
    auto& e = openEditor();
    juce::ignoreUnused (e);
    const juce::String match (q85p::ids::match);

    // Pressed before any audio: there is no loudness to capture, and the press fails.
    setPlainValue (q85p::ids::match, 1.0f);
    ASSERT_EQ (processor->meters.match.invalid.load(), 1);
    q85test::GestureLog log (*processor);
    tick (PluginEditor::readoutTimer);
    EXPECT_EQ (plainValue (q85p::ids::match), 0.0f);
    EXPECT_EQ (log.events, juce::StringArray ("begin " + match, "set " + match, "end " + match));
    EXPECT_EQ (processor->meters.match.invalid.load(), 0);

    // The flag raised while MATCH is off (a reset of the meters) is only cleared.
    log.events.clear();
    processor->meters.match.invalid = 1;
    tick (PluginEditor::readoutTimer);
    EXPECT_EQ (processor->meters.match.invalid.load(), 0);
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (EditorRefreshTest, TheMatchRowShowsDriftWhileEngagedAndTheLiveDifferenceOtherwise)
{
    auto& e = openEditor();
    setPlainValue (q85p::ids::trim, 6.0f);
    playNoise();
    const float live = processor->meters.loudnessDifference();
    ASSERT_TRUE (std::isfinite (live));

    refreshReadouts();
    auto v = e.getReadoutPanel().getValues();
    EXPECT_FALSE (v.matchEngaged);
    EXPECT_TRUE (v.matchValid);
    EXPECT_FLOAT_EQ (v.matchDelta, live);

    // Engaged: the captured difference is held, the row shows how far the live one moved.
    setPlainValue (q85p::ids::match, 1.0f);
    ASSERT_EQ (processor->meters.match.invalid.load(), 0);
    processor->meters.match.capturedDifference = live - 1.5f;
    refreshReadouts();
    v = e.getReadoutPanel().getValues();
    EXPECT_TRUE (v.matchEngaged);
    EXPECT_TRUE (v.matchValid);
    EXPECT_NEAR (v.matchDelta, 1.5f, 1.0e-5f);
    EXPECT_EQ (plainValue (q85p::ids::match), 1.0f);

    // Stale readouts show no value in the row.
    clock.advanceMilliseconds (300);
    refreshReadouts();
    v = e.getReadoutPanel().getValues();
    EXPECT_FALSE (v.matchValid);
    EXPECT_EQ (v.matchDelta, 0.0f);
}

TEST_F (EditorRefreshTest, EngagingMatchFlashesItsRowOnlyWhenThereIsALiveDifference)
{
    auto& e = openEditor();
    juce::ignoreUnused (e);

    // Engaged while there is no loudness to compare (the failed press held on by hand): no flash.
    setPlainValue (q85p::ids::match, 1.0f);
    processor->meters.match.invalid = 0;
    refreshReadouts();
    EXPECT_FALSE (driftRowFlashes());
    setPlainValue (q85p::ids::match, 0.0f);
    refreshReadouts();

    playNoise();
    ASSERT_TRUE (std::isfinite (processor->meters.loudnessDifference()));
    refreshReadouts();
    EXPECT_FALSE (driftRowFlashes());   // MATCH off

    setPlainValue (q85p::ids::match, 1.0f);
    refreshReadouts();
    EXPECT_TRUE (driftRowFlashes());
    q85test::saveSnapshot (q85test::paintComponent (*editor), "live", "match-flash");

    // Still engaged on the next update: no new flash once the first is over.
    clock.advanceMilliseconds (2001);
    playNoise();
    refreshReadouts();
    EXPECT_FALSE (driftRowFlashes());

    // Off and on again: a flash again.
    setPlainValue (q85p::ids::match, 0.0f);
    refreshReadouts();
    setPlainValue (q85p::ids::match, 1.0f);
    refreshReadouts();
    EXPECT_TRUE (driftRowFlashes());
}

TEST_F (EditorRefreshTest, MatchEngagedAsTheLayoutChangesFlashesTheNewPanel)
{
    auto& e = openEditor();
    auto* stereoPanel = &e.getReadoutPanel();
    playNoise();
    ASSERT_TRUE (std::isfinite (processor->meters.loudnessDifference()));
    refreshReadouts();

    // The same tick replaces the panel and sees MATCH engaged.
    ASSERT_TRUE (processor->setBusesLayout (q85test::mainBuses (juce::AudioChannelSet::create5point1())));
    setPlainValue (q85p::ids::match, 1.0f);
    refreshReadouts();
    ASSERT_NE (&e.getReadoutPanel(), stereoPanel);
    EXPECT_TRUE (driftRowFlashes());
}

TEST_F (EditorRefreshTest, ALayoutWithOtherRowsGetsAPanelOfItsOwn)
{
    auto& e = openEditor();
    auto* stereoPanel = &e.getReadoutPanel();
    EXPECT_FALSE (stereoPanel->showsLfeBlock());

    // Another layout with the same rows (mono has no LFE either): the label changes, the
    // panel stays.
    ASSERT_TRUE (processor->setBusesLayout (q85test::mainBuses (juce::AudioChannelSet::mono())));
    refreshReadouts();
    EXPECT_EQ (e.getTopStrip().getChannelFormat(), processor->getChannelFormatLabel());
    EXPECT_EQ (&e.getReadoutPanel(), stereoPanel);

    ASSERT_TRUE (processor->setBusesLayout (q85test::mainBuses (juce::AudioChannelSet::create5point1())));
    publishReadouts (0.0);
    refreshReadouts();
    auto& panel = e.getReadoutPanel();
    EXPECT_EQ (e.getTopStrip().getChannelFormat(), "5.1");
    EXPECT_NE (&panel, stereoPanel);
    EXPECT_TRUE (panel.showsLfeBlock());
    EXPECT_EQ (panel.getParentComponent(), &e);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (e.getIndexOfChildComponent (&panel), e.getIndexOfChildComponent (&e.getFlavorSelector()) + 1);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (450, 80, 234, 370));
    EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (780.0f / 700.0f));
    EXPECT_FLOAT_EQ (panel.getValues().lfePeak, -12.0f);   // the readouts at once

    // Wired as the first one was: hover help, the reset pill, no keyboard focus.
    PluginProcessor::tooltipsEnabled = 1;
    panel.onHelp ("PK IN -- a line");
    EXPECT_EQ (e.getTooltipStrip().getRequested(), "PK IN -- a line");
    EXPECT_TRUE ((bool) panel.onReset);
    EXPECT_FALSE (panel.getResetPill().getWantsKeyboardFocus());
    q85test::saveSnapshot (q85test::paintComponent (e), "live", "readouts-5.1");
}

TEST_F (EditorRefreshTest, ARestoreFromAHostThreadIsFollowedWithinTwoSecondsOfOpening)
{
    struct Case
    {
        const char* what;
        double waitBeforeMs;         // after opening
        int userWidth;               // 0: the user left the size alone
        int expectedWidth;
    };
    const Case cases[] = {
        { "restored at once: followed", 100.0, 0, 1000 },
        { "restored 2 s after opening: still followed", 2000.0, 0, 1000 },
        { "restored later than 2 s: ignored", 2001.0, 0, 780 },
        { "after the user resized: ignored", 100.0, 900, 900 },
    };

    const auto chunk = stateWith (1000, "Warm Bus");
    for (const auto& c : cases)
    {
        editor.reset();
        processor = std::make_unique<PluginProcessor>();
        auto& e = openEditor();
        ASSERT_EQ (e.getWidth(), 780) << c.what;
        if (c.userWidth > 0)
            e.setSize (c.userWidth, (int) std::nearbyint (c.userWidth * 577.0 / 780.0));

        clock.advanceMilliseconds (c.waitBeforeMs);
        restoreOnAHostThread (chunk);
        EXPECT_TRUE (processor->slotSeeder.isUpdatePending()) << c.what;
        tickHelpLine();

        EXPECT_EQ (e.getWidth(), c.expectedWidth) << c.what;
        EXPECT_EQ (e.getHeight(), (int) std::nearbyint (c.expectedWidth * 577.0 / 780.0)) << c.what;
        EXPECT_EQ ((int) processor->valueTreeState.state.getProperty (q85p::ids::windowWidth), c.expectedWidth) << c.what;

        // The seeding ran before the labels were read; the bar names the restored preset.
        EXPECT_FALSE (processor->slotSeeder.isUpdatePending()) << c.what;
        EXPECT_TRUE (processor->abSlots.filled[0] && processor->abSlots.filled[1]) << c.what;
        EXPECT_EQ (e.getBankBar()->getPresetName(), "Warm Bus") << c.what;
        EXPECT_EQ (e.getBankBrowser()->getLoadedName(), "Warm Bus") << c.what;

        // A followed width is the editor's own size, not news for the host.
        tick (PluginEditor::sizeTimer);
        tick (PluginEditor::sizeTimer);
        EXPECT_EQ (processor->hostStateDirty, c.userWidth > 0) << c.what;
    }

    // A restore without a loaded name shows "INIT".
    editor.reset();
    processor = std::make_unique<PluginProcessor>();
    auto& e = openEditor();
    restoreOnAHostThread (stateWith (780, {}));
    tickHelpLine();
    EXPECT_EQ (e.getBankBar()->getPresetName(), "INIT");
}

TEST_F (EditorRefreshTest, AChangedStateReachesTheHostAsOneNonParameterChange)
{
    openEditor();
    q85test::StateNotices notices (*processor);
    tickHelpLine();
    EXPECT_EQ (notices.count, 0);

    processor->hostStateDirty = true;
    tickHelpLine();
    EXPECT_EQ (notices.count, 1);
    EXPECT_FALSE (processor->hostStateDirty);
    tickHelpLine();
    EXPECT_EQ (notices.count, 1);
}
