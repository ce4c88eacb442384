#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/TrialRegistry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace q85host
{
    class PluginUnderTest;
    class Sandbox;

    /** The plug-in formats this program hosts. */
    enum class Format
    {
        vst3,
        lv2
    };

    /** "vst3" or "lv2": the spelling used on the command line and in test names. */
    const char* formatKey (Format format) noexcept;
    std::optional<Format> formatFromKey (const juce::String& key);

    /** What a running trial works with: the plug-in, the sandbox it runs in, a folder for the files
        it leaves for later comparisons, and the record of what differed from what was expected.
        A failed check is recorded and the trial goes on, so one run reports every difference. */
    class TrialContext
    {
    public:
        TrialContext (PluginUnderTest& pluginToTest, Sandbox& sandboxInUse, const juce::File& outputFolderToUse);

        PluginUnderTest& plugin;
        Sandbox& sandbox;
        const juce::File outputFolder;

        Format getFormat() const noexcept;

        /** Records a failure with a message that says what differed. */
        void fail (const juce::String& message);

        /** Records a failure when the condition is false; returns the condition. */
        bool check (bool condition, const juce::String& message);

        /** Records "<what>: expected <expected>, got <actual>" when the two differ. */
        bool checkEqual (const juce::String& what, const juce::String& expected, const juce::String& actual);
        bool checkEqual (const juce::String& what, int expected, int actual);
        bool checkNear (const juce::String& what, double expected, double actual, double tolerance);

        /** An informational line in the trial's output. */
        void note (const juce::String& message);

        /** A new instance of the plug-in, or null after recording why it could not be made. */
        std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize);

        int getNumFailures() const noexcept { return numFailures; }

    private:
        int numFailures = 0;
    };

    /** One check of the plug-in as a host sees it, run on the formats it names. */
    struct Trial
    {
        juce::String name;
        juce::String summary;
        std::vector<Format> formats;
        std::function<void (TrialContext&)> run;

        bool appliesTo (Format format) const;
    };

    /** Every trial of the program in registration order; each trial file registers its own
        with a static TrialRegistration. */
    using TrialRegistry = q85test::TrialRegistry<Trial>;
    using TrialRegistration = TrialRegistry::Registration;
    inline std::vector<Trial>& trialRegistry() { return TrialRegistry::all(); }
    inline const Trial* findTrial (const juce::String& name) { return TrialRegistry::find (name); }
}
