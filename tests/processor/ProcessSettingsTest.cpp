/*
 * Checks that the tooltip and mouse-wheel switches are read from the settings file by the first
 * processor of a process and not again. Each test puts the file in place, constructs a processor
 * and looks at the static switches, which outlive every instance and would carry values from one
 * test to the next in a shared process.
 */
#include "platform/Folders.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <thread>
#include <vector>

namespace
{
    void writeSettings (std::initializer_list<std::pair<const char*, int>> values)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (platform::settingsFolder().getChildFile ("Q85 Tarv_Globals.settings"), options);
        for (const auto& [key, value] : values)
            file.setValue (key, value);
        // Saving here puts the values on disk before the caller constructs its processor.
        ASSERT_TRUE (file.save());
    }
}

// Each test runs in a fresh process, so "the first instance of the process" is real here.
TEST (ProcessSettings, OutOfRangeValuesGiveTheDefaults)
{
    // Clamping would give 1 and 0; the expected 0 and 1 show that a bad value is replaced by the
    // default.
    writeSettings ({ { "tooltip_on", 7 }, { "wheel_on", -1 } });
    PluginProcessor p;
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 0);
    EXPECT_EQ (PluginProcessor::mouseWheelEnabled.load(), 1);
}

TEST (ProcessSettings, StoredSwitchesAreRead)
{
    writeSettings ({ { "tooltip_on", 1 }, { "wheel_on", 0 } });
    PluginProcessor p;
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 1);
    EXPECT_EQ (PluginProcessor::mouseWheelEnabled.load(), 0);
}

TEST (ProcessSettings, MissingFileGivesTheDefaults)
{
    PluginProcessor p;
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 0);
    EXPECT_EQ (PluginProcessor::mouseWheelEnabled.load(), 1);
}

TEST (ConcurrentProcessSettings, ReadOncePerProcessEvenFromManyThreads)
{
    writeSettings ({ { "tooltip_on", 1 } });

    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back ([] { PluginProcessor p; });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 1);

    // A later instance sees what the first read (or an editor toggle) left, not the file.
    writeSettings ({ { "tooltip_on", 0 }, { "wheel_on", 0 } });
    // Both switches hold 1 while the file now says 0, so a second read would show in either of
    // them.
    PluginProcessor::tooltipsEnabled.store (1);
    PluginProcessor second;
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 1);
    EXPECT_EQ (PluginProcessor::mouseWheelEnabled.load(), 1);
}
