// The browser opened over the editor from the bank bar, painted headless in each view, with an
// empty bank and with a panel up, into ui-snapshots/browser/ of the build tree.

#include "BrowserEditorTest.h"

namespace
{
    using namespace browsertest;

    class BrowserInEditor : public BrowserEditorTest
    {
    protected:
        /** Opens the browser as a click on the bank bar's name does. */
        VTBankBrowser& openFromTheBar()
        {
            auto& bar = *editor->getBankBar();
            bar.mouseDown (q85test::mouseEventAt (bar, bar.getLocalBounds().getCentre().toFloat()));
            EXPECT_TRUE (browser().isVisible());
            runPass (browser());
            return browser();
        }

        /** Paints the editor, saves it, and checks that the browser covers its place. */
        juce::Image paintAndSave (const juce::String& name)
        {
            const auto image = q85test::paintComponent (*editor);
            q85test::saveSnapshot (image, "browser", "editor-" + name);

            const auto& palette = editor->getPalette();
            const auto inEditor = [this] (juce::Point<int> local) {
                return editor->getLocalPoint (&browser(), local);
            };
            if (browser().isPanelShowing())
                return image;     // the scrim dims the browser behind the panel
            const auto margin = inEditor ({ 4, 200 });
            EXPECT_TRUE (q85test::pixelIs (image, margin.x, margin.y, palette[4].getARGB())) << name;
            const auto infoBox = browser().infoBoxBounds();
            const auto box = inEditor ({ infoBox.getRight() - 8, infoBox.getBottom() - 2 });
            EXPECT_TRUE (q85test::pixelIs (image, box.x, box.y, palette[8].getARGB())) << name;
            return image;
        }
    };
}

TEST_F (BrowserInEditor, EachViewOverTheEditor)
{
    writeSampleBank();
    processor->setLoadedPreset (bankFile ("Bass/Round.Q85Preset"), "Round");

    openEditor();
    const auto closed = q85test::paintComponent (*editor);
    auto& b = openFromTheBar();
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (27, 38, 646, 330));
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], bankFile ("Bass/Round.Q85Preset").getFullPathName());
    const auto folderView = paintAndSave ("folder-view");
    EXPECT_GT (q85test::countDifferingPixels (folderView, closed), 100000);

    b.catModel.listBoxItemClicked (0, q85test::mouseEventAt (b.cats, { 20.0f, 10.0f }));
    b.files.selectRow (0);
    b.showRowInfo (0);
    paintAndSave ("favorites-view");

    b.searchBox.setText ("warm", false);
    b.runSearch();
    paintAndSave ("search-view");

    b.dropHoverRow = 3;
    b.postMessage ("Moved \"Sub\" to \"Leads\".");
    paintAndSave ("status-and-drop-hover");
    b.dropHoverRow = -1;

    b.savePanel.setVisible (true);
    paintAndSave ("panel-up");
    b.hideSavePanel();

    // Closing from the bar again leaves the editor as it was.
    editor->getBankBar()->mouseDown (q85test::mouseEventAt (*editor->getBankBar(), { 140.0f, 9.0f }));
    EXPECT_FALSE (b.isVisible());
    EXPECT_TRUE (q85test::imagesEqual (q85test::paintComponent (*editor), closed));
}

TEST_F (BrowserInEditor, AnEmptyBankOverTheEditor)
{
    ASSERT_TRUE (q85p::getDefaultPresetFile().deleteFile());
    openEditor();
    auto& b = openFromTheBar();
    EXPECT_EQ (b.folderPaths.size(), 1);
    EXPECT_TRUE (b.rowPaths.isEmpty());
    EXPECT_FALSE (b.bankHasContent);
    EXPECT_EQ (b.lastBankFingerprint, 0);
    ASSERT_NE (b.bankIndex, nullptr);
    EXPECT_TRUE (b.bankIndex->entries.empty());
    EXPECT_EQ (b.findEditor(), editor.get());
    paintAndSave ("empty-bank");
}
