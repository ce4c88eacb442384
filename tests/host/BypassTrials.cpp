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
        auto instance = createPreparedInstance (context, 48000.0, blockSize);
        if (instance == nullptr)
            return;

        const auto format = context.getFormat();
        auto* hostBypass = instance->getBypassParameter();
        auto* pluginBypass = findParameterByName (*instance, format, "Bypass");
        if (! context.check (hostBypass != nullptr, "the host found no bypass control")
            || ! context.check (pluginBypass != nullptr, "no parameter named \"Bypass\""))
            return;

        // VST3: the host's bypass is the plug-in's parameter itself, in the plug-in's words.
        // LV2: the host switches the lv2:enabled port, the plug-in reports its Bypass parameter
        // back, and the host words the toggle itself.
        for (const bool bypassed : { true, false, true })
        {
            hostBypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            processSilence (*instance, 2, blockSize);
            const auto what = juce::String ("plug-in Bypass after the host ") + (bypassed ? "bypassed" : "re-enabled");
            context.checkNear (what, bypassed ? 1.0 : 0.0, pluginBypass->getValue(), 1.0e-6);
            context.checkEqual (what + " as text", format == Format::vst3 ? (bypassed ? "ON" : "OFF") : (bypassed ? "On" : "Off"),
                                pluginBypass->getCurrentValueAsText());
        }
        instance->releaseResources();
    }

    const TrialRegistration hostBypassTrial ({ "host-bypass", "the host's bypass switches the plug-in's Bypass parameter",
                                               { Format::vst3, Format::lv2 }, checkHostBypass });
}
}
