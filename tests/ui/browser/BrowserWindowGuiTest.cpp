// The browser over the editor in a real window, with events sent through the window's peer as
// the window server would send them: a preset pressed in "files" and dragged over a folder of
// "cats" marks that folder while it hovers and hands over the preset's path when it drops; the
// keyboard focus comes back from a panel to where it was.

#include "BrowserEditorTest.h"

namespace
{
    using namespace browsertest;

    class BrowserWindowGui : public BrowserEditorTest
    {
    protected:
        /** The editor in a window, the browser opened by a click on the bank bar's name. */
        VTBankBrowser& openInWindow()
        {
            openEditor();
            // The real pointer stays clear of the window: its crossing and motion events would
            // otherwise land between the events sent here and break the click.
            juce::Desktop::setMousePosition ({ 0, 0 });
            q85test::pumpMessagesFor (20);
            window = std::make_unique<q85test::DesktopWindow> (*editor, juce::Rectangle<int> (100, 100, 780, 577));
            EXPECT_TRUE (window->waitUntilShowing());
            auto& bar = *editor->getBankBar();
            mouse (bar, bar.getLocalBounds().getCentre(), {});
            mouse (bar, bar.getLocalBounds().getCentre(), juce::ModifierKeys::leftButtonModifier);
            mouse (bar, bar.getLocalBounds().getCentre(), {});
            EXPECT_TRUE (browser().isVisible());
            return browser();
        }

        /** Sends a mouse event to the window's peer at a point of a component. */
        void mouse (juce::Component& over, juce::Point<int> local, juce::ModifierKeys buttons)
        {
            auto* peer = window->window().getPeer();
            ASSERT_NE (peer, nullptr);
            const auto inPeer = window->window().getLocalPoint (&over, local.toFloat());
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    (juce::int64) (++eventTime));
            q85test::pumpMessagesFor (20);
        }

        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };
}

TEST_F (BrowserWindowGui, APresetDraggedOverAFolderMarksItAndDropsItsPath)
{
    Q85_REQUIRE_DISPLAY();

    writePreset (bankFile ("Pad.Q85Preset"));
    writePreset (bankFile ("Keys.Q85Preset"));
    writePreset (bankFile ("Folder/Inside.Q85Preset"));
    auto& b = openInWindow();

    juce::var dropped;
    int droppedRow = -2;
    const auto deliver = b.cats.onDrop;
    b.cats.onDrop = [&] (const juce::var& description, int row) {
        dropped = description;
        droppedRow = row;
        deliver (description, row);
    };

    const auto padRow = b.rowPaths.indexOf (bankFile ("Pad.Q85Preset").getFullPathName());
    ASSERT_GE (padRow, 0);
    auto* row = rowComponentOf (b.files, padRow);
    ASSERT_NE (row, nullptr);
    const auto rowHeight = b.cats.getRowHeight();
    const juce::Point<int> onFolder (60, 1 + 3 * rowHeight + rowHeight / 2);   // "cats" row 3: Folder

    const auto left = juce::ModifierKeys::leftButtonModifier;
    mouse (*row, { 120, 10 }, {});
    mouse (*row, { 120, 10 }, left);
    for (int step = 1; step <= 6; ++step)
        mouse (*row, { 120 - step * 10, 10 + step }, left);
    mouse (b.cats, onFolder.translated (0, -6), left);
    mouse (b.cats, onFolder, left);
    EXPECT_EQ (b.dropHoverRow, 3);
    q85test::saveSnapshot (q85test::paintComponent (*editor), "browser", "editor-drag-hover");

    mouse (b.cats, onFolder, {});
    EXPECT_EQ (b.dropHoverRow, -1);
    EXPECT_EQ (dropped.toString(), bankFile ("Pad.Q85Preset").getFullPathName());
    EXPECT_EQ (droppedRow, 3);
    // The drop moved the preset into the folder.
    EXPECT_TRUE (bankFile ("Folder/Pad.Q85Preset").existsAsFile());
    EXPECT_FALSE (bankFile ("Pad.Q85Preset").exists());
    EXPECT_EQ (b.statusText, "Moved \"Pad\" to \"Folder\".");

    // The drag image fades out in a window of its own; it must be gone before the display is.
    EXPECT_TRUE (q85test::pumpMessagesWithin (3000, [] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
}

TEST_F (BrowserWindowGui, FocusGoesBackToWhereItWasWhenAPanelCloses)
{
    Q85_REQUIRE_DISPLAY();

    writePreset (bankFile ("Pad.Q85Preset"));
    auto& b = openInWindow();
    q85test::pumpMessagesFor (50);
    EXPECT_TRUE (b.files.hasKeyboardFocus (true));

    // A panel takes the focus from the search box and gives it back when it closes.
    auto& ok = b.warningPanel.okButton;
    for (const auto searchFirst : { true, false })
    {
        SCOPED_TRACE (searchFirst ? "from the search box" : "from a child that went away");
        if (searchFirst)
            b.searchBox.grabKeyboardFocus();
        b.rememberFocusBeforePanel();
        if (! searchFirst)
            b.searchBox.setVisible (false);     // what had the focus is not showing any more
        b.warningPanel.setVisible (true);
        ok.setWantsKeyboardFocus (true);
        ok.grabKeyboardFocus();
        q85test::pumpMessagesFor (20);
        EXPECT_TRUE (ok.hasKeyboardFocus (false));

        b.warningPanel.setVisible (false);
        q85test::pumpMessagesFor (20);
        EXPECT_FALSE (ok.getWantsKeyboardFocus());
        EXPECT_TRUE ((searchFirst ? static_cast<juce::Component&> (b.searchBox) : b.files).hasKeyboardFocus (true));
    }
    b.searchBox.setVisible (true);

    b.setOpen (false);
    EXPECT_FALSE (b.hasKeyboardFocus (true));
}
