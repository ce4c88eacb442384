// The help line under a clock the test moves: the strip's fades, the rules that decide what it
// shows, messages that hold it, the intro line, the strip's hover and click and the settings
// file that keeps the switch.

#include "EditorTestSupport.h"

#include "presets/BankFolder.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFile.h"
#include "ui/editor/HelpTexts.h"

namespace
{
    class HelpLineTest : public q85test::EditorTest
    {
    protected:
        void turnHelpLinesOn()
        {
            PluginProcessor::tooltipsEnabled = 1;
        }

        TooltipStrip& strip() { return editor->getTooltipStrip(); }

        void clickStrip (int clicks = 1, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
        {
            editor->mouseDown (q85test::mouseEventAt (*editor, stripPoint(), buttons, clicks));
        }

        const juce::String hover = "DRIVE -- push peaks";
        const juce::String other = "TRIM -- attenuate";
    };
}

TEST_F (HelpLineTest, ALineChangeFadesOutIn100MsAndInOver180Ms)
{
    PhosphorTheme theme;
    TooltipStrip s (theme);

    s.setText (hover);   // from empty: at once
    EXPECT_EQ (s.getShown(), hover);
    EXPECT_FLOAT_EQ (s.getAlpha(), 1.0f);
    EXPECT_FALSE (s.isFading());

    s.setText (other);
    EXPECT_TRUE (s.isFading());
    for (int i = 0; i < 9; ++i)
        s.timerCallback();
    EXPECT_EQ (s.getShown(), hover);
    EXPECT_GT (s.getAlpha(), 0.0f);
    s.timerCallback();   // the tenth tick swaps the line
    EXPECT_EQ (s.getShown(), other);
    EXPECT_FLOAT_EQ (s.getAlpha(), 0.0f);

    for (int i = 0; i < 17; ++i)
        s.timerCallback();
    EXPECT_TRUE (s.isFading());
    s.timerCallback();   // the eighteenth tick of the fade-in
    EXPECT_FLOAT_EQ (s.getAlpha(), 1.0f);
    EXPECT_FALSE (s.isFading());

    s.setText ({});   // to empty: at once
    EXPECT_EQ (s.getShown(), juce::String());
    EXPECT_FALSE (s.isFading());
}

TEST_F (HelpLineTest, HoveringBackToTheFadingLineTurnsTheFadeAround)
{
    PhosphorTheme theme;
    TooltipStrip s (theme);
    s.setText (hover);
    s.setText (other);
    for (int i = 0; i < 4; ++i)
        s.timerCallback();
    const auto alphaAtTurn = s.getAlpha();

    s.setText (hover);
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_EQ (s.getShown(), hover);   // the other line never shows
        s.timerCallback();
    }
    EXPECT_GT (s.getAlpha(), alphaAtTurn);
    EXPECT_FLOAT_EQ (s.getAlpha(), 1.0f);
    EXPECT_FALSE (s.isFading());

    // A new line while the old one fades back in fades out toward the new one.
    s.setText (other);
    for (int i = 0; i < 10; ++i)
        s.timerCallback();
    EXPECT_EQ (s.getShown(), other);

    // A repeated request is ignored; resetTo shows at once.
    s.resetTo ("settled");
    EXPECT_EQ (s.getShown(), "settled");
    EXPECT_EQ (s.getRequested(), "settled");
    EXPECT_FALSE (s.isFading());
}

TEST_F (HelpLineTest, HoverHelpShowsOnlyWhileHelpLinesAreOn)
{
    openEditor();
    editor->setHelpLine (hover);
    EXPECT_EQ (strip().getRequested(), juce::String());

    turnHelpLinesOn();
    editor->setHelpLine (hover);
    EXPECT_EQ (strip().getRequested(), hover);
    editor->setHelpLine ({});
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    // While an overlay is open every hover shows the intro line; the menu's own rows do not.
    editor->getVersionWindow().isOpen = 1;
    editor->setHelpLine (hover);
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);
    editor->hoverLineFor (other);
    EXPECT_EQ (strip().getRequested(), other);
    editor->getVersionWindow().isOpen = 0;
}

TEST_F (HelpLineTest, AMessageHoldsTheStripAndWhatFollowsDependsOnTheSwitch)
{
    for (const bool on : { false, true })
    {
        PluginProcessor::tooltipsEnabled = on ? 1 : 0;
        openEditor();
        const juce::String message = "A/B - now on B: Warm.";
        editor->showMessage (message, 4000);   // shows also while help lines are off
        EXPECT_EQ (strip().getRequested(), message);

        clock.advanceMilliseconds (3000);
        editor->setHelpLine (hover);   // dropped, not queued
        tickHelpLine();
        EXPECT_EQ (strip().getRequested(), message);

        clock.advanceMilliseconds (999);
        tickHelpLine();
        EXPECT_EQ (strip().getRequested(), message);

        clock.advanceMilliseconds (1);
        tickHelpLine();
        EXPECT_FALSE (editor->isMessageShowing());
        EXPECT_EQ (strip().getRequested(), on ? q85p::help::introLine : juce::String()) << on;
    }
}

TEST_F (HelpLineTest, AMessageEndsOnTimeAcrossAWrapOfTheMillisecondCounter)
{
    // 2^32 ms after boot the counter starts again from 0.
    clock.setMilliseconds (4294967296.0 - 1000.0);
    openEditor();
    editor->showMessage ("SIZE - wrapped", 4000);

    EXPECT_TRUE (editor->isMessageShowing());
    clock.advanceMilliseconds (3999);   // the counter is now 2999
    EXPECT_TRUE (editor->isMessageShowing());
    clock.advanceMilliseconds (1);
    EXPECT_FALSE (editor->isMessageShowing());
}

TEST_F (HelpLineTest, TurningHelpLinesOnShowsTheIntroForTwoAndAHalfSeconds)
{
    openEditor();
    editor->toggleHelpLines();
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 1);
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    clock.advanceMilliseconds (2499);
    editor->setHelpLine (hover);
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    clock.advanceMilliseconds (1);
    editor->setHelpLine (hover);
    EXPECT_EQ (strip().getRequested(), hover);

    editor->toggleHelpLines();
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 0);
    EXPECT_EQ (strip().getRequested(), juce::String());
}

TEST_F (HelpLineTest, TheIdleStripKeepsTheIntroLineAndClearsWhatTheMenuLeft)
{
    turnHelpLinesOn();
    openEditor();
    tickHelpLine();
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    // The menu's row help is cleared on the first tick after the menu closes.
    editor->showInlineMenu (*editor, { 100, 100 }, { InlineMenu::Item (1, "One", true, false, "One does this.") }, [] (int) {});
    editor->getInlineMenu().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (strip().getRequested(), "One does this.");
    tickHelpLine();
    EXPECT_EQ (strip().getRequested(), "One does this.");
    editor->getInlineMenu().dismiss();
    tickHelpLine();
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    // A line left over after the switch went off is cleared.
    strip().setText ("left over");
    PluginProcessor::tooltipsEnabled = 0;
    tickHelpLine();
    EXPECT_EQ (strip().getRequested(), juce::String());
}

TEST_F (HelpLineTest, StripClicksAreDebouncedAndOnlyLeftClicksToggle)
{
    struct Click
    {
        double afterMs;
        int clicks;
        bool right;
    };
    struct Case
    {
        const char* name;
        std::vector<Click> clicks;
        int toggles;
    };
    const Case cases[] = {
        { "two clicks 200 ms apart toggle once", { { 0, 1, false }, { 200, 1, false } }, 1 },
        { "a double click toggles once", { { 0, 1, false }, { 300, 2, false } }, 1 },
        { "clicks 300 ms apart toggle twice", { { 0, 1, false }, { 300, 1, false } }, 2 },
        { "a second click count after 800 ms toggles", { { 0, 1, false }, { 900, 2, false } }, 2 },
        { "a right click never toggles", { { 0, 1, true }, { 400, 1, true } }, 0 },
    };

    for (const auto& c : cases)
    {
        PluginProcessor::tooltipsEnabled = 0;
        openEditor();
        clock.advanceMilliseconds (1000);
        for (const auto& click : c.clicks)
        {
            clock.advanceMilliseconds (click.afterMs);
            clickStrip (click.clicks, click.right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        }
        EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), c.toggles % 2) << c.name;
        EXPECT_EQ (strip().getRequested(), c.toggles % 2 == 1 ? q85p::help::introLine : juce::String()) << c.name;
    }
}

TEST_F (HelpLineTest, ClicksAwayFromTheStripOrOverAnOverlayDoNotToggle)
{
    openEditor();
    clock.advanceMilliseconds (1000);
    editor->mouseDown (q85test::mouseEventAt (*editor, { 300.0f, 200.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 0);

    // A click beside the open About window closes it and does nothing more.
    editor->getVersionWindow().isOpen = 1;
    editor->getVersionWindow().setVisible (true);
    clickStrip();
    EXPECT_EQ (editor->getVersionWindow().isOpen, 0);
    EXPECT_FALSE (editor->getVersionWindow().isVisible());
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 0);

    clock.advanceMilliseconds (1000);
    clickStrip();
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 1);
}

TEST_F (HelpLineTest, TheSwitchIsKeptInTheSettingsFileWithItsOtherKeys)
{
    ASSERT_TRUE (q85p::writeGlobalSetting (q85p::settingsKeys::mouseWheel, "0"));
    ASSERT_TRUE (q85p::writeGlobalSetting (q85p::settingsKeys::favourites, "Pads/Warm.Q85Preset"));
    // The editor's browser drops a favourite whose file is gone, so this one is there.
    const auto warm = q85p::getBankRoot().getChildFile ("Pads/Warm.Q85Preset");
    warm.getParentDirectory().createDirectory();
    ASSERT_TRUE (q85p::writePresetFile (warm, {}, nullptr, false));

    openEditor();
    editor->toggleHelpLines();
    EXPECT_EQ (q85p::readTooltipSwitch(), 1);
    editor->toggleHelpLines();
    EXPECT_EQ (q85p::readTooltipSwitch(), 0);

    EXPECT_EQ (q85p::readGlobalSetting (q85p::settingsKeys::mouseWheel, "?"), "0");
    EXPECT_EQ (q85p::readGlobalSetting (q85p::settingsKeys::favourites, "?"), "Pads/Warm.Q85Preset");
}

TEST_F (HelpLineTest, HoveringTheStripOffersToTurnHelpLinesOff)
{
    turnHelpLinesOn();
    openEditor();
    editor->mouseMove (q85test::mouseEventAt (*editor, stripPoint()));
    EXPECT_EQ (strip().getRequested(), q85p::help::helpStrip);

    editor->mouseMove (q85test::mouseEventAt (*editor, { 300.0f, 200.0f }));
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    editor->mouseMove (q85test::mouseEventAt (*editor, stripPoint()));
    editor->mouseExit (q85test::mouseEventAt (*editor, { -5.0f, -5.0f }));
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);

    // Events of children do not count as the editor's own.
    editor->mouseMove (q85test::mouseEventAt (editor->getDriveDial(), stripPoint()));
    EXPECT_EQ (strip().getRequested(), q85p::help::introLine);
}
