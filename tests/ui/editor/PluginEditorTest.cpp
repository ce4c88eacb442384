// The editor on a real processor: its layout at several widths, the width it opens with, the
// arrow keys, the Shift-drag link to TRIM, the display intensity and the pending message.

#include "EditorTestSupport.h"

#include "presets/BankFolder.h"
#include "shared/NumberText.h"
#include "shared/ParameterIds.h"
#include "ui/editor/HelpTexts.h"

#include <cmath>

namespace
{
    class PluginEditorTest : public q85test::EditorTest {};

    // getBounds leaves out a component's own transform, so it is applied here to get the area
    // covered in editor pixels. The card's backdrop, for one, spans 780 units but at a width of
    // 410 covers 410 pixels.
    juce::Rectangle<float> boundsInEditor (const juce::Component& child)
    {
        return child.getBounds().toFloat().transformedBy (child.getTransform());
    }

    void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const juce::String& what)
    {
        // A hundredth of a pixel allows for float error but not for edges rounded to whole pixels:
        // at 410 wide the top strip is 46.857 high, not 47.
        constexpr float tolerance = 0.01f;
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
    }
}

TEST_F (PluginEditorTest, LaysOutItsChildrenInDesignUnitsScaledToTheWidth)
{
    auto& e = openEditor();

    for (const int width : { 410, 780, 1560 })
    {
        const int height = (int) std::nearbyint (width * 577.0 / 780.0);
        e.setSize (width, height);

        // The main children are laid out on a base of 700 units across, the card's backdrop
        // further down on one of 780, so the two scales differ at each width: at 780 this one is
        // about 1.114 and the other is 1.
        const float s = (float) width / 700.0f;
        const auto units = [s] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h) * s; };
        const juce::String at = " at " + juce::String (width);

        expectNear (boundsInEditor (e.getTopStrip()), units (0, 0, 700, 80), "top strip" + at);
        expectNear (boundsInEditor (e.getDriveDial()), units (16, 80, 434, 300), "drive dial" + at);
        expectNear (boundsInEditor (e.getFlavorSelector()), units (16, 380, 434, 55), "flavor selector" + at);
        expectNear (boundsInEditor (e.getReadoutPanel()), units (450, 80, 234, 370), "readout panel" + at);
        expectNear (boundsInEditor (e.getUtilityRow()), units (16, 452, 668, 24), "utility row" + at);
        expectNear (boundsInEditor (e.getTooltipStrip()), units (0, 476, 700, 42), "help strip" + at);
        expectNear (boundsInEditor (e.getVersionWindow()), units (105, 131, 490, 255), "About window" + at);
        expectNear (boundsInEditor (*e.getBankBar()), units (236, 15, 280, 19), "bank bar" + at);
        expectNear (boundsInEditor (*e.getBankBrowser()), units (27, 38, 646, 330), "browser" + at);

        const float menuScale = (float) width / 780.0f;
        EXPECT_FLOAT_EQ (e.getUiScale(), menuScale) << at;
        expectNear (boundsInEditor (e.getModKeysCard().backdrop), juce::Rectangle<float> (0, 0, 780, 577) * menuScale, "card backdrop" + at);

        // Every layout leaves the width in the state, for the host session.
        EXPECT_EQ ((int) processor->valueTreeState.state.getProperty (q85p::ids::windowWidth), width) << at;
    }
}

TEST_F (PluginEditorTest, ChildrenAreBuiltInOrderAndTheOverlaysHidden)
{
    auto& e = openEditor();
    const juce::Component* visibleInOrder[] = { &e.getTopStrip(), &e.getDriveDial(), &e.getFlavorSelector(),
                                                &e.getReadoutPanel(), &e.getUtilityRow(), &e.getTooltipStrip() };
    for (size_t i = 1; i < std::size (visibleInOrder); ++i)
        EXPECT_LT (e.getIndexOfChildComponent (visibleInOrder[i - 1]), e.getIndexOfChildComponent (visibleInOrder[i]));
    for (const auto* child : visibleInOrder)
        EXPECT_TRUE (child->isVisible());

    EXPECT_TRUE (e.getBankBar()->isVisible());
    EXPECT_FALSE (e.getBankBrowser()->isVisible());
    EXPECT_FALSE (e.getVersionWindow().isVisible());
    EXPECT_FALSE (e.getModKeysCard().isVisible());
    EXPECT_FALSE (e.getModKeysCard().backdrop.isVisible());
    EXPECT_FALSE (e.getInlineMenu().isVisible());
    // Both start as true so that the false values checked below must have been written by the
    // call.
    bool clicks = true, childClicks = true;
    e.getTooltipStrip().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    EXPECT_TRUE (e.isResizable());
    EXPECT_TRUE (e.getWantsKeyboardFocus());
    ASSERT_NE (e.getConstrainer(), nullptr);
    EXPECT_DOUBLE_EQ (e.getConstrainer()->getFixedAspectRatio(), 780.0 / 577.0);
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 410);
    EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 2308);
}

TEST_F (PluginEditorTest, OpensAtTheStoredWidthWithinTheLimits)
{
    struct Case
    {
        const char* name;
        juce::var stateWidth;         // the state property, void for none
        juce::String extraWidth;      // the session value, empty for none
        int defaultWidth;             // written into the Default preset, 0 for none
        int expectedWidth;
    };
    const Case cases[] = {
        { "nothing stored: 780", {}, {}, 0, 780 },
        { "the state's width first", 1000, "1200", 900, 1000 },
        { "then the session value", {}, "1200", 900, 1200 },
        { "then the Default preset's", {}, {}, 900, 900 },
        { "a session value that is no number is passed over", {}, "wide", 0, 780 },
        { "300 opens at the least width", 300, {}, 0, 410 },
        { "5000 opens at the largest", 5000, {}, 0, 3120 },
    };

    for (const auto& c : cases)
    {
        // The old editor works on the old processor, so it goes first; the other order would leave
        // it holding a destroyed object.
        editor.reset();
        processor = std::make_unique<PluginProcessor>();
        if (! c.stateWidth.isVoid())
            processor->valueTreeState.state.setProperty (q85p::ids::windowWidth, c.stateWidth, nullptr);
        if (c.extraWidth.isNotEmpty())
            processor->setExtraValue (c.extraWidth, q85p::ids::windowWidth, q85p::ids::extraTag);
        // The Default preset is a file and outlasts a case. Without the deletion the 900 stored by
        // the fourth case would still be there for the fifth, which expects 780.
        if (c.defaultWidth > 0)
            ASSERT_TRUE (q85p::storeDefaultWindowWidth (c.defaultWidth)) << c.name;
        else
            q85p::getDefaultPresetFile().deleteFile();

        auto& e = openEditor();
        EXPECT_EQ (e.getWidth(), c.expectedWidth) << c.name;
        EXPECT_EQ (e.getHeight(), (int) std::nearbyint (c.expectedWidth * 577.0 / 780.0)) << c.name;
        // What goes back into the state is the width in use and not the one asked for, so a stored
        // 300 becomes 410.
        EXPECT_EQ ((int) processor->valueTreeState.state.getProperty (q85p::ids::windowWidth), c.expectedWidth) << c.name;
    }
}

TEST_F (PluginEditorTest, EachArrowKeyIsOneGestureOnItsParameter)
{
    using K = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    struct Case
    {
        const char* name;
        const char* id;
        float start;
        juce::KeyPress key;
        float expected;
    };
    // The flavor is a ring of three, where a step below 0 gives 2 and a step above 2 gives 0. The
    // drive stops at its ends instead: 17.95 + 1 gives 18 and 0.05 - 0.1 gives 0.
    const Case cases[] = {
        { "Left on VINTAGE gives SHARP", q85p::ids::flavor, 0.0f, K (K::leftKey), 2.0f },
        { "Left on MODERN gives VINTAGE", q85p::ids::flavor, 1.0f, K (K::leftKey), 0.0f },
        { "Right on VINTAGE gives MODERN", q85p::ids::flavor, 0.0f, K (K::rightKey), 1.0f },
        { "Right on SHARP gives VINTAGE", q85p::ids::flavor, 2.0f, K (K::rightKey), 0.0f },
        { "Up adds 1 dB", q85p::ids::drive, 5.0f, K (K::upKey), 6.0f },
        { "Down takes 1 dB", q85p::ids::drive, 5.0f, K (K::downKey), 4.0f },
        { "Shift+Up adds 0.1 dB", q85p::ids::drive, 5.0f, K (K::upKey, shift, 0), 5.1f },
        { "Up at 17.95 dB gives 18", q85p::ids::drive, 17.95f, K (K::upKey), 18.0f },
        { "Shift+Down at 0.05 dB gives 0", q85p::ids::drive, 0.05f, K (K::downKey, shift, 0), 0.0f },
        { "Down at 0 stays at 0", q85p::ids::drive, 0.0f, K (K::downKey), 0.0f },
    };

    auto& e = openEditor();
    q85test::GestureLog log (*processor);
    for (const auto& c : cases)
    {
        setPlainValue (c.id, c.start);
        log.events.clear();

        EXPECT_TRUE (e.keyPressed (c.key)) << c.name;
        EXPECT_NEAR (plainValue (c.id), c.expected, 1.0e-4f) << c.name;
        const auto id = juce::String (c.id);
        // The whole list is compared, so a press that changes nothing, such as Down at 0, must
        // still send its set between begin and end.
        EXPECT_EQ (log.events, juce::StringArray ("begin " + id, "set " + id, "end " + id)) << c.name;
    }

    log.events.clear();
    // A key the editor has no use for is reported as not handled, which lets JUCE offer it to the
    // parent components, and it opens no gesture.
    EXPECT_FALSE (e.keyPressed (K ('a')));
    EXPECT_FALSE (e.keyPressed (K (K::homeKey)));
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (PluginEditorTest, AShiftDragOnDriveMovesTrimInOneGestureHeldToItsRange)
{
    auto& e = openEditor();
    q85test::GestureLog log (*processor);
    const auto& smoother = processor->signalPath.getGainSmoother();

    struct Case
    {
        float trimAtStart, driveChange, expected;
    };
    // TRIM runs from 0 to 30 and ends at its start value plus the drive change, held to that
    // range: 10 + 2.5 = 12.5, 3 - 10 = -7 gives 0, and 25 + 9 = 34 gives 30.
    const Case cases[] = { { 10.0f, 2.5f, 12.5f }, { 3.0f, -10.0f, 0.0f }, { 25.0f, 9.0f, 30.0f } };

    for (const auto& c : cases)
    {
        setPlainValue (q85p::ids::trim, c.trimAtStart);
        log.events.clear();

        e.getDriveDial().onShiftDragStart();
        EXPECT_TRUE (smoother.hasLinkRequest());
        EXPECT_TRUE (e.getReadoutPanel().getTrimKnob().dragging);
        // Each call passes the change since the drag began, not since the last call. Were the two
        // added up, the first case would end at 10 + 1.25 + 2.5 = 13.75 and not at 12.5.
        e.getDriveDial().onShiftDragDelta (c.driveChange / 2);
        e.getDriveDial().onShiftDragDelta (c.driveChange);
        e.getDriveDial().onShiftDragEnd();

        EXPECT_NEAR (plainValue (q85p::ids::trim), c.expected, 1.0e-4f);
        EXPECT_FALSE (smoother.hasLinkRequest());
        EXPECT_FALSE (e.getReadoutPanel().getTrimKnob().dragging);
        const juce::String trim (q85p::ids::trim);
        EXPECT_EQ (log.events.strings.getFirst(), "begin " + trim);
        EXPECT_EQ (log.events.strings.getLast(), "end " + trim);
        // The count varies with the clamping. In the second case both calls give 0, so there is
        // one set and three events; in the third, 29.5 and then 30 make two sets and four events.
        EXPECT_GE (log.events.size(), 3);   // an unchanged value is not sent again
    }
}

TEST_F (PluginEditorTest, ClosingDuringAShiftDragEndsTheTrimGestureAndReleasesTheLink)
{
    auto& e = openEditor();
    q85test::GestureLog log (*processor);
    e.getDriveDial().onShiftDragStart();
    e.getDriveDial().onShiftDragDelta (4.0f);
    ASSERT_TRUE (processor->signalPath.getGainSmoother().hasLinkRequest());

    // No end call comes from the dial here, so the editor's own destruction must close the
    // gesture; a host would otherwise be left with a begin that has no end. The reference e is not
    // valid after this line.
    editor.reset();

    const juce::String trim (q85p::ids::trim);
    EXPECT_EQ (log.events, juce::StringArray ("begin " + trim, "set " + trim, "end " + trim));
    EXPECT_FALSE (processor->signalPath.getGainSmoother().hasLinkRequest());
}

TEST_F (PluginEditorTest, TakesTheStoredIntensityAndStoresChangesAsASessionValue)
{
    struct Case
    {
        const char* name;
        juce::var stored;   // void for none
        float expected;
    };
    // A value outside 0 to 100 is not pulled to the nearest limit but dropped for the default, so
    // 150 gives 55 and not 100.
    const Case cases[] = {
        { "none: 55", {}, 55.0f },
        { "a number", 42.5, 42.5f },
        { "a number text", "12", 12.0f },
        { "0 is dark but allowed", 0.0, 0.0f },
        { "above 100: 55", 150.0, 55.0f },
        { "below 0: 55", -3.0, 55.0f },
        { "no number: 55", "bright", 55.0f },
    };

    for (const auto& c : cases)
    {
        editor.reset();
        processor = std::make_unique<PluginProcessor>();
        if (! c.stored.isVoid())
            processor->setExtraValue (c.stored, q85p::ids::intensity, q85p::ids::extraTag);

        auto& e = openEditor();
        EXPECT_FLOAT_EQ (e.getUtilityRow().getIntensity(), c.expected) << c.name;
        // The scale is linear and reaches a brightness of 0.2475 at 100, so the default of 55
        // gives about 0.136.
        EXPECT_FLOAT_EQ (e.getTheme().getBrightness(), c.expected / 100.0f * 0.2475f) << c.name;
        // Opening reads the value and must leave the session unmarked, even where the default
        // takes the place of a bad value.
        EXPECT_FALSE (processor->hostStateDirty) << c.name;
    }

    auto& e = openEditor();
    e.getUtilityRow().onIntensityChange (80.0f);
    EXPECT_FLOAT_EQ (e.getTheme().getBrightness(), 0.8f * 0.2475f);
    EXPECT_DOUBLE_EQ (q85p::readNumberText (processor->getExtraValue (q85p::ids::intensity)), 80.0);
    EXPECT_TRUE (processor->hostStateDirty);
    // A new intensity goes from the theme into the editor's own palette and on to the shared one,
    // so both are compared.
    EXPECT_TRUE (e.getPalette() == Palette::fromTheme (e.getTheme()));
    EXPECT_TRUE (q85p::sharedPalette() == e.getPalette());

    // Stored intensity applied again with a change to report: the host state is marked.
    processor->hostStateDirty = false;
    processor->setExtraValue (30.0, q85p::ids::intensity, q85p::ids::extraTag);
    e.applyStoredIntensity (true);
    EXPECT_FLOAT_EQ (e.getUtilityRow().getIntensity(), 30.0f);
    EXPECT_TRUE (processor->hostStateDirty);
    processor->hostStateDirty = false;
    // The value is still 30, so the second call finds no difference and leaves the flag alone even
    // though it is told to report.
    e.applyStoredIntensity (true);
    EXPECT_FALSE (processor->hostStateDirty);
}

TEST_F (PluginEditorTest, TwoEditorsEachPaintTheirOwnPalette)
{
    auto& first = openEditor();
    processor->setExtraValue (0.0, q85p::ids::intensity, q85p::ids::extraTag);
    first.applyStoredIntensity (false);

    PluginProcessor otherProcessor;
    otherProcessor.setExtraValue (100.0, q85p::ids::intensity, q85p::ids::extraTag);
    PluginEditor second (otherProcessor);

    // The menu paints its outline in palette entry 69, which follows the brightness.
    for (auto* e : { &first, &second })
        e->showInlineMenu (*e, { 100, 100 }, { InlineMenu::Item (1, "One"), InlineMenu::Item (2, "Two") }, [] (int) {});
    ASSERT_NE (first.getPalette()[69], second.getPalette()[69]);

    const auto outlineOf = [] (PluginEditor& e)
    {
        const auto menu = e.getInlineMenu().getBounds();
        // The pixel halfway down the menu's left edge lies on its outline, clear of the corners.
        // Menu bounds are in menu units, which match pixels at a window width of 780, where the
        // scale is 1.
        return q85test::argbAt (q85test::paintComponent (e), menu.getX(), menu.getCentreY());
    };
    EXPECT_EQ (outlineOf (first), first.getPalette()[69].getARGB());
    EXPECT_EQ (outlineOf (second), second.getPalette()[69].getARGB());
    // The first editor is painted once more after the second, to show that the palette the second
    // put into the shared one does not carry over.
    EXPECT_EQ (outlineOf (first), first.getPalette()[69].getARGB());
}

TEST_F (PluginEditorTest, ThePendingMessageHoldsTheHelpLineForEightSeconds)
{
    const juce::String sentence = "SIZE - the Default preset could not be written.";
    {
        // The message is written under the processor's lock and before the editor opens, since
        // opening is what takes it and shows it.
        const juce::ScopedLock lock (processor->processorLock);
        processor->pendingMessage = sentence;
    }
    auto& e = openEditor();
    EXPECT_EQ (e.getTooltipStrip().getShown(), sentence);
    EXPECT_TRUE (processor->session.takePendingMessage().isEmpty());   // taken once

    // The two steps add up to 8000 ms and meet the limit exactly: the message still holds at 7999
    // and is gone at 8000.
    clock.advanceMilliseconds (7999);
    tickHelpLine();
    EXPECT_TRUE (e.isMessageShowing());
    EXPECT_EQ (e.getTooltipStrip().getRequested(), sentence);

    clock.advanceMilliseconds (1);
    tickHelpLine();
    EXPECT_FALSE (e.isMessageShowing());
    EXPECT_EQ (e.getTooltipStrip().getRequested(), juce::String());   // help lines are off
}

TEST_F (PluginEditorTest, TheBarAndBrowserShowTheCurrentSlotsName)
{
    processor->abSlots.startedFrom[0] = "Warm Bus";
    auto& e = openEditor();
    EXPECT_EQ (e.getBankBar()->getPresetName(), "Warm Bus");
    EXPECT_EQ (e.getBankBrowser()->getLoadedName(), "Warm Bus");

    // The shown name goes back into the current slot when the editor closes.
    e.getBankBar()->setPresetName ("Renamed");
    // The bar alone was renamed, so the check below shows that the name written to the slot comes
    // from the bar and not from the browser.
    editor.reset();
    EXPECT_EQ (processor->abSlots.startedFrom[0], "Renamed");
}

TEST_F (PluginEditorTest, TheBrowsersCallbacksReachTheBarAndTheHelpLine)
{
    auto& e = openEditor();
    auto& browser = *e.getBankBrowser();

    browser.onLoadedNameChanged ("Other Name");
    EXPECT_EQ (e.getBankBar()->getPresetName(), "Other Name");
    EXPECT_EQ (browser.getLoadedName(), "Other Name");

    browser.onMessage ("\"Pad\" was saved.");
    EXPECT_EQ (e.getTooltipStrip().getRequested(), "\"Pad\" was saved.");
    // A browser message lasts 4 seconds, half as long as the pending one. No tick is needed before
    // these checks, as isMessageShowing goes by the clock.
    clock.advanceMilliseconds (3999);
    EXPECT_TRUE (e.isMessageShowing());
    clock.advanceMilliseconds (1);
    EXPECT_FALSE (e.isMessageShowing());

    e.getBankBar()->onNameClicked();
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (e.isOverlayOpen());
    e.getBankBar()->onNameClicked();
    EXPECT_FALSE (browser.isVisible());

    const juce::String shortText = "fits";
    EXPECT_TRUE (browser.fitsHelpLine (shortText));
    EXPECT_FALSE (browser.fitsHelpLine (juce::String::repeatedString ("W", 200)));
    EXPECT_TRUE (browser.fitsHelpLine (q85p::help::introLine));
}

TEST_F (PluginEditorTest, MenusOpenScaledWithTheWindowAndStopAboveTheHelpLine)
{
    auto& e = openEditor();
    auto& menu = e.getInlineMenu();
    const InlineMenu::Page items { InlineMenu::Item (1, "One"), InlineMenu::Item (2, "Two") };

    for (const int width : { 410, 780, 1560 })
    {
        e.setSize (width, (int) std::nearbyint (width * 577.0 / 780.0));
        const float s = (float) width / 780.0f;
        const juce::String at = " at " + juce::String (width);

        // A point of a child: converted through the child's transform into menu units.
        e.showInlineMenu (e.getTopStrip(), { 100, 36 }, items, [] (int) {});
        // 100 x 780 / 700 is 111.4 and 36 x 780 / 700 is 40.1, so the position in whole menu units
        // is the same at each of the three widths; the window's scale is left to the transform.
        EXPECT_EQ (menu.getPosition(), juce::Point<int> (111, 40)) << at;
        EXPECT_EQ (menu.getTransform(), juce::AffineTransform::scale (s)) << at;
        EXPECT_EQ (menu.backdrop.getTransform(), juce::AffineTransform::scale (s)) << at;

        // The backdrop ends at the top of the help line; an anchor below it is moved up to it.
        const int visible = (int) std::floor (476.0f * (float) width / 700.0f / s);
        EXPECT_EQ (menu.backdrop.getBounds(), juce::Rectangle<int> (0, 0, 780, visible)) << at;
        // This anchor is 2 pixels above the window's bottom edge; at 780 wide that is 575, well
        // below the limit of 530.
        e.showInlineMenu (e, { 20, e.getHeight() - 2 }, items, [] (int) {});
        EXPECT_EQ (menu.getBottom(), visible) << at;   // opened above the moved anchor
        EXPECT_LE (menu.getBottom() * s, e.getTooltipStrip().getBoundsInParent().getY() + 1) << at;
        menu.dismiss();
    }
}
