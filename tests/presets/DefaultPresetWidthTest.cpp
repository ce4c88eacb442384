/*
 * Tests how the window width is kept inside the Default preset: readDefaultWindowWidth gets it
 * out, and storeDefaultWindowWidth puts it in without disturbing the rest. The width is the value
 * of an EXTRA element with a fixed id, and 0 is the answer when there is no usable width. The
 * tests write a Default by hand, in the binary form that JUCE gives to XML, and then read or store
 * through the real functions. They all use the one Default file of the bank, and some of them need
 * it to be absent at the start.
 */
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace q85p;

namespace
{
    // A Default as the preset writer lays it out, with the given children after the root.
    void writeDefault (const juce::String& children, const char* rootTag = "Q85Tarv")
    {
        // Parsed first, so a mistake in a test's own XML shows up here and not as a width of 0. A
        // failed ASSERT leaves only this helper, which must return void for that to compile.
        const auto xml = juce::parseXML ("<" + juce::String (rootTag) + " fmt=\"1\">" + children + "</" + rootTag + ">");
        ASSERT_NE (xml, nullptr);
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (*xml, bytes);
        ASSERT_TRUE (getDefaultPresetFile().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The value goes into the XML unescaped, so it must not contain quotes, "<" or "&".
    juce::String widthEntry (const juce::String& value)
    {
        return "<EXTRA id=\"vt_q85_wwidth\" value=\"" + value + "\"/>";
    }

    // Takes the first entry with this id. A missing entry and an entry without a value both give
    // an empty string.
    juce::String extraValue (const juce::XmlElement& root, const char* id)
    {
        for (const auto* child : root.getChildWithTagNameIterator (ids::extraTag))
            if (child->getStringAttribute (ids::extraIdKey) == id)
                return child->getStringAttribute (ids::extraValueKey);
        return {};
    }
}

TEST (DefaultPresetWidth, StoredWidthsRoundHalvesToEvenAndStayInRange)
{
    struct Case { const char* stored; int read; };
    const Case cases[] = {
        { "389.6", 390 }, { "389.4", 0 }, { "390", 390 }, { "16384", 16384 }, { "16384.5", 16384 },
        { "16385", 0 }, { "1000.5", 1000 }, { "1001.5", 1002 }, { "-800", 0 }, { "abc", 0 }, { "", 0 },
        { "1e400", 0 }, { "800px", 800 },
    };
    // The range is checked after rounding: 389.6 becomes 390 and passes, 389.4 becomes 389 and
    // gives 0. A half goes to the even neighbour, so 16384.5 stays at 16384, where rounding up
    // would give 16385 and fall out of range. "800px" counts by its leading number, while "1e400"
    // is too large and gives 0.
    for (const auto& c : cases)
    {
        writeDefault (widthEntry (c.stored));
        EXPECT_EQ (readDefaultWindowWidth(), c.read) << c.stored;
    }
}

TEST (DefaultPresetWidth, OnlyAReadableDefaultWithTheExactIdGivesAWidth)
{
    EXPECT_EQ (readDefaultWindowWidth(), 0); // no Default at all

    struct Case { juce::String children; const char* rootTag; int read; };
    const Case cases[] = {
        { widthEntry ("800"), "q85tarv", 800 },                                      // root tag in any case
        { "<extra id=\"vt_q85_wwidth\" value=\"800\"/>", "Q85Tarv", 800 },            // element tag in any case
        { "<EXTRA id=\"VT_Q85_WWIDTH\" value=\"800\"/>", "Q85Tarv", 0 },              // the id is exact
        { "<EXTRA id=\"vt_q85_wwidth\"/>", "Q85Tarv", 0 },                            // no value
        { widthEntry ("800") + widthEntry ("900"), "Q85Tarv", 800 },                 // the first one counts
        { widthEntry ("100") + widthEntry ("900"), "Q85Tarv", 0 },
        { widthEntry ("800"), "Other", 0 },
    };
    // When the first width is out of range, the second is not tried: 100 followed by 900 gives 0.
    for (const auto& c : cases)
    {
        writeDefault (c.children, c.rootTag);
        EXPECT_EQ (readDefaultWindowWidth(), c.read) << c.children << " in " << c.rootTag;
    }

    // Plain text lacks the binary form around the XML, so it cannot be read as a preset.
    ASSERT_TRUE (getDefaultPresetFile().replaceWithText ("not a preset"));
    EXPECT_EQ (readDefaultWindowWidth(), 0);
    // The file has to go before a folder can take its name.
    ASSERT_TRUE (getDefaultPresetFile().deleteFile());
    ASSERT_TRUE (getDefaultPresetFile().createDirectory());
    EXPECT_EQ (readDefaultWindowWidth(), 0);
}

TEST (DefaultPresetWidth, StoringWithoutADefaultMakesAWidthOnlyDefault)
{
    ASSERT_TRUE (storeDefaultWindowWidth (1200));
    EXPECT_EQ (readDefaultWindowWidth(), 1200);

    const auto root = readPresetXml (getDefaultPresetFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Q85Tarv");
    EXPECT_EQ (root->getStringAttribute ("fmt"), "1");
    // One child is the width, the other a note that marks this Default as holding nothing else.
    EXPECT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (extraValue (*root, "vt_q85_presetnote"), widthOnlyDefaultNote);
    EXPECT_EQ (root->getChildByName ("PARAM"), nullptr);

    // Such a Default must still load as a preset, but without any parameter values.
    PresetSnapshot loaded;
    ASSERT_TRUE (loadPresetFile (getDefaultPresetFile(), loaded));
    EXPECT_TRUE (loaded.values.empty());
}

TEST (DefaultPresetWidth, StoringIntoADefaultChangesOnlyTheWidth)
{
    // Starts with four children: a parameter, a note and two widths.
    writeDefault ("<PARAM id=\"vt_q85_drive_s\" value=\"6.5\"/>"
                  "<EXTRA id=\"vt_q85_presetnote\" value=\"mine\"/>"
                  + widthEntry ("700") + widthEntry ("710"));

    ASSERT_TRUE (storeDefaultWindowWidth (20000)); // stored as given; the reader range-checks
    EXPECT_EQ (readDefaultWindowWidth(), 0);
    // Storing again replaces the value that was out of range, and the reader accepts the new one.
    ASSERT_TRUE (storeDefaultWindowWidth (1024));
    EXPECT_EQ (readDefaultWindowWidth(), 1024);

    const auto root = readPresetXml (getDefaultPresetFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumChildElements(), 3); // the second width entry went
    // The parameter is still the first child, with its text as it was written.
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("value"), "6.5");
    EXPECT_EQ (extraValue (*root, "vt_q85_presetnote"), "mine");
}

TEST (DefaultPresetWidth, StoringFailsWhenTheDefaultCannotHoldIt)
{
    // A folder in the Default's place makes storing fail, and it must not be removed to make room.
    ASSERT_TRUE (getDefaultPresetFile().createDirectory());
    EXPECT_FALSE (storeDefaultWindowWidth (800));
    EXPECT_TRUE (getDefaultPresetFile().isDirectory());
    ASSERT_TRUE (getDefaultPresetFile().deleteRecursively());

    // A root tag that is not a preset's is left alone, although it holds a width entry with the
    // right id.
    writeDefault (widthEntry ("800"), "SomethingElse");
    EXPECT_FALSE (storeDefaultWindowWidth (900));

    writeDefault (widthEntry ("800"));
    const auto before = getDefaultPresetFile().loadFileAsString();
    // The read-only bit must stop the store however the bytes would be written. The content is
    // compared afterwards to show that no partial write took place.
    ASSERT_TRUE (getDefaultPresetFile().setReadOnly (true));
    EXPECT_FALSE (storeDefaultWindowWidth (900));
    EXPECT_EQ (getDefaultPresetFile().loadFileAsString(), before);
    EXPECT_EQ (readDefaultWindowWidth(), 800);
}

TEST (DefaultPresetWidth, StoringRecreatesAMissingBank)
{
    // getBankRoot keeps returning the path without making the folder again, so storing has to
    // create it before it can write the file.
    ASSERT_TRUE (getBankRoot().deleteRecursively());
    ASSERT_TRUE (storeDefaultWindowWidth (640));
    EXPECT_EQ (readDefaultWindowWidth(), 640);
}
