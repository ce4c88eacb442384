/*
 * Loads one plug-in bundle through JUCE's hosting, using a manager that holds a single format. The
 * scan has to succeed first: it turns the bundle into an identifier, the folder path for VST3 or
 * the plug-in URI for LV2, and stores the one description found. Instances are then created from
 * that description. Failures come back as text in the error argument.
 */
#include "PluginUnderTest.h"

namespace q85host
{
    PluginUnderTest::PluginUnderTest (Format formatToLoad, const juce::File& bundleToLoad)
        : format (formatToLoad), bundle (bundleToLoad)
    {
        // The manager takes ownership of the format. Just one is added, which is why findFormat
        // can take index 0.
        if (format == Format::vst3)
            formatManager.addFormat (new juce::VST3PluginFormat());
        else
            formatManager.addFormat (new juce::LV2PluginFormat());
    }

    juce::AudioPluginFormat* PluginUnderTest::findFormat() const
    {
        return formatManager.getNumFormats() > 0 ? formatManager.getFormat (0) : nullptr;
    }

    bool PluginUnderTest::scan (juce::String& error)
    {
        auto* pluginFormat = findFormat();
        if (pluginFormat == nullptr)
        {
            error = "this build has no hosting for the format";
            return false;
        }

        if (! bundle.isDirectory())
        {
            error = "no bundle at " + bundle.getFullPathName();
            return false;
        }

        juce::String identifier = bundle.getFullPathName();
        if (format == Format::lv2)
        {
            // LV2 plug-ins are found by URI among the bundles of the search path, so the URI comes
            // from the bundle itself and its parent folder joins the search.
            lv2Facts = readLv2Bundle (bundle, error);
            if (! lv2Facts)
                return false;
            identifier = lv2Facts->uri;
            if (const auto other = findOtherLv2Copy (identifier, bundle); other.isNotEmpty())
            {
                error = "another copy of " + identifier + " in " + other + " would be loaded instead of the bundle under test";
                return false;
            }
            // Must run before findAllTypesForFile, which is given only the URI and so has no
            // folder to look in.
            const auto found = pluginFormat->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false);
            if (! found.contains (identifier))
            {
                error = "LV2 scan of " + bundle.getParentDirectory().getFullPathName() + " did not find " + identifier;
                return false;
            }
        }

        juce::OwnedArray<juce::PluginDescription> found;
        pluginFormat->findAllTypesForFile (found, identifier);
        if (found.size() != 1)
        {
            error = "expected one plug-in in " + identifier + ", the " + pluginFormat->getName() + " scan found "
                    + juce::String (found.size());
            return false;
        }

        // Copied by value, because the array deletes its descriptions when the scan returns.
        description = *found.getFirst();
        return true;
    }

    std::unique_ptr<juce::AudioPluginInstance> PluginUnderTest::createInstance (double sampleRate, int blockSize, juce::String& error)
    {
        // The description is assigned only at the end of a successful scan, so an empty identifier
        // means none has succeeded yet.
        if (description.fileOrIdentifier.isEmpty())
        {
            error = "the bundle was not scanned";
            return nullptr;
        }
        return formatManager.createPluginInstance (description, sampleRate, blockSize, error);
    }
}
