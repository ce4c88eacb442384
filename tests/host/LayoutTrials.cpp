// The channel layouts a VST3 host may offer. LV2 bundles declare fixed stereo ports, so there
// is nothing to negotiate there.

#include "PluginUnderTest.h"
#include "TrialSupport.h"
#include "tests/support/MainBuses.h"

namespace q85host
{
namespace
{
    // One pair of channel sets a host might offer and the answer expected from the plug-in.
    struct LayoutCase
    {
        const char* label;
        juce::AudioChannelSet input, output;
        bool accepted;
    };

    // The expected answer is true just where input and output are the same set. The refused rows
    // cover both directions, more channels out than in and fewer.
    std::vector<LayoutCase> layoutCases()
    {
        using Set = juce::AudioChannelSet;
        return {
            { "mono in, mono out",     Set::mono(),              Set::mono(),              true },
            { "stereo in, stereo out", Set::stereo(),            Set::stereo(),            true },
            { "5.1 in, 5.1 out",       Set::create5point1(),     Set::create5point1(),     true },
            { "7.1 in, 7.1 out",       Set::create7point1(),     Set::create7point1(),     true },
            { "7.1.4 in, 7.1.4 out",   Set::create7point1point4(), Set::create7point1point4(), true },
            { "stereo in, 5.1 out",    Set::stereo(),            Set::create5point1(),     false },
            { "5.1 in, stereo out",    Set::create5point1(),     Set::stereo(),            false },
            { "mono in, stereo out",   Set::mono(),              Set::stereo(),            false },
        };
    }

    using q85test::mainBuses;

    // The steps share one instance and their order matters: probe, apply, then try a layout that
    // must be refused. The channel counts read in between show which of the calls changed
    // something. The instance is not prepared for playing, since bus layouts are changed while
    // processing is stopped.
    void checkLayouts (TrialContext& context)
    {
        auto instance = context.createInstance (48000.0, 512);
        if (instance == nullptr)
            return;

        // One bus each way, matching the single input and output set that the layouts below are
        // built from.
        context.checkEqual ("input buses", 1, instance->getBusCount (true));
        context.checkEqual ("output buses", 1, instance->getBusCount (false));

        for (const auto& layoutCase : layoutCases())
        {
            // Asks without applying, so the rows do not depend on each other.
            const bool accepted = instance->checkBusesLayoutSupported (mainBuses (layoutCase.input, layoutCase.output));
            context.check (accepted == layoutCase.accepted,
                           juce::String (layoutCase.label) + ": expected the plug-in to " + (layoutCase.accepted ? "accept" : "refuse")
                               + " it, it " + (accepted ? "accepted" : "refused"));
        }

        // A probe leaves the layout as it was; applying one changes it.
        context.checkEqual ("input channels after probing", 2, instance->getMainBusNumInputChannels());
        context.check (instance->setBusesLayout (mainBuses (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())),
                       "applying 5.1 in, 5.1 out failed");
        // 5.1 is six channels: five and the low-frequency one.
        context.checkEqual ("input channels after applying 5.1", 6, instance->getMainBusNumInputChannels());
        context.checkEqual ("output channels after applying 5.1", 6, instance->getMainBusNumOutputChannels());
        context.check (! instance->setBusesLayout (mainBuses (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1())),
                       "applying stereo in, 5.1 out succeeded");
        // Still the 6 of the layout applied before. A 2 here would mean that the refused layout
        // had been applied to the input side.
        context.checkEqual ("input channels after a refused layout", 6, instance->getMainBusNumInputChannels());
    }

    // With VST3 alone in the list, "all" leaves this trial out for LV2, and asking for it by name
    // with --format lv2 is a command-line error.
    const TrialRegistration layoutsTrial ({ "layouts", "equal layouts accepted, unequal ones refused",
                                            { Format::vst3 }, checkLayouts });
}
}
