/*
 * Describes the plug-in as an AAX effect, partly from the identity constants and partly by asking
 * a real processor. A temporary instance supplies the effect name and is then offered each named
 * stem format in turn. The formats it supports are listed by name, so the description follows the
 * processor's own layout rule instead of repeating it.
 */
#include "processor/HostDescription.h"

#include "shared/PluginIdentity.h"
#include "processor/PluginProcessor.h"

namespace q85p
{
namespace
{
    using CT = juce::AudioChannelSet::ChannelType;

    // Spells out a set by its channel types; the formats below use it for the 9.0.4, 9.1.4 and
    // 9.0.6 sets.
    juce::AudioChannelSet channels (std::initializer_list<CT> types)
    {
        return juce::AudioChannelSet::channelSetWithChannels (juce::Array<CT> (types));
    }

    // The base arrives by value, so the additions change this copy only. Each extra type should be
    // absent from the base: adding one already present would not raise the channel count.
    juce::AudioChannelSet withExtra (juce::AudioChannelSet base, std::initializer_list<CT> extra)
    {
        for (auto type : extra)
            base.addChannel (type);
        return base;
    }
}

// The order here is also the order of the names in the finished description. A format the
// processor does not support may stay in this list, because describeEffect filters it out.
const std::vector<StemFormat>& hostStemFormats()
{
    using S = juce::AudioChannelSet;
    // Channel count alone does not identify a format. The SDDS and DTS forms of 7.0 both have
    // seven channels but of different types, and third-order ambisonics has 16, like 9.1.6, so
    // each entry carries its full set.
    static const std::vector<StemFormat> formats {
        { "Mono",       S::mono() },
        { "Stereo",     S::stereo() },
        { "LCR",        S::createLCR() },
        { "LCRS",       S::createLCRS() },
        { "Quad",       S::quadraphonic() },
        { "5.0",        S::create5point0() },
        { "5.1",        S::create5point1() },
        { "6.0",        S::create6point0() },
        { "6.1",        S::create6point1() },
        { "7.0 SDDS",   S::create7point0SDDS() },
        { "7.1 SDDS",   S::create7point1SDDS() },
        { "7.0 DTS",    S::create7point0() },
        { "7.1 DTS",    S::create7point1() },
        { "7.0.2",      S::create7point0point2() },
        { "7.1.2",      S::create7point1point2() },
        { "5.0.2",      withExtra (S::create5point0(), { CT::topSideLeft, CT::topSideRight }) },
        { "5.1.2",      S::create5point1point2() },
        { "5.0.4",      withExtra (S::create5point0(), { CT::topFrontLeft, CT::topFrontRight, CT::topRearLeft, CT::topRearRight }) },
        { "5.1.4",      S::create5point1point4() },
        { "7.0.4",      S::create7point0point4() },
        { "7.1.4",      S::create7point1point4() },
        { "7.1.6",      S::create7point1point6() },
        { "9.0.4",      channels ({ CT::left, CT::right, CT::centre, CT::leftSurroundSide, CT::rightSurroundSide,
                                    CT::leftSurroundRear, CT::rightSurroundRear, CT::wideLeft, CT::wideRight,
                                    CT::topFrontLeft, CT::topFrontRight, CT::topRearLeft, CT::topRearRight }) },
        { "9.1.4",      channels ({ CT::left, CT::right, CT::centre, CT::LFE, CT::leftSurroundSide, CT::rightSurroundSide,
                                    CT::leftSurroundRear, CT::rightSurroundRear, CT::wideLeft, CT::wideRight,
                                    CT::topFrontLeft, CT::topFrontRight, CT::topRearLeft, CT::topRearRight }) },
        { "9.0.6",      channels ({ CT::left, CT::right, CT::centre, CT::leftSurroundSide, CT::rightSurroundSide,
                                    CT::leftSurroundRear, CT::rightSurroundRear, CT::wideLeft, CT::wideRight,
                                    CT::topFrontLeft, CT::topFrontRight, CT::topSideLeft, CT::topSideRight,
                                    CT::topRearLeft, CT::topRearRight }) },
        { "9.1.6",      S::create9point1point6() },
        { "Ambisonics 1st order", S::ambisonic (1) },
        { "Ambisonics 2nd order", S::ambisonic (2) },
        { "Ambisonics 3rd order", S::ambisonic (3) },
    };
    return formats;
}

EffectDescription describeEffect()
{
    // The base class reads this type while it is being constructed, so it has to be set before the
    // processor is made. Set afterwards, it would not reach this instance.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    auto processor = std::make_unique<PluginProcessor>();
    // Put back at once, or the next processor created would also take itself for an AAX one.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    namespace id = identity;
    EffectDescription d;
    d.effectIdentifier = id::bundleIdentifier;
    d.manufacturerName = id::companyName;
    d.packageNames.add (id::productName);
    d.packageNames.add (id::productName);
    d.packageVersion = id::versionNumber;
    // Taken from the instance, so it is the name the processor itself reports.
    d.effectName = processor->getName();
    d.category = id::aaxCategory;
    d.manufacturerId = id::manufacturerCode;
    d.productId = id::pluginCode;

    for (const auto& format : hostStemFormats())
    {
        // One input and one output bus with the same set. Layouts whose input and output differ
        // are not tried, so support for them does not show in the result.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (format.channels);
        layout.outputBuses.add (format.channels);
        // This only asks; the processor's current layout is not changed, so one instance can serve
        // the whole loop.
        if (processor->isBusesLayoutSupported (layout))
            d.componentStemFormats.add (format.name);
    }

    processor.reset();
    return d;
}
}
