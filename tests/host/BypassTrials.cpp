// The host's own bypass control must reach the plug-in's "Bypass" parameter.

#include "PluginUnderTest.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    void checkHostBypass (TrialContext& context)
    {
        constexpr int blockSize = 512;
        auto instance = context.createInstance (48000.0, blockSize);
        if (instance == nullptr)
            return;
        prepare (*instance, 48000.0, blockSize);

        const auto format = context.getFormat();
        auto* hostBypass = instance->getBypassParameter();
        auto* pluginBypass = findParameterByName (*instance, format, "Bypass");
        if (! context.check (hostBypass != nullptr, "the host found no bypass control")
            || ! context.check (pluginBypass != nullptr, "no parameter named \"Bypass\""))
            return;

        // VST3: the host's bypass is the plug-in's parameter itself. LV2: the host switches the
        // lv2:enabled port, and the plug-in reports its Bypass parameter back.
        for (const bool bypassed : { true, false, true })
        {
            hostBypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            processSilence (*instance, 2, blockSize);
            context.checkEqual (juce::String ("plug-in Bypass after the host ") + (bypassed ? "bypassed" : "re-enabled"),
                                bypassed ? "ON" : "OFF", pluginBypass->getCurrentValueAsText());
        }
        instance->releaseResources();
    }

    const TrialRegistration hostBypassTrial ({ "host-bypass", "the host's bypass switches the plug-in's Bypass parameter",
                                               { Format::vst3, Format::lv2 }, checkHostBypass });
}
}
