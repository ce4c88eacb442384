/*
 * Pins down what hosts, sessions and the editor rely on in the processor's parameters: their
 * order, ranges and ids, their conversion to and from text, and the raw values that follow them.
 * Tests that need a processor construct their own, so values set in one test do not reach the
 * next. Most changes go in through the set helper and are read back from the raw atomics or
 * through the text conversion. The later tests cover the extra session values kept as children of
 * the state tree, and the names, buses and wrapper type the processor reports.
 */
#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorParameters.h"

#include <gtest/gtest.h>

namespace ids = q85p::ids;

using q85test::parameter;
using q85test::set;
using q85test::valueForText;

TEST (ParameterLayout, SixParametersInOrderWithTheirRanges)
{
    PluginProcessor p;
    const auto& params = p.getParameters();
    // Fatal on a mismatch, because the loops below index the list up to 5.
    ASSERT_EQ (params.size(), 6);

    // A skew of 1 is linear; below 1 the low end of the range gets more of the travel. With 0.465,
    // a DRIVE of 9 out of 18 sits at 0.5 to the power 0.465, about 0.72 of the way.
    struct Row { const char* id; const char* name; float start, end, interval, skew, defaultValue; };
    const Row rows[] {
        { ids::drive,  "Drive",  0.0f, 18.0f, 0.1f, 0.465f, 0.0f },
        { ids::flavor, "Flavor", 0.0f, 2.0f,  1.0f, 1.0f,   1.0f },
        { ids::trim,   "Trim",   0.0f, 30.0f, 0.1f, 1.0f,   0.0f },
    };

    for (int i = 0; i < 3; ++i)
    {
        auto* f = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (f, nullptr);
        EXPECT_EQ (f->getParameterID(), rows[i].id);
        EXPECT_EQ (f->getName (100), rows[i].name);
        EXPECT_EQ (f->range.start, rows[i].start);
        EXPECT_EQ (f->range.end, rows[i].end);
        EXPECT_FLOAT_EQ (f->range.interval, rows[i].interval);
        EXPECT_FLOAT_EQ (f->range.skew, rows[i].skew);
        EXPECT_FALSE (f->range.symmetricSkew);
        EXPECT_EQ (f->get(), rows[i].defaultValue);
        EXPECT_EQ (f->getVersionHint(), 1);
    }

    const char* boolIds[] { ids::bypass, ids::match, ids::dumpInfo };
    const char* boolNames[] { "Bypass", "Match", "InfoDump" };
    for (int i = 0; i < 3; ++i)
    {
        auto* b = dynamic_cast<juce::AudioParameterBool*> (params[3 + i]);
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getParameterID(), boolIds[i]);
        EXPECT_EQ (b->getName (100), boolNames[i]);
        EXPECT_FALSE (b->get());
        // InfoDump alone has version hint 2. Audio Units order parameters by this hint, so
        // changing one can move parameters in a host's list.
        EXPECT_EQ (b->getVersionHint(), i == 2 ? 2 : 1);
    }

    // InfoDump is absent from the listened ids although it is a parameter like the rest.
    EXPECT_EQ (p.listenedParameterIds, juce::StringArray ({ ids::drive, ids::flavor, ids::trim, ids::bypass, ids::match }));
    // Compares pointers: the host's bypass has to be the very parameter in the tree, not a second
    // one with the same id.
    EXPECT_EQ (p.getBypassParameter(), p.valueTreeState.getParameter (ids::bypass));
}

TEST (ParameterLayout, ActionParametersAreMatchAndInfoDump)
{
    for (const auto* id : { ids::drive, ids::flavor, ids::trim, ids::bypass })
        EXPECT_FALSE (PluginProcessor::isActionParameterId (id)) << id;
    EXPECT_TRUE (PluginProcessor::isActionParameterId (ids::match));
    EXPECT_TRUE (PluginProcessor::isActionParameterId (ids::dumpInfo));
}

TEST (ParameterText, ValueTexts)
{
    PluginProcessor p;
    struct Case { const char* id; float value; const char* text; };
    // TRIM holds a positive attenuation and shows it negated, so 3.5 reads as "-3.5".
    const Case cases[] {
        { ids::drive, 4.5f, "4.5 dB" }, { ids::drive, 0.0f, "0.0 dB" }, { ids::drive, 18.0f, "18.0 dB" },
        { ids::flavor, 0.0f, "0" }, { ids::flavor, 1.0f, "1" }, { ids::flavor, 2.0f, "2" },
        { ids::trim, 3.5f, "-3.5" }, { ids::trim, 0.0f, "0.0" }, { ids::trim, 30.0f, "-30.0" },
        { ids::bypass, 1.0f, "ON" }, { ids::bypass, 0.0f, "OFF" }, { ids::match, 1.0f, "ON" },
    };

    for (const auto& c : cases)
    {
        // getText takes a normalised value, so the plain one is converted through the parameter's
        // own range first.
        auto& param = parameter (p, c.id);
        EXPECT_EQ (param.getText (param.convertTo0to1 (c.value), 100), c.text) << c.id << " " << c.value;
    }
}

TEST (ParameterText, TypedTextBecomesAValue)
{
    PluginProcessor p;
    struct Case { const char* id; const char* text; float value; };
    // Numbers are clamped and snapped: DRIVE 25 becomes 18, and FLAVOR 1.6 rounds to 2 on its
    // interval of 1. TRIM drops the sign, so "-6" and "6" both mean 6. A FLAVOR text without a
    // number gives 0, not the current 1. BYPASS takes "on" whatever its case or spaces, or a
    // number other than zero, so 0.3 is on although it is below one half.
    const Case cases[] {
        { ids::flavor, "1", 1.0f }, { ids::flavor, " 2 ", 2.0f }, { ids::flavor, "1.6", 2.0f }, { ids::flavor, "mod", 0.0f },
        { ids::drive, "12 dB", 12.0f }, { ids::drive, "6.5 dB", 6.5f }, { ids::drive, "-3", 0.0f }, { ids::drive, "25", 18.0f },
        { ids::drive, "garbage", 0.0f },
        { ids::trim, "-6", 6.0f }, { ids::trim, "6", 6.0f }, { ids::trim, "-3.5", 3.5f },
        { ids::bypass, "on", 1.0f }, { ids::bypass, "ON", 1.0f }, { ids::bypass, "O n", 1.0f }, { ids::bypass, "off", 0.0f },
        { ids::bypass, "yes", 0.0f }, { ids::bypass, "1", 1.0f }, { ids::bypass, "0.3", 1.0f }, { ids::bypass, "0", 0.0f },
        { ids::match, " On ", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueForText (p, c.id, c.text), c.value, 1e-5f) << c.id << " '" << c.text << "'";
}

TEST (ParameterText, BlankOrNonFiniteTextKeepsTheCurrentValue)
{
    PluginProcessor p;
    set (p, ids::drive, 7.0f);
    // If DRIVE had stayed at its default of 0, the checks below could not tell a kept value from a
    // zero.
    ASSERT_FLOAT_EQ (p.rawDrive.load(), 7.0f);

    // 1e400 is above the largest double, about 1.8e308, so it counts as infinite and is not
    // clamped to 18.
    for (const auto* text : { "", "   ", "\t", "nan", "inf", "-inf", "1e400" })
        EXPECT_NEAR (valueForText (p, ids::drive, text), 7.0f, 1e-5f) << "'" << text << "'";

    set (p, ids::trim, 4.0f);
    // TRIM turns signs round in its texts, so the kept value has to come back as plain 4, not -4.
    EXPECT_NEAR (valueForText (p, ids::trim, "  "), 4.0f, 1e-5f);
}

TEST (ParameterText, TrimOfZeroIsNeverNegativeZero)
{
    // The text shows the negated value, and negating 0 would print "-0.0" without special care. A
    // -0.0 passed in has to give the same text.
    EXPECT_EQ (q85p::trimText (0.0f, 10), "0.0");
    EXPECT_EQ (q85p::trimText (-0.0f, 10), "0.0");
    EXPECT_EQ (q85p::trimText (0.04f, 10), "-0.0"); // a real (tiny) attenuation keeps its sign
}

TEST (ParameterListener, RawValuesFollowTheParameters)
{
    PluginProcessor p;
    set (p, ids::drive, 12.0f);
    set (p, ids::flavor, 2.0f);
    set (p, ids::trim, 3.5f);
    set (p, ids::bypass, 1.0f);
    set (p, ids::match, 1.0f);

    EXPECT_FLOAT_EQ (p.rawDrive.load(), 12.0f);
    EXPECT_FLOAT_EQ (p.rawFlavor.load(), 2.0f);
    EXPECT_FLOAT_EQ (p.rawTrim.load(), 3.5f);
    EXPECT_FLOAT_EQ (p.rawBypass.load(), 1.0f);
    // MATCH turns on only with a valid capture; a fresh processor has no loudness yet, so
    // the press fails and asks the editor to release the button.
    EXPECT_FLOAT_EQ (p.rawMatch.load(), 0.0f);
    EXPECT_EQ (p.meters.match.invalid.load(), 1);
}

TEST (SessionValues, ExtraChildrenAreReadAndWrittenById)
{
    PluginProcessor p;
    const juce::Identifier extra (ids::extraTag);

    // The two readers treat a missing value differently: the text reader gives an empty string,
    // the object reader gives -1.
    EXPECT_EQ (p.getExtraValue (ids::intensity), "");
    EXPECT_EQ (p.getExtraValueObject (ids::intensity, extra).toString(), "-1");

    p.setExtraValue (55, ids::intensity, extra);
    EXPECT_EQ (p.getExtraValue (ids::intensity), "55");
    EXPECT_EQ (static_cast<int> (p.getExtraValueObject (ids::intensity, extra)), 55);

    // Two children of one id are both updated; no third one appears.
    juce::ValueTree twin (extra);
    // The twin goes straight into the tree, past setExtraValue, to get the duplicate id that the
    // setter has to cope with.
    twin.setProperty (ids::extraIdKey, ids::intensity, nullptr);
    twin.setProperty (ids::extraValueKey, 10, nullptr);
    p.valueTreeState.state.appendChild (twin, nullptr);

    p.setExtraValue (70, ids::intensity, extra);
    int matching = 0;
    for (const auto& child : p.valueTreeState.state)
        if (child.hasType (extra) && child[ids::extraIdKey].toString() == ids::intensity)
        {
            ++matching;
            EXPECT_EQ (static_cast<int> (child[ids::extraValueKey]), 70);
        }
    // Two means that both children were found and updated; a count of three would mean that the
    // setter had appended another.
    EXPECT_EQ (matching, 2);
}

TEST (ProcessorIdentity, NamesAndTexts)
{
    PluginProcessor p;
    EXPECT_EQ (p.getName(), "Q85 Tarv");
    EXPECT_EQ (p.versionText, "1.2.5");
    // Ties this test to a Linux build.
    EXPECT_EQ (p.osName, "Linux");
    EXPECT_EQ (p.wrapperTypeName, "Undefined");
    EXPECT_EQ (p.getLatencySamples(), 3);
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getProgramName (5), "");
    // With a single program, selecting index 3 has to be ignored without an error.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorIdentity, WrapperTypeNamesFollowTheCreatingWrapper)
{
    struct Case { juce::AudioProcessor::WrapperType type; const char* name; };
    const Case cases[] {
        { juce::AudioProcessor::wrapperType_VST3, "VST3" }, { juce::AudioProcessor::wrapperType_LV2, "LV2" },
        { juce::AudioProcessor::wrapperType_Standalone, "Standalone" }, { juce::AudioProcessor::wrapperType_AAX, "AAX" },
    };
    for (const auto& c : cases)
    {
        // JUCE keeps this type in a static that the AudioProcessor constructor reads, so it has to
        // be set before the processor is built.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        PluginProcessor p;
        // The static keeps its value until it is set again, so without this reset processors built
        // later would report this wrapper too.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (p.wrapperTypeName, c.name);
    }
}
