#pragma once

#include "HostTrial.h"
#include "Lv2BundleFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace q85host
{
    /** The built plug-in bundle of one format, found through JUCE's own hosting the way a host's
        plug-in scan finds it. Construct it after the Sandbox: JUCE's LV2 hosting reads the
        user's LV2 folders when it starts. */
    class PluginUnderTest
    {
    public:
        PluginUnderTest (Format formatToLoad, const juce::File& bundleToLoad);

        /** Scans the bundle; false with a reason when it holds no plug-in of this format. */
        bool scan (juce::String& error);

        Format getFormat() const noexcept { return format; }
        const juce::File& getBundle() const noexcept { return bundle; }
        const juce::PluginDescription& getDescription() const noexcept { return description; }

        /** For LV2 bundles: what the Turtle files say, read apart from JUCE. */
        const std::optional<Lv2BundleFacts>& getLv2Facts() const noexcept { return lv2Facts; }

        /** A new instance, prepared by the format for this rate and block size; null with a reason. */
        std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& error);

    private:
        juce::AudioPluginFormat* findFormat() const;

        Format format;
        juce::File bundle;
        juce::AudioPluginFormatManager formatManager;
        juce::PluginDescription description;
        std::optional<Lv2BundleFacts> lv2Facts;
    };
}
