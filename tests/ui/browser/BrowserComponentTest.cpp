// The browser as a component: opening on the loaded preset and closing, the view a new window
// remembers, and the blurred scrim behind a panel.

#include "BrowserTestBank.h"

namespace
{
    using namespace browsertest;

    class BrowserComponent : public BrowserTest
    {
    protected:
        // Sub's favorite state is flipped once the bank has been written; the remembered-view test
        // later counts on exactly two favorites, Sub and Saw.
        void SetUp() override
        {
            BrowserTest::SetUp();
            writeSampleBank();
            juce::String error;
            q85p::toggleFavorite (bankFile ("Bass/Sub.Q85Preset"), error);
        }

        void TearDown() override
        {
            // The browser can already be gone here: the remembered-view test ends by destroying
            // its last one.
            if (browser != nullptr)
            {
                // Close first, then wait without a timeout for the poll thread, so that no pass is
                // still running when the base class tears down what it set up.
                browser->setOpen (false);
                browser->pollThread->waitForThreadToExit (-1);
            }
            BrowserTest::TearDown();
        }
    };
}

TEST_F (BrowserComponent, OpeningSelectsTheLoadedPresetInItsFolderAndClosingEndsSearchAndStatus)
{
    processor->setLoadedPreset (bankFile ("Bass/Round.Q85Preset"), "Round");
    auto& b = makeBrowser (646, 330);
    b.setOpen (true);
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (b.isTimerRunning());
    EXPECT_EQ (b.folderPaths[b.currentFolder], bankFile ("Bass").getFullPathName());
    // Two rows come before the folders in this list, row 0 being Favorites, so folder index 0 is
    // row 2.
    EXPECT_EQ (b.cats.getSelectedRow(), b.currentFolder + 2);
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], bankFile ("Bass/Round.Q85Preset").getFullPathName());
    EXPECT_EQ (b.infoText, "Round and warm.");
    EXPECT_EQ (b.stepListKey, "walk");
    EXPECT_FALSE (b.folderListActive);

    // Leaves a search, a status and a panel behind, so that closing has something of each to
    // clear. The text is set without a change notification, which is why the search is run by
    // hand.
    b.searchBox.setText ("warm", false);
    b.runSearch();
    b.postMessage ("A status.");
    b.savePanel.setVisible (true);
    b.setOpen (false);
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (b.isTimerRunning());
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::folder);
    EXPECT_EQ (b.searchBox.getText(), "");
    // A deadline of 0 means that no status is waiting to expire.
    EXPECT_EQ (b.statusDeadline, 0u);
    EXPECT_FALSE (b.isPanelShowing());
    EXPECT_FALSE (b.scrim.isVisible());

    // A loaded preset that is gone, or a folder: nothing selected.
    for (const auto* loaded : { "Bass/Gone.Q85Preset", "Bass" })
    {
        // "Bass" does exist on disk, but as a folder, so finding something at the loaded path is
        // not enough to select a row.
        processor->setLoadedPreset (bankFile (loaded), "Gone");
        b.setOpen (true);
        EXPECT_EQ (b.files.getSelectedRow(), -1) << loaded;
        b.setOpen (false);
    }
}

TEST_F (BrowserComponent, ANewBrowserOpensInTheViewTheLastOneWasClosedIn)
{
    processor->setLoadedPreset (bankFile ("Leads/Saw.Q85Preset"), "Saw");
    auto& first = makeBrowser();
    first.showFolder (1);
    first.showFavorites();
    // Destroying the browser ends the life of what `first` refers to. The view survives because it
    // is kept in the processor, which outlives both browsers.
    browser.reset();
    EXPECT_TRUE (processor->browserInFavorites);

    auto& second = makeBrowser();
    // Checked before setOpen: the new browser is in the remembered view as soon as it is made.
    EXPECT_EQ (second.listMode, VTBankBrowser::ListMode::favorites);
    EXPECT_EQ (second.cats.getSelectedRow(), 0);
    EXPECT_EQ (second.rowPaths.size(), 2);
    const auto folderBefore = second.currentFolder;
    second.setOpen (true);                  // the Favorites view keeps its folder
    EXPECT_EQ (second.currentFolder, folderBefore);
    // Opening still selects the loaded preset, here by its row among the favorites instead of by
    // switching to its folder.
    EXPECT_EQ (second.rowPaths[second.files.getSelectedRow()], bankFile ("Leads/Saw.Q85Preset").getFullPathName());
    second.setOpen (false);
    // Leaving Favorites before the browser is destroyed must turn the remembered flag back to
    // false.
    second.showFolder (0);
    browser.reset();
    EXPECT_FALSE (processor->browserInFavorites);
}

TEST_F (BrowserComponent, APanelStandsOnAQuarterSizeBlurOfTheBrowserWithoutThePanels)
{
    auto& b = makeBrowser (720, 368);
    b.setVisible (true);

    // Something bright red on the panel: the snapshot must not hold it.
    struct Red : juce::Component { void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffff0000)); } } red;
    // The red child fills the panel and is added before the panel shows, because the snapshot is
    // there as soon as the panel is visible.
    b.savePanel.addAndMakeVisible (red);
    red.setBounds (b.savePanel.getLocalBounds());

    b.savePanel.setVisible (true);
    ASSERT_TRUE (b.scrim.isVisible());
    // A quarter of each side: 720 / 4 = 180 and 368 / 4 = 92.
    EXPECT_EQ (b.scrim.snapshot.getBounds(), juce::Rectangle<int> (180, 92));
    EXPECT_EQ (b.scrim.getBounds(), b.getLocalBounds());
    EXPECT_EQ (b.scrim.panelArea, b.savePanel.getBounds());
    // A higher child index is nearer the front, so a difference of one puts the scrim directly
    // behind the panel with nothing in between.
    EXPECT_EQ (b.getIndexOfChildComponent (&b.scrim) + 1, b.getIndexOfChildComponent (&b.savePanel));
    // The limits are loose because a blur mixes neighbouring colours: a pixel that is only mostly
    // red still counts, not just pure 255, 0, 0.
    int reddish = 0;
    for (int y = 0; y < b.scrim.snapshot.getHeight(); ++y)
        for (int x = 0; x < b.scrim.snapshot.getWidth(); ++x)
        {
            const auto c = b.scrim.snapshot.getPixelAt (x, y);
            reddish += c.getRed() > 180 && c.getGreen() < 90 ? 1 : 0;
        }
    EXPECT_EQ (reddish, 0);
    q85test::saveSnapshot (b.scrim.snapshot.rescaled (720, 368), "browser", "scrim-snapshot");

    // A resize with the panel still up must renew the snapshot: 360 / 4 = 90 and 184 / 4 = 46.
    b.setSize (360, 184);
    EXPECT_EQ (b.scrim.snapshot.getBounds(), juce::Rectangle<int> (90, 46));

    // The warning panel over the save panel: the scrim moves behind it.
    b.warningPanel.setVisible (true);
    b.warningPanel.toFront (false);
    EXPECT_EQ (b.getIndexOfChildComponent (&b.scrim) + 1, b.getIndexOfChildComponent (&b.warningPanel));
    EXPECT_EQ (b.scrim.panelArea, b.warningPanel.getBounds());

    // The save panel is still up underneath, so the scrim stays. It hides and lets go of its image
    // when the last panel closes.
    b.warningPanel.setVisible (false);
    EXPECT_TRUE (b.scrim.isVisible());
    b.hideSavePanel();
    EXPECT_FALSE (b.scrim.isVisible());
    EXPECT_TRUE (b.scrim.snapshot.isNull());
    // The red child belongs to this test's stack while the panel lives on, so it is detached
    // before it goes out of scope.
    b.savePanel.removeChildComponent (&red);
}
