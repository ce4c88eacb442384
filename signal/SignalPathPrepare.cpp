/*
 * Turns a host's rate, block size and channel layout into working buffers, delays, ramps and
 * coefficients, and puts playback state back to its start. The order in prepare matters: the
 * usable rate and the channel maps come first because the clipper, meters and delays are built
 * from them, and the latency is read before the two delays that take it.
 */
#include "signal/SignalPath.h"

#include "shared/ParameterRanges.h"
#include "signal/GainFormulas.h"
#include "signal/OversamplingLatency.h"

// Sizing and resetting the signal path. prepare allocates; it runs on a host control thread,
// or on the audio thread when the host enlarges the block.

namespace q85p
{
namespace
{
    // A rate that is not a positive finite number never reaches a coefficient.
    constexpr double fallbackSampleRate = 44100.0;
    // Far beyond any host, low enough that every sample count derived from it fits an int.
    constexpr double largestSampleRate = 1.0e7;

    double usableSampleRate (double sampleRate) noexcept
    {
        if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
            return fallbackSampleRate;
        // With the test above, 0 or NaN becomes 44100, while 2e7 is cut to 1e7.
        return juce::jmin (sampleRate, largestSampleRate);
    }
}

SignalPath::SignalPath()
    : driveRange (ranges::drive()), trimRange (ranges::trim()), latencySamples (oversamplingLatency())
{
}

SignalPath::Setup SignalPath::Setup::forLayout (double sampleRate, int maximumBlockSize, const juce::AudioChannelSet& layout)
{
    return { sampleRate, maximumBlockSize, layout, layout.size(), layout.size() };
}

void SignalPath::prepare (const Setup& setup)
{
    wasPlaying = false;
    processRate = usableSampleRate (setup.sampleRate);

    updateChannelMaps (setup);
    installOversamplingKernels (oversampler);

    // A block size or channel count of 0 is raised to 1, so every buffer has at least one sample
    // to work on.
    preparedBlockSize = juce::jmax (1, setup.maximumBlockSize);
    scratch.setSize (juce::jmax (1, setup.mainBusChannels), preparedBlockSize);
    scratch.clear();

    const int channels = juce::jmax (1, setup.inputChannels);
    oversampler.prepare (processRate, preparedBlockSize, channels, Oversampler::Use::onePassOnly);
    latencySamples = oversamplingLatency();

    // The clipper runs on oversampled audio, so its time constants need the multiplied rate.
    clipper.prepare (processRate * Oversampler::factor, channelRoles.mainCount);
    clipper.setDriveAndFlavor (raw.drive.load(), (int) std::lround (raw.flavor.load()));

    meters.prepare (processRate, channelRoles, clipBalance.groups, clipBalance.weights);
    lfeDelay.prepare (latencySamples, preparedBlockSize, (int) channelRoles.lfeChannels.size());
    dryDelay.prepare (latencySamples, channels);

    for (auto* ramp : { &trimRamp, &matchWetRamp, &matchDryRamp, &lfeDriveFollower })
        ramp->setRate (processRate);
    // The size of a step that covers the range 0 to 1 in 30 ms: at 48000 Hz, 1/1440.
    mixStep = 1.0 / (processRate * 0.03);
    dryBuffer.setSize (channels, preparedBlockSize);
    dryBuffer.clear();

    rampSnapRequest = true;
    bypassSettled = raw.bypass.load() > 0.5f;
    mixPosition = mixTarget = 1.0;
    metersActive = true;
    fullPathRan = false;

    gainSmoother.bind (GainSmoother::driveIndex, &driveRange, &raw.drive);
    gainSmoother.bind (GainSmoother::trimIndex, &trimRange, &raw.trim);
    gainSmoother.prepare (processRate);

    // A reset still pending is dropped, since a full one follows here.
    resetRequest.store (0, std::memory_order_release);
    resetSignalPath();
    startFadeIn (true);

    haveExpectedStart = false;
    wasNonRealtime = false;
    hadPosition = false;
    inSync = false;
}

// Touches only the oversampler and the clipper. The clipper's rings keep the capacity reserved in
// prepare, so clearing them does not allocate.
void SignalPath::reset() noexcept
{
    oversampler.reset();
    clipper.reset();
}

void SignalPath::updateChannelMaps (const Setup& setup)
{
    channelRoles = ChannelRoles::forLayout (setup.layout, setup.inputChannels);
    layoutFlags = layoutFlagsOf (setup.layout, channelRoles);
    // The list is read only when the layout has an LFE channel; -1 stands for none.
    firstLfeChannel = layoutFlags.hasLfe ? channelRoles.lfeChannels.front() : -1;

    clipBalance = buildClipBalanceGroups (setup.layout, channelRoles.mainCount);
}
}
