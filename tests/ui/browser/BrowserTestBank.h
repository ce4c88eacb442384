#pragma once

// The browser's tests share a few tools: presets written into the test process's own bank (or
// any folder) as the browser's saves write them, exact write times, a processor with its
// browser, and one bank pass run to its end with its result delivered.

#include "support/MessagePump.h"
#include "support/UiTest.h"

#include "presets/BankFolder.h"
#include "presets/Favorites.h"
#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"
#include "ui/browser/VTBankBrowser.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace browsertest
{
    /** A preset in memory with this note and these tags. */
    inline PresetSnapshot snapshotWith (const juce::String& note, const juce::StringArray& tags = {})
    {
        PresetSnapshot snapshot;
        snapshot.note = note;
        snapshot.tags = tags;
        snapshot.values = { { q85p::ids::drive, 6.0f } };
        return snapshot;
    }

    /** Writes a preset file (its folder made first), as a save of the browser writes one. */
    inline juce::File writePreset (const juce::File& file, const juce::String& note = {}, const juce::StringArray& tags = {})
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (q85p::writePresetFile (file, snapshotWith (note, tags), nullptr, false)) << file.getFullPathName();
        return file;
    }

    /** A file in the bank below its root. */
    inline juce::File bankFile (const juce::String& relativePath)
    {
        return q85p::getBankRoot().getChildFile (relativePath);
    }

    /** A small bank worth looking at: presets in the root and in nested folders, with notes
        and tags, the one in Leads starred. */
    inline void writeSampleBank()
    {
        writePreset (bankFile ("Warm Pad.Q85Preset"), "Soft and wide.", { "warm", "pads" });
        writePreset (bankFile ("Bass/Sub.Q85Preset"), "A low sub.", { "low" });
        writePreset (bankFile ("Bass/Round.Q85Preset"), "Round and warm.");
        writePreset (bankFile ("Bass/Deep/Drone.Q85Preset"), "A drone that never ends.");
        writePreset (bankFile ("Leads/Saw.Q85Preset"), "Bright saw lead.", { "bright", "warm" });
        juce::String error;
        q85p::toggleFavorite (bankFile ("Leads/Saw.Q85Preset"), error);
    }

    /** Sets the file's write time to a number of milliseconds since 1970, exactly. */
    inline void setWriteTimeMs (const juce::File& file, juce::int64 ms)
    {
        struct timespec times[2];
        times[0].tv_sec = (time_t) (ms / 1000);
        times[0].tv_nsec = (long) (ms % 1000) * 1000000L;
        times[1] = times[0];
        ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
    }

    /** Dispatches every message already posted to the message thread. */
    inline void deliverMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    /** One bank pass of the browser's thread, started now unless one runs, waited for and
        its result delivered. */
    inline void runPass (VTBankBrowser& browser)
    {
        browser.pollThread->startPass (browser, browser.bankIndex, browser.removalGeneration, browser.rescanGeneration);
        browser.pollThread->waitForThreadToExit (-1);
        deliverMessages();
    }

    /** The component that shows a row of the list (the one its clicks go to). */
    inline juce::Component* rowComponentOf (juce::ListBox& list, int row)
    {
        return list.getComponentAt (list.getRowPosition (row, true).getCentre());
    }

    /** A fixture with a processor (which writes the bank's Default) and its browser. */
    class BrowserTest : public q85test::UiTest
    {
    protected:
        void SetUp() override
        {
            q85test::UiTest::SetUp();
            processor = std::make_unique<PluginProcessor>();
        }

        void TearDown() override
        {
            browser.reset();
            processor.reset();
            deliverMessages();
            q85test::UiTest::TearDown();
        }

        /** The browser, built now (after the test has written its bank). */
        VTBankBrowser& makeBrowser (int width = 720, int height = 368)
        {
            browser = std::make_unique<VTBankBrowser> (*processor);
            browser->setSize (width, height);
            return *browser;
        }

        std::unique_ptr<PluginProcessor> processor;
        std::unique_ptr<VTBankBrowser> browser;
    };
}
