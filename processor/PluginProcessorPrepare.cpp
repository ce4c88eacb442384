/*
 * Brings the whole audio path to a known start state for a given rate, block size and layout.
 * prepareToPlay refreshes the raw parameter values and the channel maps first, because the
 * clipper, meters and LFE delay are sized and set from them. It then prepares the oversampler and
 * the stages around it, reports the latency, and ends with a reset and a fade-in. releaseResources
 * clears the oversampler and clipper.
 */
#include "processor/PluginProcessor.h"

#include "shared/ParameterIds.h"
#include "signal/GainFormulas.h"
#include "signal/OversamplingLatency.h"

// Sizing and resetting the signal path. prepareToPlay allocates; it runs on a host control
// thread, or on the audio thread when the host enlarges the block.

namespace
{
    // A rate that is not a positive finite number never reaches a coefficient.
    constexpr double fallbackSampleRate = 44100.0;
    // Far beyond any host, low enough that every sample count derived from it fits an int.
    constexpr double largestSampleRate = 1.0e7;

    // NaN, infinity, zero and negative rates become 44100; 48000 passes unchanged, and 2.0e7 is
    // cut to 1.0e7.
    double usableSampleRate (double sampleRate) noexcept
    {
        if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
            return fallbackSampleRate;
        return juce::jmin (sampleRate, largestSampleRate);
    }
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    wasPlaying = false;
    processRate = usableSampleRate (sampleRate);

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto* raw = valueTreeState.getRawParameterValue (ranged->getParameterID()))
                parameterChanged (ranged->getParameterID(), raw->load());

    // Must precede the prepare calls below, which read channelRoles and clipBalance.
    updateChannelMaps();
    q85p::installOversamplingKernels (oversampler);

    // At least one sample and one channel, so a host that announces a block size of 0 does not
    // leave the buffers empty.
    preparedBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    scratch.setSize (juce::jmax (1, getMainBusNumInputChannels(), getMainBusNumOutputChannels()), preparedBlockSize);
    scratch.clear();

    const int channels = juce::jmax (1, getTotalNumInputChannels());
    oversampler.prepare (processRate, preparedBlockSize, channels);
    latencySamples = q85p::oversamplingLatency();

    // The clipper runs on oversampled audio, so its rate is the host rate times the oversampling
    // factor.
    clipper.prepare (processRate * q85p::Oversampler::factor, channelRoles.mainCount);
    clipper.setDriveAndFlavor (rawDrive.load(), (int) std::lround (rawFlavor.load()));

    meters.prepare (processRate, channelRoles, clipBalance.groups, clipBalance.weights);
    lfeDelay.prepare (latencySamples, (int) channelRoles.lfeChannels.size(), preparedBlockSize);

    if (getLatencySamples() != latencySamples)
        setLatencySamples (latencySamples);

    dryDelay.prepare (latencySamples, channels);

    for (auto* ramp : { &trimRamp, &matchWetRamp, &matchDryRamp, &lfeDriveFollower })
        ramp->setRate (processRate);
    // Step per sample for a mix move over 30 ms: at 48000 Hz that is 1/1440, so going from 0 to 1
    // takes 1440 samples.
    mixStep = 1.0 / (processRate * 0.03);
    dryBuffer.setSize (channels, preparedBlockSize);
    dryBuffer.clear();

    rampSnapRequest = true;
    bypassSettled = rawBypass.load() > 0.5f;
    mixPosition = mixTarget = 1.0;
    metersActive = true;
    fullPathRan = false;

    gainSmoother.bind (q85p::GainSmoother::driveIndex, valueTreeState.getParameter (q85p::ids::drive), &rawDrive);
    gainSmoother.bind (q85p::GainSmoother::trimIndex, valueTreeState.getParameter (q85p::ids::trim), &rawTrim);
    gainSmoother.prepare (processRate);

    // A reset asked for earlier is dropped because the full reset follows at once. The fade-in
    // starts after it, so that the reset cannot undo it.
    resetRequest.store (0, std::memory_order_release);
    resetSignalPath();
    startFadeIn (true);

    haveExpectedStart = false;
    wasNonRealtime = false;
    hadPosition = false;
    inSync = false;
}

void PluginProcessor::releaseResources()
{
    oversampler.reset();
    clipper.reset();
}

void PluginProcessor::updateChannelMaps()
{
    const auto layout = getChannelLayoutOfBus (true, 0);

    channelRoles = layout.size() == 0 ? q85p::ChannelRoles::fromChannelCount (getTotalNumInputChannels())
                                      : q85p::ChannelRoles::fromChannelSet (layout);
    // A layout without main channels would prepare the clipper for 0 channels, so the roles are
    // worked out again from the bare channel count.
    if (channelRoles.mainCount == 0)
        channelRoles = q85p::ChannelRoles::fromChannelCount (channelRoles.channelCount);

    // Derived after the fallback above, which may have replaced the roles. A firstLfeChannel of -1
    // means there is none, so test hasLfe before using it as an index.
    hasLfe = ! channelRoles.lfeChannels.empty();
    // Strictly more than four: quad gives false, 5.0 gives true.
    moreThanFourChannels = layout.size() > 4;
    hasHeight = q85p::hasHeightChannel (layout);
    firstLfeChannel = hasLfe ? channelRoles.lfeChannels.front() : -1;

    clipBalance = q85p::buildClipBalanceGroups (layout, channelRoles.mainCount);
}
