#pragma once

#include "tests/host/HostTrial.h"
#include "tests/support/TrialRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace q85host
{
    class PluginUnderTest;
}

namespace q85validate
{
    using q85host::Format;

    /** What a running trial works with: the scanned plug-in, its own seeded random source, and
        the record of what differed. Failures may be recorded from any thread; the first few of
        each trial are kept for the report. */
    class TrialContext
    {
    public:
        TrialContext (q85host::PluginUnderTest& pluginToTest, std::uint32_t seed, bool shortRun);

        q85host::PluginUnderTest& plugin;
        const std::uint32_t seed;
        const bool quick;   // shorter renders (sanitizer builds)

        Format getFormat() const noexcept;
        bool isVst3() const noexcept { return getFormat() == Format::vst3; }

        /** Records a difference; thread-safe. */
        void fail (const juce::String& message);

        /** Records a difference when the condition is false; returns the condition. */
        bool check (bool condition, const juce::String& message);

        /** Kept for the verbose report only. */
        void note (const juce::String& message);

        int getNumFailures() const noexcept { return numFailures.load(); }
        juce::StringArray getDetails() const;
        juce::StringArray getNotes() const;

        /** A new instance of the plug-in, or null after recording why there is none. */
        std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize);

        /** A random source for this trial, the same on every run with the same seed. */
        juce::Random random;

    private:
        std::atomic<int> numFailures { 0 };
        mutable std::mutex detailLock;
        juce::StringArray details, notes;
    };

    /** One validation trial, run on the formats it names. A trial with a reason in `disabled`
        is listed and not run; it is reported as disabled when DisabledTrials.h records it with
        that reason, and as failed when not. */
    struct Trial
    {
        juce::String name;
        juce::String summary;
        std::vector<Format> formats;
        std::function<void (TrialContext&)> run;
        juce::String disabled;

        bool appliesTo (Format format) const;
    };

    /** Every trial in registration order; each trial file registers its own with a static
        TrialRegistration. */
    using TrialRegistry = q85test::TrialRegistry<Trial>;
    using TrialRegistration = TrialRegistry::Registration;
    inline std::vector<Trial>& trialRegistry() { return TrialRegistry::all(); }

    /** Both formats: what most trials run on. */
    inline std::vector<Format> bothFormats() { return { Format::vst3, Format::lv2 }; }
}
