/*
 * Turns the checks a trial makes into printed lines and a failure count. The comparing checks
 * build their message and pass through check(), which hands a false condition to fail(), where the
 * count goes up and the line is printed. createInstance() reports to the same count, and
 * HostMain.cpp reads it after the trial to decide between passed and failed. The format keys
 * translate between the command line's spelling and the enum.
 */
#include "HostTrial.h"

#include "PluginUnderTest.h"

#include <iostream>

namespace q85host
{
    const char* formatKey (Format format) noexcept
    {
        return format == Format::vst3 ? "vst3" : "lv2";
    }

    std::optional<Format> formatFromKey (const juce::String& key)
    {
        // Case is ignored on the way in, so "VST3" works too, while formatKey() gives lower case
        // back.
        if (key.equalsIgnoreCase ("vst3"))
            return Format::vst3;
        if (key.equalsIgnoreCase ("lv2"))
            return Format::lv2;
        // Any other text, an empty one included, gives no format, which main() answers with the
        // usage text.
        return std::nullopt;
    }

    TrialContext::TrialContext (PluginUnderTest& pluginToTest, Sandbox& sandboxInUse, const juce::File& outputFolderToUse)
        : plugin (pluginToTest), sandbox (sandboxInUse), outputFolder (outputFolderToUse)
    {
    }

    Format TrialContext::getFormat() const noexcept
    {
        return plugin.getFormat();
    }

    void TrialContext::fail (const juce::String& message)
    {
        ++numFailures;
        std::cout << "  FAILED: " << message << std::endl;
    }

    bool TrialContext::check (bool condition, const juce::String& message)
    {
        if (! condition)
            fail (message);
        return condition;
    }

    bool TrialContext::checkEqual (const juce::String& what, const juce::String& expected, const juce::String& actual)
    {
        // The comparison is exact, case included.
        return check (expected == actual, what + ": expected \"" + expected + "\", got \"" + actual + "\"");
    }

    bool TrialContext::checkEqual (const juce::String& what, int expected, int actual)
    {
        return check (expected == actual, what + ": expected " + juce::String (expected) + ", got " + juce::String (actual));
    }

    bool TrialContext::checkNear (const juce::String& what, double expected, double actual, double tolerance)
    {
        // The bound itself still passes. A NaN compares false and is therefore recorded as a
        // failure.
        return check (std::abs (expected - actual) <= tolerance,
                      what + ": expected " + juce::String (expected, 6) + " (within " + juce::String (tolerance) + "), got "
                          + juce::String (actual, 6));
    }

    void TrialContext::note (const juce::String& message)
    {
        std::cout << "  " << message << std::endl;
    }

    std::unique_ptr<juce::AudioPluginInstance> TrialContext::createInstance (double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = plugin.createInstance (sampleRate, blockSize, error);
        // The failure is recorded here, so a caller that gets null can simply return.
        if (instance == nullptr)
            fail ("could not create an instance of the " + juce::String (formatKey (getFormat())) + " plug-in: " + error);
        return instance;
    }

    bool Trial::appliesTo (Format format) const
    {
        // A trial with an empty format list applies to nothing.
        return std::find (formats.begin(), formats.end(), format) != formats.end();
    }
}
