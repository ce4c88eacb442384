#include "signal/SignalPath.h"

#include "platform/Clock.h"

// Breaks in the stream: a host reset request, a late real-time block, and in offline
// rendering the first block, the start of playback or a jump of the timeline. Each clears the
// signal path's state and fades the output back in. Audio thread unless noted.

namespace q85p
{
namespace
{
    constexpr double lateBlockMs = 50.0;     // a real-time block later than this resets
    constexpr double earlyCreditMs = 250.0;  // a block that comes early moves the expectation by at most this
}

void SignalPath::checkBlockTiming (int n, const BlockContext& context) noexcept
{
    const bool requested = resetRequest.exchange (0, std::memory_order_acq_rel) != 0;
    if (requested)
        haveExpectedStart = false;

    const double rate = context.sampleRate;
    const double duration = rate > 0.0 && std::isfinite (rate) ? n * 1000.0 / rate : 0.0;
    const double now = platform::highResolutionMilliseconds();

    bool late = false;
    double early = 0.0;
    if (haveExpectedStart)
    {
        const double d = now - expectedBlockStartMs;
        late = ! context.nonRealtime && d > lateBlockMs;
        early = -d < 0.0 ? 0.0 : juce::jmin (earlyCreditMs, -d);
    }

    haveExpectedStart = true;
    expectedBlockStartMs = now + duration + early;

    if (requested || late)
    {
        resetSignalPath();
        startFadeIn (true);
    }
}

void SignalPath::detectTransportJump (int n, bool offline, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    // The timeline is judged once per host block, at its first sub-block, against the previous
    // host block: later sub-blocks follow from the same host position and cannot jump, and a
    // host that holds or repeats its position would otherwise be compared with the last
    // sub-block of its previous block and seem to jump back in every block that was cut.
    if (subBlockOffset > 0)
        return;
    n = hostBlockLength;

    const bool playing = offline && position.hasValue() && position->getIsPlaying();

    bool hasPosition = false;
    juce::int64 samplePosition = 0;
    if (position.hasValue())
        if (const auto time = position->getTimeInSamples())
        {
            samplePosition = *time + subBlockOffset;
            hasPosition = true;
        }

    bool jump = false;
    if (offline)
    {
        jump = ! wasNonRealtime || (playing && ! wasPlaying);

        if (hasPosition)
        {
            if (! hadPosition)
            {
                inSync = false;
                expectedPosition = samplePosition + n;
            }
            else if (samplePosition == lastPosition)
            {
                expectedPosition += n;
            }
            else
            {
                const auto drift = samplePosition - expectedPosition;
                if (drift >= -1 && drift <= 1)
                {
                    inSync = true;
                }
                else
                {
                    jump = jump || inSync;
                    inSync = false;
                }
                expectedPosition = samplePosition + n;
            }
            lastPosition = samplePosition;
            hadPosition = true;
        }
        else
        {
            inSync = false;
            hadPosition = false;
        }
    }
    else
    {
        inSync = false;
        hadPosition = false;
    }

    wasPlaying = playing;
    wasNonRealtime = offline;

    if (jump)
    {
        resetSignalPath();
        startFadeIn (false);
    }
}

void SignalPath::resetSignalPath() noexcept
{
    oversampler.reset();
    clipper.reset();
    lfeDelay.reset();
    meters.resetTruePeak();
    dryDelay.reset();
    rampSnapRequest = true;

    if (gainSmoother.isBound())
    {
        gainSmoother.prepare (processRate);
        gainSmoother.requestRealign();
    }
}

void SignalPath::startFadeIn (bool fromDry) noexcept
{
    const double rate = processRate > 0.0 ? processRate : 44100.0;
    fadeActive = true;
    fadeFromDry = fromDry;
    fadeCounter = 0;
    fadeWait = juce::jmax (0, latencySamples);
    fadeLength = (int) std::lround (rate * 0.002);
    if (fadeLength < 2)
        fadeLength = 1;
}

double SignalPath::fadeFactor (int k) const noexcept
{
    if (! fadeActive)
        return 1.0;
    const int j = k + fadeCounter - fadeWait;
    return j < 0 ? 0.0 : juce::jmin (1.0, (double) j / (double) fadeLength);
}

void SignalPath::advanceFadeIn (int n) noexcept
{
    fadeCounter += n;
    if (fadeCounter >= fadeLength + fadeWait)
        fadeActive = false;
}
}
