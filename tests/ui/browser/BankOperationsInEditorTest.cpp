// The bank operations where they live, over a real editor: the bank bar learns of a deleted or
// renamed loaded preset at once, and the delete question and the menus are painted into
// ui-snapshots/browser/ of the build tree.

#include "BrowserEditorTest.h"

#include "platform/Folders.h"
#include "ui/browser/BankOperationTexts.h"

namespace
{
    using namespace browsertest;

    class BankOperationsInEditor : public BrowserEditorTest
    {
    protected:
        VTBankBrowser& openWithLoaded (const juce::String& relative, const juce::String& name)
        {
            writeSampleBank();
            EXPECT_TRUE (processor->session.loadPreset (bankFile (relative), name).loaded);
            openEditor();
            editor->getBankBar()->setPresetName (name);
            browser().setLoadedName (name);
            browser().setOpen (true);
            runPass (browser());
            return browser();
        }

        juce::MouseEvent rightClickOn (juce::ListBox& list, int row)
        {
            auto* component = rowComponentOf (list, row);
            EXPECT_NE (component, nullptr);
            return q85test::mouseEventAt (*component, { 60.0f, 8.0f }, juce::ModifierKeys::rightButtonModifier);
        }
    };
}

TEST_F (BankOperationsInEditor, DeletingTheLoadedPresetMarksTheBarAtOnce)
{
    auto& b = openWithLoaded ("Leads/Saw.Q85Preset", "Saw");
    EXPECT_FALSE (editor->getBankBar()->isDeleted());
    ASSERT_TRUE (b.selectPath (bankFile ("Leads/Saw.Q85Preset")));

    b.deleteSelected();
    ASSERT_TRUE (b.warningPanel.isVisible());
    q85test::saveSnapshot (q85test::paintComponent (*editor), "browser", "delete-question");

    b.warningPanel.onConfirm();
    EXPECT_TRUE (editor->getBankBar()->isDeleted());       // no wait for the bar's next check
    EXPECT_EQ (b.statusText, q85p::browsertext::deletedToTrash);
    q85test::saveSnapshot (q85test::paintComponent (*editor), "browser", "deleted-loaded-preset");
}

TEST_F (BankOperationsInEditor, RenamingTheLoadedPresetRenamesTheBar)
{
    auto& b = openWithLoaded ("Bass/Round.Q85Preset", "Round");
    ASSERT_TRUE (b.selectPath (bankFile ("Bass/Round.Q85Preset")));
    b.renameSelected();
    ASSERT_TRUE (b.savePanel.isVisible());
    b.savePanel.nameEditor.setText ("Rounder", false);
    b.savePanel.okButton.onClick();
    EXPECT_EQ (editor->getBankBar()->getPresetName(), "Rounder");
    EXPECT_EQ (b.getLoadedName(), "Rounder");
    EXPECT_EQ (processor->getLoadedPresetPath(), bankFile ("Bass/Rounder.Q85Preset").getFullPathName());
}

TEST_F (BankOperationsInEditor, MenusOpenOverTheEditorAndHandTheirChoiceOn)
{
    auto& b = openWithLoaded ("Bass/Round.Q85Preset", "Round");
    auto& menu = editor->getInlineMenu();

    const auto row = b.rowPaths.indexOf (bankFile ("Bass/Round.Q85Preset").getFullPathName());
    ASSERT_GE (row, 0);
    b.listBoxItemClicked (row, rightClickOn (b.files, row));
    ASSERT_TRUE (menu.isVisible());
    q85test::saveSnapshot (q85test::paintComponent (*editor), "browser", "preset-menu");

    // "Tags" opens the tags menu of the same preset where the choice was made.
    menu.lastPickPoint = { 330, 200 };        // where a click on "Tags" would have picked it
    menu.choose (8);
    ASSERT_TRUE (menu.isVisible());
    q85test::saveSnapshot (q85test::paintComponent (*editor), "browser", "tags-menu");
    // Round has no tags of its own: the first row is the bank's most used one.
    menu.choose (100);
    EXPECT_EQ (b.statusText, "\"warm\" added to \"Round\".");

    const auto bassRow = b.indexOfFolder (bankFile ("Bass")) + 2;
    b.catModel.listBoxItemClicked (bassRow, rightClickOn (b.cats, bassRow));
    ASSERT_TRUE (menu.isVisible());
    q85test::saveSnapshot (q85test::paintComponent (*editor), "browser", "folder-menu");
    menu.choose (3);
    ASSERT_TRUE (b.warningPanel.isVisible());
    EXPECT_TRUE (b.warningPanel.message.startsWith ("Move the folder \"Bass\" to the Trash?"));
    b.warningPanel.onCancel();
    EXPECT_TRUE (bankFile ("Bass").isDirectory());
}
