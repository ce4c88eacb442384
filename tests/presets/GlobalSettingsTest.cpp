/*
 * Checks the settings file that instances share: where it lies, how its switches are read and
 * stored, and how older files move into its folder. Most tests put a file in place first, then go
 * through the read and store functions and look at the values or at the raw bytes. The rule behind
 * many of them is that a write has to keep what is already stored, so a file that cannot be parsed
 * reads as defaults and refuses writes. Migration has to come before the first read, which the
 * last test checks by constructing a processor.
 */
#include "platform/Folders.h"
#include "presets/GlobalSettings.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace q85p;

namespace
{
    // Gives the path of the globals file in an old location; tests that need another file name
    // take a sibling of it.
    juce::File legacyFileIn (const juce::String& folderBelowConfig)
    {
        return platform::configFolder().getChildFile (folderBelowConfig).getChildFile ("Q85 Tarv_Globals.settings");
    }

    // A settings file as another instance (or an older version) would have left it.
    void writeSettingsFile (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        file.getParentDirectory().createDirectory();
        // Uses PropertiesFile directly and so bypasses writeGlobalSetting and its refusals. An
        // existing file is loaded first, so keys it already holds stay unless they are set again.
        juce::PropertiesFile settings (file, getGlobalSettingsOptions());
        for (const auto& [key, value] : values)
            settings.setValue (key, value);
        // Saves at once, so the file is on disk when the helper returns and does not wait for the
        // delayed save.
        ASSERT_TRUE (settings.save());
    }
}

TEST (GlobalSettings, OptionsNameTheSharedPerUserFile)
{
    const auto options = getGlobalSettingsOptions();
    EXPECT_EQ (options.applicationName, "Q85 Tarv_Globals");
    EXPECT_EQ (options.filenameSuffix, "settings");
    // Folder, name and suffix together decide the path, so changing one of them would leave the
    // settings already stored behind.
    EXPECT_EQ (options.folderName, "Vennox Traskel/Q85 Tarv/Settings");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.millisecondsBeforeSaving, 200);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    // Without a process lock, PropertiesFile itself does not guard against two processes using the
    // file at once.
    EXPECT_EQ (options.processLock, nullptr);

    EXPECT_EQ (getGlobalSettingsFile(), platform::settingsFolder().getChildFile ("Q85 Tarv_Globals.settings"));
    // The redirect root keeps the tests away from the real settings of the user who runs them.
    EXPECT_TRUE (getGlobalSettingsFile().isAChildOf (platform::redirectRoot()));
}

TEST (GlobalSettings, SwitchValuesOutsideZeroAndOneGiveTheDefaults)
{
    struct Case { const char* tooltip; const char* wheel; int tooltipRead; int wheelRead; };
    // The defaults differ: tooltips are off (0) and the mouse wheel is on (1). So "7" and "-1"
    // read as 0 for the one and as 1 for the other, neither clamped nor taken as true.
    const Case cases[] = { { "7", "7", 0, 1 }, { "-1", "-1", 0, 1 }, { "1", "0", 1, 0 }, { "0", "1", 0, 1 } };
    for (const auto& c : cases)
    {
        writeSettingsFile (getGlobalSettingsFile(), { { settingsKeys::tooltips, c.tooltip }, { settingsKeys::mouseWheel, c.wheel } });
        EXPECT_EQ (readTooltipSwitch(), c.tooltipRead) << c.tooltip;
        EXPECT_EQ (readMouseWheelSwitch(), c.wheelRead) << c.wheel;
    }
}

TEST (GlobalSettings, MissingFileReadsAsDefaultsAndFirstSaveCreatesIt)
{
    EXPECT_EQ (readTooltipSwitch(), 0);
    EXPECT_EQ (readMouseWheelSwitch(), 1);
    // Reading must not leave a file behind; the first store creates it.
    EXPECT_FALSE (getGlobalSettingsFile().exists());

    EXPECT_TRUE (storeTooltipSwitch (true));
    EXPECT_TRUE (storeMouseWheelSwitch (false));
    EXPECT_EQ (readTooltipSwitch(), 1);
    EXPECT_EQ (readMouseWheelSwitch(), 0);
    EXPECT_EQ (readGlobalSetting (settingsKeys::tooltips, {}), "1");
}

TEST (GlobalSettings, WritesKeepTheOtherKeys)
{
    // The key "other" stands for one that no switch or list uses: a write has to carry over
    // entries it does not know.
    writeSettingsFile (getGlobalSettingsFile(), { { settingsKeys::favourites, "A/x.Q85Preset" }, { "other", "kept" } });
    ASSERT_TRUE (storeMouseWheelSwitch (false));
    EXPECT_EQ (readGlobalSetting (settingsKeys::favourites, {}), "A/x.Q85Preset");
    EXPECT_EQ (readGlobalSetting ("other", {}), "kept");
}

TEST (GlobalSettings, AnUnreadableFileIsNeverReplacedByAOneKeyFile)
{
    const auto file = getGlobalSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Cuts the file in the middle of an attribute value, so there is no complete XML to parse
    // although a favourite is still visible in the text.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"favourites\" val=\"A/x.Q85"));
    const auto damaged = file.loadFileAsString();

    EXPECT_EQ (readTooltipSwitch(), 0);
    // Reading falls back to the default, but a write must fail, because saving from that empty
    // state would drop the favourites still in the text.
    EXPECT_FALSE (storeTooltipSwitch (true));
    EXPECT_FALSE (writeGlobalSetting (settingsKeys::favourites, "B/y.Q85Preset"));
    EXPECT_EQ (file.loadFileAsString(), damaged);
}

// A settings file cut short anywhere (a full disk, another program's crash while writing it)
// reads as unreadable, not as the keys before the cut, and is never written over: a write would
// replace it with those keys alone. Only a cut in the white space after the root reads in full.
TEST (GlobalSettings, EveryPrefixOfASavedFileReadsAsUnreadableAndStaysAsItIs)
{
    const auto file = getGlobalSettingsFile();
    // Each value differs from what a missing key would give (0, 1 and the fallback "none"), so a
    // partly read file cannot pass for an unreadable one.
    writeSettingsFile (file, { { settingsKeys::tooltips, "1" }, { settingsKeys::mouseWheel, "0" },
                               { settingsKeys::favourites, "A/x.Q85Preset\nB/y.Q85Preset" } });
    juce::MemoryBlock full;
    ASSERT_TRUE (file.loadFileAsData (full));
    const juce::String text (static_cast<const char*> (full.getData()), full.getSize());
    // The closing tag is 13 characters long, so this is the first length that includes it. If the
    // tag were not found, the index of -1 would give 12, which the next check rejects. Character
    // index and byte index agree because the text is plain ASCII.
    const auto wholeFrom = (size_t) text.indexOf ("</PROPERTIES>") + 13;
    ASSERT_GT (wholeFrom, 13u);

    std::vector<size_t> misread;
    // Starts at 1 because an empty file is a different case: it may be written, as a later test
    // shows.
    for (size_t length = 1; length < full.getSize(); ++length)
    {
        const juce::MemoryBlock prefix (full.getData(), length);
        ASSERT_TRUE (file.replaceWithData (prefix.getData(), prefix.getSize()));
        const bool whole = length >= wholeFrom;
        const bool readsInFull = readTooltipSwitch() == 1 && readMouseWheelSwitch() == 0
                              && readGlobalSetting (settingsKeys::favourites, {}) == "A/x.Q85Preset\nB/y.Q85Preset";
        const bool readsAsEmpty = readTooltipSwitch() == 0 && readMouseWheelSwitch() == 1
                               && readGlobalSetting (settingsKeys::favourites, "none") == "none";
        // A mixture, such as tooltips read as 1 with no favourites, satisfies neither pattern and
        // is noted. Collecting the lengths lets one failure show them all.
        if (whole ? ! readsInFull : ! readsAsEmpty)
            misread.push_back (length);
        if (! whole)
        {
            EXPECT_FALSE (storeTooltipSwitch (false)) << length;
            EXPECT_FALSE (writeGlobalSetting (settingsKeys::favourites, "C/z.Q85Preset")) << length;
            juce::MemoryBlock after;
            ASSERT_TRUE (file.loadFileAsData (after));
            // Compares the bytes after both refused writes, since a false result alone would not
            // prove the file was left alone.
            EXPECT_TRUE (after == prefix) << length;
        }
    }
    EXPECT_EQ (misread, std::vector<size_t> {}) << "prefix lengths read as something else (of " << full.getSize() << " bytes)";
}

TEST (GlobalSettings, AFolderInThePlaceOfTheFileRefusesWrites)
{
    // Puts a directory at the path of the file: reads give defaults, and the write must fail
    // without removing the directory.
    ASSERT_TRUE (getGlobalSettingsFile().createDirectory());
    EXPECT_EQ (readMouseWheelSwitch(), 1);
    EXPECT_FALSE (storeMouseWheelSwitch (false));
    EXPECT_TRUE (getGlobalSettingsFile().isDirectory());
}

TEST (GlobalSettings, AnEmptyFileHoldsNothingToLoseAndIsWritten)
{
    const auto file = getGlobalSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Creates a file of zero bytes. It does not parse either, but unlike a damaged one it may be
    // replaced.
    ASSERT_TRUE (file.create());
    EXPECT_TRUE (storeTooltipSwitch (true));
    EXPECT_EQ (readTooltipSwitch(), 1);
}

TEST (GlobalSettings, LegacyFilesMoveIntoTheSettingsFolder)
{
    const auto makerFile = legacyFileIn ("Vennox Traskel");
    // Lies in the second legacy folder and has another name after the shared "Q85 Tarv_" start, so
    // migration is not tied to the globals file.
    const auto productFile = legacyFileIn ("Vennox Traskel/Q85 Tarv").getSiblingFile ("Q85 Tarv_Window.settings");
    const auto unrelated = legacyFileIn ("Vennox Traskel").getSiblingFile ("Other_Globals.settings");
    const auto wrongSuffix = legacyFileIn ("Vennox Traskel").getSiblingFile ("Q85 Tarv_Globals.txt");
    // Name and suffix would match, but the folder is not one of the two legacy folders, so the
    // file has to stay.
    const auto nested = legacyFileIn ("Vennox Traskel/Old").getSiblingFile ("Q85 Tarv_Nested.settings");
    writeSettingsFile (makerFile, { { settingsKeys::tooltips, "1" } });
    writeSettingsFile (productFile, { { "w", "1" } });
    writeSettingsFile (unrelated, { { "x", "1" } });
    writeSettingsFile (wrongSuffix, { { "x", "1" } });
    writeSettingsFile (nested, { { "x", "1" } });

    migrateLegacySettings();

    EXPECT_FALSE (makerFile.exists());
    EXPECT_FALSE (productFile.exists());
    // The value written to the old location is now read from the new one, so the content moved
    // along with the file.
    EXPECT_EQ (readTooltipSwitch(), 1);
    EXPECT_TRUE (platform::settingsFolder().getChildFile ("Q85 Tarv_Window.settings").existsAsFile());
    EXPECT_TRUE (unrelated.existsAsFile());
    EXPECT_TRUE (wrongSuffix.existsAsFile());
    EXPECT_TRUE (nested.existsAsFile());
}

TEST (GlobalSettings, AFileAlreadyInTheSettingsFolderWins)
{
    const auto makerFile = legacyFileIn ("Vennox Traskel");
    writeSettingsFile (makerFile, { { settingsKeys::tooltips, "1" } });
    writeSettingsFile (getGlobalSettingsFile(), { { settingsKeys::tooltips, "0" } });

    migrateLegacySettings();

    // When the name is already taken in the settings folder, the legacy file is neither merged nor
    // deleted.
    EXPECT_TRUE (makerFile.existsAsFile());
    EXPECT_EQ (readTooltipSwitch(), 0);
}

TEST (GlobalSettings, TheProductFolderIsMigratedBeforeTheMakerFolder)
{
    // Both files would land on the same name. The one from the product folder gets there first
    // with "0", and the one from the maker folder then finds the name taken and stays.
    writeSettingsFile (legacyFileIn ("Vennox Traskel/Q85 Tarv"), { { settingsKeys::mouseWheel, "0" } });
    writeSettingsFile (legacyFileIn ("Vennox Traskel"), { { settingsKeys::mouseWheel, "1" } });

    migrateLegacySettings();

    EXPECT_EQ (readMouseWheelSwitch(), 0);
    EXPECT_TRUE (legacyFileIn ("Vennox Traskel").existsAsFile());
}

// Each test is its own process, so this is the first instance: the migration runs before the read.
TEST (GlobalSettings, TheFirstInstanceMigratesThenReadsTheSwitches)
{
    // Both values are the opposite of the defaults, so reading the switches before migrating would
    // give 0 and 1 and fail below.
    writeSettingsFile (legacyFileIn ("Vennox Traskel"), { { settingsKeys::tooltips, "1" }, { settingsKeys::mouseWheel, "0" } });
    PluginProcessor processor;
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 1);
    EXPECT_EQ (PluginProcessor::mouseWheelEnabled.load(), 0);
    EXPECT_TRUE (getGlobalSettingsFile().existsAsFile());
}
