/*
 * Pins the exact text that numbers in presets turn into. The first two tests call the counting and
 * formatting helpers directly, and the later ones go through formatParameterValue, first with no
 * processor and then with a small processor whose parameters differ in their ranges. Expected
 * strings are compared whole, so a change in rounding, padding or sign shows up here.
 */
#include "presets/PresetNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace q85p;

namespace
{
    // A processor with nothing but parameters of chosen ranges.
    class RangeProcessor : public juce::AudioProcessor
    {
    public:
        RangeProcessor()
        {
            // The three numbers are start, end and interval; an interval of 0 means that values
            // are not snapped.
            add ("hundredths", { 0.0f, 10.0f, 0.01f });
            add ("steps", { 0.0f, 4.0f, 1.0f });
            add ("continuous", { 0.0f, 4.0f, 0.0f });
            add ("tiny", { 0.0f, 1.0f, 1.0e-7f });
            add ("offset", { -0.25f, 10.0f, 1.0f });
            add ("tenths", { 0.0f, 18.0f, 0.1f });
        }

        const juce::String getName() const override { return "ranges"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

    private:
        void add (const char* id, juce::NormalisableRange<float> range)
        {
            // addParameter takes ownership of the new parameter. The default is the range's start,
            // which lies inside the range by definition.
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, range, range.start));
        }
    };
}

TEST (PresetNumbers, CountDecimals)
{
    // The float 0.01f is really about 0.00999999978, so the answer 2 relies on a tolerance for
    // float error.
    EXPECT_EQ (countDecimals (0.01f), 2);
    EXPECT_EQ (countDecimals (0.05f), 2);
    EXPECT_EQ (countDecimals (0.1f), 1);
    EXPECT_EQ (countDecimals (1.0), 0);
    EXPECT_EQ (countDecimals (0.0), 0);
    EXPECT_EQ (countDecimals (-2.5), 1);
    // 1.0e-13 is small enough to count as zero, but 1.0e-7f is not, and six decimals cannot hold
    // it, so it gives -1, as do 1/3000, NaN and infinity.
    EXPECT_EQ (countDecimals (1.0e-13), 0);
    EXPECT_EQ (countDecimals (0.000001), 6);
    EXPECT_EQ (countDecimals (1.0e-7f), -1);
    EXPECT_EQ (countDecimals (1.0 / 3000.0), -1);
    EXPECT_EQ (countDecimals (std::numeric_limits<double>::quiet_NaN()), -1);
    EXPECT_EQ (countDecimals (std::numeric_limits<double>::infinity()), -1);
}

TEST (PresetNumbers, FixedAndTrimmed)
{
    EXPECT_EQ (formatFixedNumber (6.5, 2), "6.50");
    EXPECT_EQ (formatFixedNumber (-0.0001, 2), "0.00");   // never "-0.00"
    EXPECT_EQ (formatFixedNumber (-0.4, 0), "0");
    EXPECT_EQ (formatFixedNumber (2.5, 0), "3");           // halves away from zero
    EXPECT_EQ (formatFixedNumber (-2.5, 0), "-3");
    // No double equals 1.0e30 exactly; the digits are those of the nearest one, written out
    // without an exponent.
    EXPECT_EQ (formatFixedNumber (1.0e30, 0), "1000000000000000019884624838656");
    EXPECT_EQ (formatTrimmedNumber (0.25), "0.25");
    EXPECT_EQ (formatTrimmedNumber (2.0), "2");
    // Six decimals are the limit: this value rounds to zero and loses its sign, and 0.1234567
    // becomes 0.123457.
    EXPECT_EQ (formatTrimmedNumber (-1.0e-9), "0");
    EXPECT_EQ (formatTrimmedNumber (0.1234567), "0.123457");
    EXPECT_EQ (formatTrimmedNumber (1200.0), "1200");

    // Decimal points never follow the host's locale.
    if (std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr)
        EXPECT_EQ (formatFixedNumber (6.5, 2), "6.50");
}

TEST (PresetNumbers, WithoutProcessorTheShortestRoundTripText)
{
    EXPECT_EQ (formatParameterValue (nullptr, "any", 1.0f), "1.0");
    EXPECT_EQ (formatParameterValue (nullptr, "any", 18.0f), "18.0");
    EXPECT_EQ (formatParameterValue (nullptr, "any", 6.5f), "6.5");
    EXPECT_EQ (formatParameterValue (nullptr, "any", 0.25f), "0.25");
    EXPECT_EQ (formatParameterValue (nullptr, "any", 0.1f), "0.1000000014901161");
    EXPECT_EQ (formatParameterValue (nullptr, "any", -3.0f), "-3.0");

    // The text is read back as a double and narrowed, so it only has to name the same float, not
    // the same double.
    for (float v : { 0.1f, 0.3f, 1.0f / 3.0f, 12345.678f, 1.0e-6f, 3.0e38f })
        EXPECT_EQ ((float) formatParameterValue (nullptr, "any", v).getDoubleValue(), v);
}

TEST (PresetNumbers, WithProcessorTheRangeDecides)
{
    RangeProcessor processor;
    // Snapping counts from the start of the range: in "offset", 1.0 lies 1.25 steps above -0.25,
    // which rounds to one step and gives 0.75. An id the processor lacks gets the same text as
    // with no processor.
    const struct { const char* id; float value; const char* text; } cases[] = {
        { "hundredths", 6.5f, "6.50" },
        { "hundredths", 6.504f, "6.50" },     // snapped to the interval
        { "hundredths", 11.0f, "10.00" },     // and to the range
        { "steps", 1.0f, "1" },
        { "steps", 2.4f, "2" },
        { "continuous", 0.25f, "0.25" },
        { "continuous", 2.0f, "2" },
        { "continuous", 1.0f / 3.0f, "0.333333" },
        { "tiny", 0.5f, "0.5" },              // decimals beyond six: the trimmed text
        { "offset", 1.0f, "0.75" },           // the start's decimals count too
        { "tenths", 0.0f, "0.0" },
        { "unknown", 0.1f, "0.1000000014901161" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatParameterValue (&processor, c.id, c.value), c.text) << c.id << " " << c.value;
}
