// The A/B slots as the editor shows them (its messages, the copy button, the slots-differ dot,
// the modified mark of the preset name) and the two overlays over the blurred editor.

#include "EditorTestSupport.h"
#include "OverlayProbes.h"

#include "shared/ParameterIds.h"
#include "ui/editor/HelpTexts.h"

namespace
{
    const auto aToB = juce::String::fromUTF8 ("A\xe2\x86\x92" "B");
    const auto bToA = juce::String::fromUTF8 ("B\xe2\x86\x92" "A");

    class EditorSlotsTest : public q85test::EditorTest
    {
    protected:
        /** An editor whose processor has never used its slots, on slot A. */
        PluginEditor& openWithBlankSlots()
        {
            processor->abSlots.filled = { false, false };
            processor->abSlots.active = 0;
            return openEditor();
        }

        juce::String message() const { return editor->getTooltipStrip().getRequested(); }
        bool modified() const { return editor->getBankBar()->isModified(); }

        void toggle() { q85test::click (editor->getTopStrip().getABButton()); }
        void copy() { q85test::click (editor->getTopStrip().getCopyButton()); }

        /** The editor painted at 700 wide, where the top strip's units are pixels. */
        juce::Image paintAt700()
        {
            editor->setSize (700, 518);
            return q85test::paintComponent (*editor);
        }

        /** Wholly inside the 4 x 4 dot right of the copy button (597, 12, 50, 24). */
        static constexpr int dotX = 650, dotY = 23;
    };
}

TEST_F (EditorSlotsTest, SwitchingAndCopyingSayWhatTheyDid)
{
    auto& e = openWithBlankSlots();
    e.getBankBar()->setPresetName ("Warm");
    setPlainValue (q85p::ids::drive, 6.0f);

    // B was never used: it starts as a copy of A, and nothing changes.
    toggle();
    EXPECT_EQ (message(), "A/B - B started from A; change something, then compare.");
    EXPECT_EQ (processor->abSlots.activeIndex(), 1);
    EXPECT_EQ (processor->abSlots.slot[0].values, processor->abSlots.slot[1].values);
    EXPECT_EQ (e.getTopStrip().getCopyButton().getButtonText(), bToA);
    EXPECT_FLOAT_EQ (plainValue (q85p::ids::drive), 6.0f);

    setPlainValue (q85p::ids::drive, 9.0f);
    e.getBankBar()->setPresetName ("Warm B");
    toggle();
    EXPECT_EQ (message(), "A/B - now on A: Warm.");
    EXPECT_FLOAT_EQ (plainValue (q85p::ids::drive), 6.0f);
    EXPECT_EQ (e.getBankBar()->getPresetName(), "Warm");
    EXPECT_EQ (e.getBankBrowser()->getLoadedName(), "Warm");
    EXPECT_EQ (e.getTopStrip().getCopyButton().getButtonText(), aToB);

    toggle();
    EXPECT_EQ (message(), "A/B - now on B: Warm B.");
    EXPECT_FLOAT_EQ (plainValue (q85p::ids::drive), 9.0f);

    copy();
    EXPECT_EQ (message(), "A/B - copied B over A; both slots now match.");
    EXPECT_EQ (processor->abSlots.slot[0].values, processor->abSlots.slot[1].values);
    EXPECT_EQ (processor->abSlots.startedFrom[0], "Warm B");

    toggle();
    setPlainValue (q85p::ids::drive, 3.0f);
    copy();
    EXPECT_EQ (message(), "A/B - copied A over B; both slots now match.");
    EXPECT_EQ (processor->abSlots.activeIndex(), 0);

    // The messages hold the strip for four seconds, help lines off or on.
    clock.advanceMilliseconds (3999);
    EXPECT_TRUE (e.isMessageShowing());
    clock.advanceMilliseconds (1);
    EXPECT_FALSE (e.isMessageShowing());

    // Switching to the slot already shown, or to one that is not there, does nothing.
    e.switchToSlot (0);
    e.switchToSlot (2);
    EXPECT_EQ (message(), "A/B - copied A over B; both slots now match.");
    EXPECT_EQ (processor->abSlots.activeIndex(), 0);
}

TEST_F (EditorSlotsTest, TheDotShowsWhileTheTwoSlotsDiffer)
{
    auto& e = openWithBlankSlots();
    const auto dotColour = e.getTheme().colourAt (0.85f).getARGB();

    EXPECT_FALSE (q85test::argbAt (paintAt700(), dotX, dotY) == dotColour);   // B empty

    e.switchToSlot (1);
    EXPECT_FALSE (q85test::argbAt (paintAt700(), dotX, dotY) == dotColour);   // the same values

    setPlainValue (q85p::ids::drive, 11.0f);
    e.switchToSlot (0);
    const auto differ = paintAt700();
    EXPECT_TRUE (q85test::pixelIs (differ, dotX, dotY, dotColour));
    q85test::saveSnapshot (differ, "live", "ab-slots-differ");

    e.copyToOtherSlot();
    EXPECT_FALSE (q85test::argbAt (paintAt700(), dotX, dotY) == dotColour);
}

TEST_F (EditorSlotsTest, TheNameIsMarkedWhileAValueDiffersFromWhatWasLoaded)
{
    auto& e = openWithBlankSlots();
    setPlainValue (q85p::ids::drive, 6.0f);
    e.presetLoaded ("Warm");
    EXPECT_EQ (e.getBankBar()->getPresetName(), "Warm");
    EXPECT_EQ (e.getBankBrowser()->getLoadedName(), "Warm");
    EXPECT_FALSE (modified());
    // The slot and the processor's published baseline take the loaded values.
    EXPECT_EQ (processor->abSlots.baselineFor (0), processor->captureParameterValues());
    EXPECT_EQ (processor->getPublishedBaseline(), processor->captureParameterValues());

    struct Step
    {
        const char* what;
        const char* id;
        float value;
        bool marked;
    };
    const Step steps[] = {
        { "DRIVE moved", q85p::ids::drive, 7.0f, true },
        { "DRIVE back exactly", q85p::ids::drive, 6.0f, false },
        { "FLAVOR moved", q85p::ids::flavor, 2.0f, true },
        { "FLAVOR back", q85p::ids::flavor, 1.0f, false },
        { "BYPASS on", q85p::ids::bypass, 1.0f, false },
        { "MATCH on", q85p::ids::match, 1.0f, false },
        { "InfoDump on", q85p::ids::dumpInfo, 1.0f, false },
    };
    for (const auto& s : steps)
    {
        setPlainValue (s.id, s.value);
        tickHelpLine();
        EXPECT_EQ (modified(), s.marked) << s.what;
    }
    setPlainValue (q85p::ids::bypass, 0.0f);

    // B starts from A: the same baseline. A change on B marks it; back on A, A's own counts.
    e.switchToSlot (1);
    setPlainValue (q85p::ids::drive, 12.0f);
    tickHelpLine();
    EXPECT_TRUE (modified());
    e.switchToSlot (0);
    EXPECT_FALSE (modified());

    // BYPASS switched on before a switch never shows as a change of the other slot.
    setPlainValue (q85p::ids::bypass, 1.0f);
    e.switchToSlot (1);
    setPlainValue (q85p::ids::drive, 6.0f);
    tickHelpLine();
    EXPECT_FALSE (modified());
}

TEST_F (EditorSlotsTest, OverlaysShowOverTheBlurredEditorAndGiveTheControlsBack)
{
    PluginProcessor::tooltipsEnabled = 1;
    auto& e = openEditor();
    const juce::Component* controls[] = { &e.getTopStrip(), &e.getDriveDial(), &e.getFlavorSelector(), &e.getReadoutPanel(),
                                          &e.getUtilityRow(), &e.getTooltipStrip(), e.getBankBar() };
    const auto controlsShown = [&] (bool shown)
    {
        for (const auto* c : controls)
            if (c->isVisible() != shown)
                return false;
        return true;
    };

    // Opened from the menu: the menu goes, the picture shows the settled intro line.
    e.showInlineMenu (e, { 100, 100 }, { InlineMenu::Item (1, "One") }, [] (int) {});
    e.getTooltipStrip().setText ("DRIVE -- halfway through a fade");
    e.showAbout();
    EXPECT_FALSE (e.getInlineMenu().isVisible());
    EXPECT_EQ (e.getTooltipStrip().getShown(), q85p::help::introLine);
    EXPECT_EQ (e.getVersionWindow().isOpen, 1);
    EXPECT_TRUE (e.getVersionWindow().isVisible());
    EXPECT_TRUE (controlsShown (false));
    EXPECT_TRUE (e.isOverlayOpen());

    const auto withAbout = q85test::paintComponent (e);
    q85test::saveSnapshot (withAbout, "live", "about-over-blurred-backdrop");
    // Away from the window: the blurred picture dimmed by 0xff232323 at 20 %, never the plain
    // background colour.
    EXPECT_NE (q85test::argbAt (withAbout, 5, 5), PhosphorTheme::baseArgb);

    // A second overlay over the first hides nothing more; closing the card while About is
    // still open brings nothing back.
    e.showModKeys();
    EXPECT_TRUE (e.getModKeysCard().isVisible());
    e.getModKeysCard().close();
    EXPECT_TRUE (controlsShown (false));

    // A click beside the About window closes it and the controls come back at once.
    e.mouseDown (q85test::mouseEventAt (e, { 20.0f, 20.0f }));
    EXPECT_EQ (e.getVersionWindow().isOpen, 0);
    EXPECT_FALSE (e.getVersionWindow().isVisible());
    EXPECT_TRUE (controlsShown (true));

    // A click inside it hides it before it clears its flag: the 100 ms timer brings them back.
    e.showAbout();
    auto& about = e.getVersionWindow();
    about.mouseDown (q85test::mouseEventAt (about, { 20.0f, 20.0f }));
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (about.isOpen, 0);
    EXPECT_TRUE (controlsShown (false));
    tick (PluginEditor::overlayTimer);
    EXPECT_TRUE (controlsShown (true));

    // The card and its backdrop: a click on the backdrop closes it.
    e.showModKeys();
    EXPECT_TRUE (e.getModKeysCard().backdrop.isVisible());
    EXPECT_TRUE (controlsShown (false));
    const auto withCard = q85test::paintComponent (e);
    q85test::saveSnapshot (withCard, "live", "mod-keys-over-blurred-backdrop");
    e.getModKeysCard().backdrop.onMouseDown();
    EXPECT_FALSE (e.getModKeysCard().isVisible());
    EXPECT_TRUE (controlsShown (true));
    EXPECT_FALSE (e.isOverlayOpen());
}

TEST_F (EditorSlotsTest, TheBackdropIsTheEditorBlurredAndDimmed)
{
    auto& e = openEditor();
    const auto plain = q85test::paintComponent (e);
    e.showModKeys();
    const auto backdrop = q85test::paintComponent (e);

    // Away from any drawing the blur keeps the background colour, and the dimming by
    // 0xff232323 at 20 % lightens it.
    const auto expected = juce::Colour (PhosphorTheme::baseArgb).interpolatedWith (juce::Colour (0xff232323), 0.2f);
    const juce::Colour corner (q85test::argbAt (backdrop, 4, 4));
    EXPECT_NEAR (corner.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (corner.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (corner.getBlue(), expected.getBlue(), 1);

    // The title is still there, softened.
    const juce::Rectangle<int> title { 10, 10, 150, 40 };
    EXPECT_TRUE (q85test::paintedIn (backdrop.getClippedImage (title), backdrop.getClippedImage (title).getBounds(), corner));
    EXPECT_GT (q85test::countDifferingPixels (backdrop.getClippedImage (title), plain.getClippedImage (title)), 0);
}

TEST_F (EditorSlotsTest, ALinkThatCannotOpenSaysSo)
{
    auto& e = openEditor();
    e.getVersionWindow().onLinkFailed();
    EXPECT_EQ (e.getTooltipStrip().getRequested(), "MANUALS - the system could not open the quick guide.");
    EXPECT_TRUE (e.isMessageShowing());
}
