// Channel layouts. VST3 hosts negotiate them: every layout from mono to 9.1.6 renders with all
// checks (the LFE channels are left out of the ceiling rule, which is for main channels), and
// layouts outside that table are refused and leave the instance as it was. The LV2 bundle
// declares fixed stereo ports, so its host can offer nothing else.

#include "tests/support/MainBuses.h"
#include "RenderPrograms.h"

namespace q85validate
{
namespace
{
    using Set = juce::AudioChannelSet;
    using CT = juce::AudioChannelSet::ChannelType;

    // Input and output are kept apart so that the refused table can pair different sets; in the
    // supported table both are the same.
    struct NamedLayout
    {
        const char* name;
        Set input, output;
    };

    // A channel set holds types, not an order, so the order of the list has no effect on the
    // channel order.
    Set channels (std::initializer_list<CT> types)
    {
        return Set::channelSetWithChannels (juce::Array<CT> (types));
    }

    // Has 16 channels, as many as 9.1.6 (9 + 1 + 6), but no LFE, so a plug-in that only compared
    // channel counts would wrongly accept it.
    Set sixteenWithoutLfe()
    {
        return channels ({ CT::left, CT::right, CT::centre, CT::leftSurroundSide, CT::rightSurroundSide,
                           CT::leftSurroundRear, CT::rightSurroundRear, CT::leftCentre, CT::rightCentre,
                           CT::topFrontLeft, CT::topFrontRight, CT::topSideLeft, CT::topSideRight,
                           CT::topRearLeft, CT::topRearRight, CT::topMiddle });
    }

    // supported() picks the stereo entry by its index 1, so stereo must stay second when rows are
    // added or moved.
    std::vector<NamedLayout> supportedLayouts()
    {
        return {
            { "mono", Set::mono(), Set::mono() },
            { "stereo", Set::stereo(), Set::stereo() },
            { "LCR", Set::createLCR(), Set::createLCR() },
            { "quad", Set::quadraphonic(), Set::quadraphonic() },
            { "5.0", Set::create5point0(), Set::create5point0() },
            { "5.1", Set::create5point1(), Set::create5point1() },
            { "7.0", Set::create7point0(), Set::create7point0() },
            { "7.1", Set::create7point1(), Set::create7point1() },
            { "7.1.2", Set::create7point1point2(), Set::create7point1point2() },
            { "7.1.4", Set::create7point1point4(), Set::create7point1point4() },
            { "9.1.6", Set::create9point1point6(), Set::create9point1point6() },
        };
    }

    // The first four rows differ between input and output. Several of the others share a channel
    // count with an accepted layout and differ only in channel types: LCRS has 4 like quad, 6.0
    // has 6 like 5.1, and 5.1.4 has 10 like 7.1.2.
    std::vector<NamedLayout> refusedLayouts()
    {
        return {
            { "stereo in, 5.1 out", Set::stereo(), Set::create5point1() },
            { "5.1 in, stereo out", Set::create5point1(), Set::stereo() },
            { "mono in, stereo out", Set::mono(), Set::stereo() },
            { "stereo in, mono out", Set::stereo(), Set::mono() },
            { "6.0", Set::create6point0(), Set::create6point0() },
            { "LCRS", Set::createLCRS(), Set::createLCRS() },
            { "7.1.6", Set::create7point1point6(), Set::create7point1point6() },
            { "5.1.4", Set::create5point1point4(), Set::create5point1point4() },
            { "7.0.2", Set::create7point0point2(), Set::create7point0point2() },
            // Only channel types a VST3 speaker arrangement can name: JUCE's hosting has no
            // VST3 speaker for the wide channels.
            { "16 channels without LFE", sixteenWithoutLfe(), sixteenWithoutLfe() },
        };
    }

    // HostedInstance::setLayout() takes one set for both directions and so cannot express the
    // mismatched rows; refused() goes through this instead.
    juce::AudioProcessor::BusesLayout busesOf (const NamedLayout& layout)
    {
        return q85test::mainBuses (layout.input, layout.output);
    }

    void supported (TrialContext& context)
    {
        auto layouts = supportedLayouts();
        if (! context.isVst3())
            layouts = { layouts[1] };

        for (const auto& layout : layouts)
        {
            // Each layout gets a fresh instance, so none inherits state from the one before. A
            // failed creation ends the trial, while a refused layout or a wrong channel count
            // skips only that row.
            auto instance = HostedInstance::create (context);
            if (instance == nullptr)
                return;
            if (! context.check (instance->setLayout (layout.input), juce::String (layout.name) + " was refused"))
                continue;
            if (! context.check (instance->getNumChannels() == layout.input.size(),
                                 juce::String (layout.name) + ": the instance has " + juce::String (instance->get().getTotalNumInputChannels())
                                     + " input channels"))
                continue;

            RenderPlan plan;
            plan.where = layout.name;
            plan.blockSize = 480;
            // At 48000 Hz, 0.12 s is 5760 samples, or twelve blocks of 480.
            plan.minimumSegmentSeconds = 0.12;
            runPlan (context, *instance, plan);
        }
    }

    void refused (TrialContext& context)
    {
        auto instance = HostedInstance::create (context);
        if (instance == nullptr)
            return;

        // Taken once, before any attempt, and compared after each row. All rows use this one
        // instance, so a change left behind by one refusal also shows up in the rows after it.
        const auto before = instance->get().getBusesLayout();
        for (const auto& layout : refusedLayouts())
        {
            context.check (! instance->get().checkBusesLayoutSupported (busesOf (layout)), juce::String (layout.name) + " was accepted");
            // The result is left unread because the comparison below decides. The support query
            // above only asks; this call makes the attempt, and going past setLayout() is why the
            // channels must be refreshed by hand.
            instance->get().setBusesLayout (busesOf (layout));
            instance->refreshChannels();
            context.check (instance->get().getBusesLayout() == before,
                           juce::String (layout.name) + ": the refused layout changed the instance's layout to "
                               + instance->get().getBus (true, 0)->getCurrentLayout().getDescription());
        }

        // A VST3 host may switch the buses off altogether (a plug-in cannot refuse that there):
        // a few blocks without channels, then stereo again.
        if (context.isVst3())
        {
            // With the buses off the channel count is 0, so render() copies nothing from `none`
            // and hands processBlock a view with no channels. The instance is released before
            // stereo is set, so the layout changes while it is not prepared.
            context.check (instance->setLayout (Set::disabled()), "switching the buses off was refused");
            instance->prepare (48000.0, 512);
            juce::AudioBuffer<double> none (2, 512);
            for (int b = 0; b < 8; ++b)
                instance->render (none, 512);
            instance->release();
            context.check (instance->setLayout (Set::stereo()), "stereo was refused after the buses were off");
        }

        // Still a working stereo instance after all the refusals.
        RenderPlan plan;
        // In VST3 this also covers the return from disabled buses, since the same instance has
        // just been through both.
        plan.where = "stereo after the refusals";
        runPlan (context, *instance, plan);
    }

    // Registered for both formats although LV2 has one row left: its stereo ports still get the
    // full render.
    const TrialRegistration supportedTrial ({ "layouts-supported", "every accepted layout (VST3: mono to 9.1.6; LV2: its stereo ports) renders with all checks",
                                              bothFormats(), supported });
    const TrialRegistration refusedTrial ({ "layouts-refused", "layouts outside the table are refused and change nothing",
                                            bothFormats(), refused });
}
}
