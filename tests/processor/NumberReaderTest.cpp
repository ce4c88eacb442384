// Every number text the plug-in reads goes through one reader: preset PARAM values, the
// Default's editor width, the settings switches, values typed for a parameter, and the host
// state's values, loaded-preset time and width. The same awkward texts go through each entry
// point; the sanitizer stage runs this file too, where JUCE's own reader overflowed.

#include "StateTestSupport.h"

#include "presets/BankFolder.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFile.h"
#include "shared/NumberText.h"

#include <limits>
#include <optional>

using namespace statetest;

namespace
{
    // Exceeds a double's range, so it becomes infinity; the whole-number readers clamp it to the
    // largest value of their type.
    constexpr auto huge = "1e99999999999";
    // Underflows to zero but keeps its minus sign. Since -0.0 == 0.0, an equality check cannot see
    // that sign.
    constexpr auto tinyNegative = "-1e-99999";
    constexpr auto notANumber = "nan";
    // Reading stops at the x, so this is 0 and not 16.
    constexpr auto hex = "0x10";
    constexpr auto decimalComma = "1,5";
    constexpr auto withUnit = "  7 dB";
    // The expected tables in the tests below are matched to this array by index, and their loops
    // run to this array's size. A text added, removed or moved here needs the same change in those
    // tables, or a loop reads past the end of a shorter one.
    const char* const awkwardTexts[] { huge, tinyNegative, notANumber, hex, decimalComma, withUnit };

    /** The preset's DRIVE value, or nothing when the file left it out. */
    std::optional<float> presetDrive (const juce::String& text)
    {
        auto file = q85p::getBankRoot().getChildFile ("Numbers.Q85Preset");
        // The XML is built by hand because a snapshot holds floats, while this text has to reach
        // the file unparsed.
        juce::XmlElement root (q85p::presetRootTag);
        auto* param = root.createNewChildElement (q85p::presetIds::param);
        param->setAttribute (q85p::presetIds::id, ids::drive);
        param->setAttribute (q85p::presetIds::value, text);
        EXPECT_TRUE (q85p::writePresetXmlSafely (file, root, 0, -1, false));

        // The load itself has to succeed for a bad number too; just the one value may be missing
        // from the snapshot.
        PresetSnapshot snapshot;
        EXPECT_TRUE (q85p::loadPresetFile (file, snapshot));
        const auto found = snapshot.values.find (ids::drive);
        return found != snapshot.values.end() ? std::optional<float> (found->second) : std::nullopt;
    }

    // Stores the text as the Default's editor width and returns what the reader makes of it; 0
    // means no usable width.
    int defaultWidth (const juce::String& text)
    {
        juce::XmlElement root (q85p::presetRootTag);
        q85p::setXmlExtraValue (root, q85p::presetIds::windowWidth, text);
        EXPECT_TRUE (q85p::writePresetXmlSafely (q85p::getDefaultPresetFile(), root, 0, -1, false));
        return q85p::readDefaultWindowWidth();
    }

    // Writes one text to both switches and returns help lines first, mouse wheel second. Their
    // defaults differ, so a fallback shows up as { 0, 1 }, which a plain 0 or 1 cannot produce.
    std::pair<int, int> switches (const juce::String& text)
    {
        EXPECT_TRUE (q85p::writeGlobalSetting (q85p::settingsKeys::tooltips, text));
        EXPECT_TRUE (q85p::writeGlobalSetting (q85p::settingsKeys::mouseWheel, text));
        return { q85p::readTooltipSwitch(), q85p::readMouseWheelSwitch() };
    }

    // The current value is set before the text is converted, because a non-finite text has to give
    // that value back.
    float typed (const char* id, float current, const juce::String& text)
    {
        PluginProcessor p;
        set (p, id, current);
        return valueForText (p, id, text);
    }

    struct Restored
    {
        float drive;
        juce::int64 loadedTime;
        int width;
    };

    Restored restored (const juce::String& text)
    {
        // The state names this file by its path below the bank root. Its content is no preset, so
        // the DRIVE in the result cannot have been read from it.
        auto preset = q85p::getBankRoot().getChildFile ("Loaded.Q85Preset");
        preset.replaceWithText ("x");

        juce::XmlElement state (ids::stateType);
        state.setAttribute ("vt_q85_loadedname", "Loaded");
        state.setAttribute ("vt_q85_loadedpath", "Loaded.Q85Preset");
        state.setAttribute ("vt_q85_loadedmtime", text);
        state.setAttribute (ids::windowWidth, text);
        auto* drive = state.createNewChildElement ("PARAM");
        drive->setAttribute ("id", ids::drive);
        drive->setAttribute ("value", text);

        PluginProcessor p;
        // Seven differs from DRIVE's default of 0, so a kept value can be told from a reset one.
        set (p, ids::drive, 7.0f);
        restore (p, chunkFromXml (state));
        EXPECT_EQ (p.restoreGeneration.load(), 1) << text;
        return { get (p, ids::drive), p.getLoadedPresetTime(), p.restoredWidth.load() };
    }
}

TEST (NumberReader, TheReaderItself)
{
    struct Case { const char* text; std::optional<double> number; std::optional<int> whole; };
    // Whole numbers drop the fraction towards zero, so -12.9 gives -12, not -13. 3000000000 fits a
    // double but is above the int maximum of 2147483647, so it clamps instead of wrapping.
    const Case cases[] {
        { huge, std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max() },
        { "-1e99999999999", -std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min() },
        { tinyNegative, -0.0, 0 },
        { hex, 0.0, 0 },
        { decimalComma, 1.0, 1 },
        { withUnit, 7.0, 7 },
        { "-12.9", -12.9, -12 },
        { "3000000000", 3.0e9, std::numeric_limits<int>::max() },
        { "abc", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (q85p::parseLeadingNumber (c.text), c.number) << c.text;
        EXPECT_EQ (q85p::parseLeadingWholeNumber<int> (c.text), c.whole) << c.text;
    }

    // NaN is not equal to itself, so it cannot be a row in the table above. It counts as a number
    // for the double reader but has no whole value, unlike infinity, which clamps.
    EXPECT_TRUE (std::isnan (*q85p::parseLeadingNumber (notANumber)));
    EXPECT_FALSE (q85p::parseLeadingWholeNumber<int> (notANumber).has_value());
    EXPECT_EQ (q85p::readLargeIntegerText (huge), std::numeric_limits<juce::int64>::max());
    // Too large for 32 bits, and it has to come back exact to the last digit.
    EXPECT_EQ (q85p::readLargeIntegerText ("1234567890123"), 1234567890123);
    EXPECT_TRUE (std::signbit (*q85p::parseLeadingNumber (tinyNegative)));
}

TEST (NumberReader, PresetParameterValues)
{
    // Non-finite values are skipped as if the preset lacked them.
    const std::optional<float> expected[] { std::nullopt, -0.0f, std::nullopt, 0.0f, 1.0f, 7.0f };
    // An empty optional does not equal one holding 0, so a skipped value cannot pass for a DRIVE
    // of 0.
    for (size_t i = 0; i < std::size (awkwardTexts); ++i)
        EXPECT_EQ (presetDrive (awkwardTexts[i]), expected[i]) << awkwardTexts[i];
}

TEST (NumberReader, TheDefaultWidth)
{
    for (const auto* text : awkwardTexts)
        EXPECT_EQ (defaultWidth (text), 0) << text << ": none of them is a width from 390 to 16384";
    EXPECT_EQ (defaultWidth ("  900 px"), 900);
    // The exponent has to be read: stopping at the point would give 1, which is below 390 and
    // would end as 0.
    EXPECT_EQ (defaultWidth ("1.2e3"), 1200);
}

// The switch sees the whole number: 1e-99999 and 0x10 become 0 and turn both off, 1,5 becomes 1
// and turns both on, and 7 is neither, so both take their defaults.
TEST (NumberReader, TheSettingsSwitches)
{
    // Anything but 0 or 1 gives the switch's default: help lines off, the wheel on.
    const std::pair<int, int> expected[] { { 0, 1 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 1, 1 }, { 0, 1 } };
    for (size_t i = 0; i < std::size (awkwardTexts); ++i)
        EXPECT_EQ (switches (awkwardTexts[i]), expected[i]) << awkwardTexts[i];
}

TEST (NumberReader, TypedParameterValues)
{
    // A text that is not a finite number keeps the current value; the rest are clamped.
    const float drive[] { 5.0f, 0.0f, 5.0f, 0.0f, 1.0f, 7.0f };
    const float trim[] { 4.0f, 0.0f, 4.0f, 0.0f, 1.0f, 7.0f };
    for (size_t i = 0; i < std::size (awkwardTexts); ++i)
    {
        // The current values 5 and 4 match none of the readable results 0, 1 and 7, so a kept
        // value is recognisable.
        EXPECT_FLOAT_EQ (typed (ids::drive, 5.0f, awkwardTexts[i]), drive[i]) << awkwardTexts[i];
        EXPECT_FLOAT_EQ (typed (ids::trim, 4.0f, awkwardTexts[i]), trim[i]) << awkwardTexts[i];
    }
}

TEST (NumberReader, TheHostState)
{
    constexpr auto longest = std::numeric_limits<juce::int64>::max();
    constexpr auto widest = std::numeric_limits<int>::max();
    // One text meets three rules here. DRIVE needs a finite number, while the time and the width
    // clamp infinity to their type's maximum and turn NaN into 0. The restored width is not held
    // to the range that the Default's width is.
    const Restored expected[] {
        { 7.0f, longest, widest },   // not finite: DRIVE keeps its value
        { 0.0f, 0, 0 },
        { 7.0f, 0, 0 },
        { 0.0f, 0, 0 },
        { 1.0f, 1, 1 },
        { 7.0f, 7, 7 },
    };
    for (size_t i = 0; i < std::size (awkwardTexts); ++i)
    {
        const auto got = restored (awkwardTexts[i]);
        EXPECT_FLOAT_EQ (got.drive, expected[i].drive) << awkwardTexts[i];
        EXPECT_EQ (got.loadedTime, expected[i].loadedTime) << awkwardTexts[i];
        EXPECT_EQ (got.width, expected[i].width) << awkwardTexts[i];
    }
}
