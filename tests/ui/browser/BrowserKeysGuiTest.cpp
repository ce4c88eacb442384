// The browser's keys in a real window, where they reach the focused child first and bubble
// up: Ctrl+S stays the search box's, from the list it opens SAVE, and Tab walks the panel.

#include "LoadSaveBank.h"

#include "support/GuiDisplay.h"

namespace
{
    using namespace browsertest;

    class BrowserKeysGui : public LoadSaveTest
    {
    protected:
        void TearDown() override
        {
            window.reset();
            LoadSaveTest::TearDown();
        }

        bool key (const juce::KeyPress& press)
        {
            auto* peer = window->window().getPeer();
            return peer != nullptr && peer->handleKeyPress (press);
        }

        std::unique_ptr<q85test::DesktopWindow> window;
    };
}

TEST_F (BrowserKeysGui, CtrlSStaysInTheSearchBoxAndTabWalksTheOpenPanel)
{
    Q85_REQUIRE_DISPLAY();
    auto& b = makeRecordingBrowser();
    window = std::make_unique<q85test::DesktopWindow> (b, juce::Rectangle<int> (100, 100, 720, 368));
    ASSERT_TRUE (window->waitUntilShowing());
    b.setOpen (true);
    b.pollThread->waitForThreadToExit (-1);
    deliverMessages();
    b.loadRow (0, false);

    const juce::KeyPress ctrlS ('s', juce::ModifierKeys::ctrlModifier, 's');
    b.searchBox.grabKeyboardFocus();
    q85test::pumpMessagesFor (20);
    ASSERT_TRUE (b.searchBox.hasKeyboardFocus (true));
    key (ctrlS);
    EXPECT_FALSE (b.isPanelShowing());

    b.files.grabKeyboardFocus();
    q85test::pumpMessagesFor (20);
    EXPECT_TRUE (key (ctrlS));
    ASSERT_TRUE (b.savePanel.isVisible());
    q85test::pumpMessagesFor (20);
    EXPECT_TRUE (b.savePanel.descriptionEditor.hasKeyboardFocus (true)) << "SAVE starts in the description";

    // Name is fixed for SAVE: description, tags, OK, CANCEL, and round again.
    for (auto* next : std::initializer_list<juce::Component*> { &b.savePanel.tagsEditor, &b.savePanel.okButton,
                                                                &b.savePanel.cancelButton, &b.savePanel.descriptionEditor })
    {
        EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::tabKey)));
        q85test::pumpMessagesFor (10);
        EXPECT_TRUE (next->hasKeyboardFocus (true)) << next->getName();
    }

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (b.savePanel.isVisible());
}
