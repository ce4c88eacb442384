#pragma once

// The browser where it lives: over a real editor on a real processor.

#include "BrowserTestBank.h"

#include "support/GuiDisplay.h"
#include "ui/editor/EditorTestSupport.h"

namespace browsertest
{
    class BrowserEditorTest : public q85test::EditorTest
    {
    protected:
        void TearDown() override
        {
            if (editor != nullptr)
            {
                browser().setOpen (false);
                browser().pollThread->waitForThreadToExit (-1);
            }
            window.reset();
            EditorTest::TearDown();
            deliverMessages();
        }

        VTBankBrowser& browser() { return *editor->getBankBrowser(); }

        /** Set by the tests that show the editor in a real window. */
        std::unique_ptr<q85test::DesktopWindow> window;
    };
}
