/*
 * Keeps the record of one trial while it runs and answers which formats a trial is for. Trial code
 * reports through check or fail, which count every difference but store only the first few texts.
 * One mutex guards both text lists, while the count is atomic and can be read without it.
 */
#include "ValidationTrial.h"

#include "tests/host/PluginUnderTest.h"

namespace q85validate
{
    namespace
    {
        constexpr int maxDetailsPerTrial = 12;
    }

    TrialContext::TrialContext (q85host::PluginUnderTest& pluginToTest, std::uint32_t seedToUse, bool shortRun)
        : plugin (pluginToTest), seed (seedToUse), quick (shortRun), random ((juce::int64) seedToUse)
    {
    }

    Format TrialContext::getFormat() const noexcept
    {
        return plugin.getFormat();
    }

    void TrialContext::fail (const juce::String& message)
    {
        // The atomic increment gives each caller its own number, even with several threads.
        // Numbers 1 to 12 store their text, 13 stores the closing notice, and later ones only
        // count.
        const auto count = ++numFailures;
        const std::lock_guard<std::mutex> lock (detailLock);
        if (count <= maxDetailsPerTrial)
            details.add (message);
        else if (count == maxDetailsPerTrial + 1)
            details.add ("(further differences not listed)");
    }

    bool TrialContext::check (bool condition, const juce::String& message)
    {
        if (! condition)
            fail (message);
        return condition;
    }

    void TrialContext::note (const juce::String& message)
    {
        const std::lock_guard<std::mutex> lock (detailLock);
        notes.add (message);
    }

    juce::StringArray TrialContext::getDetails() const
    {
        const std::lock_guard<std::mutex> lock (detailLock);
        return details;
    }

    juce::StringArray TrialContext::getNotes() const
    {
        const std::lock_guard<std::mutex> lock (detailLock);
        return notes;
    }

    // A null result has already been recorded as a failure, so the caller only has to stop.
    std::unique_ptr<juce::AudioPluginInstance> TrialContext::createInstance (double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = plugin.createInstance (sampleRate, blockSize, error);
        if (instance == nullptr)
            fail ("could not create an instance: " + error);
        return instance;
    }

    bool Trial::appliesTo (Format format) const
    {
        return std::find (formats.begin(), formats.end(), format) != formats.end();
    }
}
