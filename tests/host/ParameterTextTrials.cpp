// Setting parameters by name, as automation and a host's generic editor do.

#include "PluginUnderTest.h"
#include "TrialSupport.h"

#include <span>

namespace q85host
{
namespace
{
    struct TextCase
    {
        const char* parameter;
        const char* typed;       // text typed into the host; empty: set normalisedValue instead
        float normalisedValue;
        const char* expectedText;
    };

    // A VST3 host asks the plug-in both to read typed text and to format the result.
    const TextCase vst3Cases[] = {
        { "Drive",  "12 dB", 0.0f, "12.0 dB" },
        { "Drive",  "25",    0.0f, "18.0 dB" },
        { "Drive",  "",      1.0f, "18.0 dB" },
        { "Trim",   "-6",    0.0f, "-6.0" },
        { "Trim",   "",      0.0f, "0.0" },
        { "Flavor", "2",     0.0f, "2" },
        { "Bypass", "on",    0.0f, "ON" },
        { "Match",  "",      0.0f, "OFF" },
    };

    // An LV2 host parses and formats numbers itself over the range in the bundle and keeps the
    // value it sent (the plug-in reports back only changes of its own); a toggle, a parameter
    // whose range is atom:Bool, it shows as its own "On" or "Off". Bypass is left out: an LV2
    // host bypasses through the lv2:enabled port, see the host-bypass trial.
    const TextCase lv2Cases[] = {
        { "Drive",  "12",    0.0f, "12" },
        { "Drive",  "",      1.0f, "18" },
        { "Trim",   "6",     0.0f, "6" },
        { "Match",  "1",     0.0f, "On" },
        { "Match",  "",      0.0f, "Off" },
    };

    void checkParameterText (TrialContext& context)
    {
        constexpr int blockSize = 512;
        auto instance = createPreparedInstance (context, 48000.0, blockSize);
        if (instance == nullptr)
            return;

        const auto format = context.getFormat();
        const auto cases = format == Format::vst3 ? std::span<const TextCase> (vst3Cases) : std::span<const TextCase> (lv2Cases);
        for (const auto& textCase : cases)
        {
            auto* parameter = findParameterByName (*instance, format, textCase.parameter);
            if (! context.check (parameter != nullptr, juce::String ("no parameter named \"") + textCase.parameter + "\""))
                continue;

            const bool byText = *textCase.typed != 0;
            const auto value = byText ? parameter->getValueForText (textCase.typed) : textCase.normalisedValue;
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
            // The change reaches the plug-in with the next blocks.
            processSilence (*instance, 2, blockSize);

            const auto how = byText ? "typed \"" + juce::String (textCase.typed) + "\""
                                    : "normalised " + juce::String (textCase.normalisedValue);
            context.checkEqual (juce::String (textCase.parameter) + " " + how, textCase.expectedText, parameter->getCurrentValueAsText());
        }
        instance->releaseResources();
    }

    const TrialRegistration parameterTextTrial ({ "parameter-text", "set parameters by name through typed text and normalised values",
                                                  { Format::vst3, Format::lv2 }, checkParameterText });
}
}
