// What a host shows before and right after loading: identity, parameters, latency.

#include "PluginUnderTest.h"
#include "TrialSupport.h"

#include "shared/PluginIdentity.h"

namespace q85host
{
namespace
{
    constexpr const char* expectedName = "Q85 Tarv";
    constexpr const char* expectedManufacturer = "Vennox Traskel";
    // A new version has to be entered here and in the LV2 minor and micro numbers checked below.
    constexpr const char* expectedVersion = "1.2.5";

    // Compares the scan's description with the expected texts, then adds what the format alone can
    // tell: the category for VST3, the bundle's own facts for LV2. The name is checked once more
    // on a live instance.
    void checkIdentity (TrialContext& context)
    {
        const auto& description = context.plugin.getDescription();
        context.checkEqual ("scanned name", expectedName, description.name);
        context.checkEqual ("scanned manufacturer", expectedManufacturer, description.manufacturerName);
        context.checkEqual ("scanned input channels", 2, description.numInputChannels);
        context.checkEqual ("scanned output channels", 2, description.numOutputChannels);

        if (context.getFormat() == Format::vst3)
        {
            context.checkEqual ("scanned version", expectedVersion, description.version);
            // The category is a list separated by "|": "Fx|Dynamics" splits into "Fx" and
            // "Dynamics". A whole entry has to match, wherever it stands in the list.
            context.check (juce::StringArray::fromTokens (description.category, "|", "").contains ("Dynamics"),
                           "scanned category: expected the subcategory \"Dynamics\", got \"" + description.category + "\"");
        }
        else if (const auto& facts = context.plugin.getLv2Facts())
        {
            context.checkEqual ("LV2 URI", q85p::identity::lv2Uri, facts->uri);
            context.check (facts->uri.startsWith ("https://"), "LV2 URI is not an https URI: " + facts->uri);
            context.checkEqual ("LV2 doap:name", expectedName, facts->name);
            context.checkEqual ("LV2 maintainer", expectedManufacturer, facts->author);
            context.checkEqual ("LV2 release revision", expectedVersion, facts->releaseRevision);
            // LV2 has a minor and a micro number but no major one, so 1.2.5 appears as 2 and 5.
            context.checkEqual ("LV2 minor version", 2, facts->minorVersion);
            context.checkEqual ("LV2 micro version", 5, facts->microVersion);
        }

        // A null instance has already been recorded as a failure by createInstance(), so there is
        // nothing to add here.
        if (auto instance = context.createInstance (48000.0, 512))
            context.checkEqual ("instance name", expectedName, instance->getName());
    }

    // One row of the table below. The names serve as the key for finding the parameter in the
    // instance, and the rows stand in the order a VST3 host is expected to list them.
    struct ExpectedParameter
    {
        // The plug-in's own ID; hostParameterId() turns it into the form a host sees.
        const char* id;
        const char* name;
        float defaultValue; // normalised
        bool isBoolean;
        const char* defaultText; // as the plug-in formats it; empty: not checked
    };

    // Flavor's default 1 is the middle of 0..2.
    const ExpectedParameter expectedParameters[] = {
        { "vt_q85_drive_s",      "Drive",    0.0f, false, "0.0 dB" },
        { "vt_q85_flavor_s",     "Flavor",   0.5f, false, "1" },
        { "vt_q85_trim_s",       "Trim",     0.0f, false, "0.0" },
        { "vt_q85_bypass_btn",   "Bypass",   0.0f, true,  "OFF" },
        { "vt_q85_match_btn",    "Match",    0.0f, true,  "OFF" },
        { "vt_q85_dumpinfo_btn", "InfoDump", 0.0f, true,  "" },
    };

    // What a host stores in sessions and automation for the parameter: saved sessions depend on it.
    juce::String hostParameterId (Format format, const char* id)
    {
        // For "vt_q85_trim_s" this is "des:", the plug-in's URI, then ":vt_q85_trim_s", so a
        // changed URI changes the ID of each parameter.
        if (format == Format::lv2)
            return juce::String ("des:") + q85p::identity::lv2Uri + ":" + id;
        // JUCE's VST3 wrapper hashes the ID, with the top bit cleared for hosts that reject negative IDs.
        return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
    }

    // Works in two passes: first the names as one list, then each expected parameter by itself,
    // found by name. A missing parameter therefore shows in the list and as one failure of its
    // own, and the others are still checked.
    void checkParameters (TrialContext& context)
    {
        auto instance = context.createInstance (48000.0, 512);
        if (instance == nullptr)
            return;

        const auto format = context.getFormat();
        const auto parameters = pluginParameters (*instance, format);

        juce::StringArray names;
        for (auto* parameter : parameters)
            names.add (parameter->getName (256));
        juce::StringArray expectedNames;
        for (const auto& expected : expectedParameters)
            expectedNames.add (expected.name);
        // JUCE's LV2 hosting lists patch properties sorted by URI, so there only the set counts.
        if (format == Format::lv2)
        {
            // Both lists are sorted the same way, so a missing, extra or renamed parameter still
            // makes them differ.
            names.sort (false);
            expectedNames.sort (false);
        }
        // Joined into one text, a difference is reported once with both full lists. This is also
        // the check that catches an extra parameter, since the loop below looks only for expected
        // names.
        context.checkEqual (format == Format::vst3 ? "parameter names in host order" : "parameter names",
                            expectedNames.joinIntoString (", "), names.joinIntoString (", "));

        for (const auto& expected : expectedParameters)
        {
            auto* parameter = findParameterByName (*instance, format, expected.name);
            // The pointer is used from here on, so a missing parameter skips the rest of its row.
            if (! context.check (parameter != nullptr, juce::String ("no parameter named \"") + expected.name + "\""))
                continue;

            const juce::String what = juce::String (expected.name) + " ";
            // The expected ID is worked out from the table. For VST3 the mask keeps the lower 31
            // bits of the hash: a hash of -1 would become 2147483647.
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                context.checkEqual (what + "host parameter ID", hostParameterId (format, expected.id), hosted->getParameterID());
            // The default and the current value are separate checks: a new instance has to declare
            // its default and also start at it. Flavor gives 0.5 for both. The small tolerance
            // allows for float rounding on the way through the host.
            context.checkNear (what + "normalised default", expected.defaultValue, parameter->getDefaultValue(), 1.0e-6);
            context.checkNear (what + "current value on load", expected.defaultValue, parameter->getValue(), 1.0e-6);
            // JUCE's VST3 hosting knows toggles only by their two steps.
            if (format == Format::lv2)
                context.check (parameter->isBoolean() == expected.isBoolean,
                               what + (expected.isBoolean ? "is not a toggle" : "is a toggle"));
            // Two steps are off and on. This holds in both formats, unlike the toggle flag above.
            if (expected.isBoolean)
                context.checkEqual (what + "steps", 2, parameter->getNumSteps());

            // Only VST3 hosts ask the plug-in for its value texts; LV2 hosts format values themselves.
            if (format == Format::vst3 && *expected.defaultText != 0)
                context.checkEqual (what + "default text", expected.defaultText, parameter->getText (parameter->getDefaultValue(), 256));
        }

        // The parameter the host itself would use for bypassing, which is found in a different way
        // in each format.
        auto* hostBypass = instance->getBypassParameter();
        if (format == Format::vst3)
        {
            // The host's own bypass button must drive the plug-in's Bypass parameter.
            context.check (hostBypass != nullptr && hostBypass->getName (256) == "Bypass",
                           "the host's bypass is not the plug-in's \"Bypass\" parameter");
        }
        else
        {
            // Only its presence is checked here, as this is a port of its own and need not carry
            // the name "Bypass".
            context.check (hostBypass != nullptr, "the host found no lv2:enabled port to bypass with");
        }
    }

    void checkLatency (TrialContext& context)
    {
        // The latency is a fixed count of samples, whatever the rate.
        for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
        {
            // Each rate gets a new instance, so a latency left over from one rate cannot satisfy
            // the check at the next.
            auto instance = createPreparedInstance (context, sampleRate, 512);
            if (instance == nullptr)
                return;

            // LV2 reports latency through an output port, which a host reads after a run.
            processSilence (*instance, 2, 512);
            // The same 3 samples last about 0.068 ms at 44100 Hz and 0.031 ms at 96000 Hz; a
            // latency defined in time would give differing counts and fail here.
            context.checkEqual ("latency in samples at " + juce::String (sampleRate, 0) + " Hz", 3, instance->getLatencySamples());
            instance->releaseResources();
        }

        if (context.getFormat() == Format::lv2)
            if (const auto& facts = context.plugin.getLv2Facts())
                context.checkEqual ("LV2 latency port symbol", "latency", facts->latencyPortSymbol);
    }

    // These static objects enter their trials in the registry before main() runs, so HostMain.cpp
    // needs no list of them. The first text is the name that --trial takes.
    const TrialRegistration identityTrial ({ "identity", "name, manufacturer, version and category as a scan reports them",
                                             { Format::vst3, Format::lv2 }, checkIdentity });
    const TrialRegistration parametersTrial ({ "parameters", "the six parameters: names, order, defaults, the host's bypass",
                                               { Format::vst3, Format::lv2 }, checkParameters });
    const TrialRegistration latencyTrial ({ "latency", "3 samples of latency reported to the host",
                                            { Format::vst3, Format::lv2 }, checkLatency });
}
}
