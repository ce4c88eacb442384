#pragma once

// The bank the loading, stepping and saving tests share: the Default, presets in the root and
// in two folders, a 0-byte file and a read-only one, and a browser whose every sentence is
// kept.

#include "BrowserTestBank.h"

#include <sys/stat.h>

namespace browsertest
{
    class LoadSaveTest : public BrowserTest
    {
    protected:
        void SetUp() override
        {
            BrowserTest::SetUp();
            writePreset (bankFile ("Alpha.Q85Preset"), "First of all. Then more. And a third sentence.", { "warm" });
            ASSERT_TRUE (bankFile ("Zero.Q85Preset").replaceWithData ("", 0));      // not even listed
            ASSERT_TRUE (bankFile ("Broken.Q85Preset").replaceWithText ("not a preset"));
            writePreset (bankFile ("Bass/Round.Q85Preset"), "Round and warm.");
            writePreset (bankFile ("Bass/Sub.Q85Preset"), "A low sub.", { "low", "dark" });
            writePreset (bankFile ("Leads/Locked.Q85Preset"), "Read only.");
            ::chmod (bankFile ("Leads/Locked.Q85Preset").getFullPathName().toRawUTF8(), 0444);
            writePreset (bankFile ("Leads/Saw.Q85Preset"), "Bright saw lead.");
        }

        void TearDown() override
        {
            if (browser != nullptr)
            {
                parent.removeChildComponent (browser.get());
                browser->setOpen (false);
                browser->pollThread->waitForThreadToExit (-1);
            }
            BrowserTest::TearDown();
        }

        /** The browser with its sentences and loads recorded. */
        VTBankBrowser& makeRecordingBrowser()
        {
            auto& b = makeBrowser();
            b.onMessage = [this] (const juce::String& text)
            {
                // Right after a load its description comes this way too: kept apart.
                PresetSnapshot loaded;
                if (noteMayFollow && q85p::loadPresetFile (juce::File (processor->getLoadedPresetPath()), loaded)
                    && loaded.note == text)
                    notes.add (text);
                else
                    messages.add (text);
                noteMayFollow = false;
            };
            b.onPresetLoaded = [this] (const juce::String& name)
            {
                loads.add (name);
                noteMayFollow = true;
            };
            return b;
        }

        /** The recording browser open in a parent as the editor holds it, its first bank pass
            delivered, showing a folder ("" for the bank root). */
        VTBankBrowser& openOn (const char* folder)
        {
            auto& b = makeRecordingBrowser();
            parent.setSize (800, 500);
            parent.addAndMakeVisible (b);
            b.setBounds (40, 40, 720, 368);
            b.setOpen (true);
            b.pollThread->waitForThreadToExit (-1);
            deliverMessages();
            b.showFolder (b.indexOfFolder (folder[0] == 0 ? q85p::getBankRoot() : bankFile (folder)));
            return b;
        }

        /** The sentence a closed browser handed the editor last, or the open one's status. */
        juce::String lastMessage() const
        {
            if (browser != nullptr && browser->isVisible())
                return browser->statusText;
            return messages.isEmpty() ? juce::String() : messages[messages.size() - 1];
        }

        /** What the closed browser says for one step, with the file it loaded. */
        juce::String step (int delta)
        {
            messages.clear();
            browser->stepPreset (delta);
            return loadedFileName() + (messages.isEmpty() ? juce::String() : " | " + messages.joinIntoString (" | "));
        }

        juce::String loadedFileName() const
        {
            return juce::File (processor->getLoadedPresetPath()).getFileNameWithoutExtension();
        }

        float drive() const
        {
            auto* p = processor->valueTreeState.getParameter (q85p::ids::drive);
            return p->convertFrom0to1 (p->getValue());
        }

        void setDrive (float value)
        {
            auto* p = processor->valueTreeState.getParameter (q85p::ids::drive);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        juce::Component parent;
        juce::StringArray messages, notes, loads;
        bool noteMayFollow = false;
    };
}
