#include "processor/ProcessSettings.h"

#include "presets/GlobalSettings.h"
#include "processor/PluginProcessor.h"

#include <mutex>

namespace q85p
{
void readProcessSettingsOnce()
{
    static std::once_flag migrated, read;

    // Older settings files move to the current place before anything reads them.
    std::call_once (migrated, migrateLegacySettings);

    std::call_once (read, []
    {
        PluginProcessor::tooltipsEnabled.exchange (readTooltipSwitch());
        PluginProcessor::mouseWheelEnabled.exchange (readMouseWheelSwitch());
    });
}
}
