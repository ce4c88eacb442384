#include "processor/ProcessSettings.h"

#include "platform/Folders.h"
#include "processor/PluginIdentity.h"
#include "processor/PluginProcessor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <mutex>

namespace q85p
{
namespace
{
    juce::File globalSettingsFile()
    {
        return platform::settingsFolder().getChildFile (juce::String (identity::productName) + "_Globals.settings");
    }

    int readSwitch (const char* key, int defaultValue)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (globalSettingsFile(), options);
        const int value = file.getIntValue (key, defaultValue);
        return value == 0 || value == 1 ? value : defaultValue;
    }
}

void readProcessSettingsOnce()
{
    static std::once_flag migrated, read;

    // Older settings files move to the current place before anything reads them.
    std::call_once (migrated, [] {});

    std::call_once (read, []
    {
        PluginProcessor::tooltipsEnabled.exchange (readSwitch ("tooltip_on", 0));
        PluginProcessor::mouseWheelEnabled.exchange (readSwitch ("wheel_on", 1));
    });
}
}
