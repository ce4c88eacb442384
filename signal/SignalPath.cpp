/*
 * Carries each host block through the effect in place: it is cut into chunks of the prepared size,
 * then into sub-blocks, and each sub-block is metered, clipped, trimmed, matched and mixed with a
 * delayed dry copy. The float entry converts through a scratch buffer and then shares this path.
 * beginHostBlock() has to run first, since it updates the glide targets and tells whether there is
 * a prepared size to cut by. Within a sub-block updateBlockParameters() decides between the
 * settled dry route and the full route, and later stages rely on the flags and ramps it leaves
 * behind. switchMatch() stands apart and sets the gains that the MATCH ramps move towards.
 */
#include "signal/SignalPath.h"

#include "signal/GainFormulas.h"
#include "signal/NonFiniteScrub.h"
#include "signal/OutputCeiling.h"
#include "signal/OversampledClip.h"

// The audio path: the two render entries, the cutting into chunks and sub-blocks, and the
// fixed order of the stages inside one sub-block. Everything here runs on the audio thread:
// no allocation, no locks, no system calls.

namespace q85p
{
namespace
{
    // Far above any real signal (+2000 dBFS), far enough below the largest double that
    // squares, sums and filter states of the meters and the clipper stay finite.
    constexpr double inputMagnitudeLimit = 1.0e100;

    // Below this the stopped transport counts as silent and the meters idle.
    constexpr double idleLevel = 1.0e-5;

    // A view of `length` samples from `start` of the buffer's channels; no copy, no
    // allocation (the accepted layouts have far fewer than 32 channels).
    juce::AudioBuffer<double> viewOf (juce::AudioBuffer<double>& buffer, int channels, int start, int length) noexcept
    {
        return juce::AudioBuffer<double> (buffer.getArrayOfWritePointers(), channels, start, length);
    }

    // The larger of the maximum and the negated minimum is the absolute peak: samples from -0.5 to
    // 0.2 give 0.5. Without channels the result is 0.
    double largestMagnitude (const juce::AudioBuffer<double>& buffer, int samples) noexcept
    {
        double largest = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            largest = juce::jmax (largest, juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (ch), samples),
                                  -juce::FloatVectorOperations::findMinimum (buffer.getReadPointer (ch), samples));
        return largest;
    }
}

//==============================================================================
void SignalPath::process (juce::AudioBuffer<double>& buffer, const BlockContext& context) noexcept
{
    const int n = buffer.getNumSamples();
    if (! beginHostBlock (n, context))
        return;

    // Greater than zero here, because beginHostBlock() returned true; the loop below relies on it
    // to move forward.
    const int b = preparedBlockSize;

    const int channels = buffer.getNumChannels();
    for (int s = 0; s < n; s += b)
    {
        // The last chunk takes the rest: 1200 samples with a prepared size of 512 run as 512, 512
        // and 176.
        const int m = juce::jmin (b, n - s);
        auto chunk = viewOf (buffer, channels, s, m);
        processInSubBlocks (chunk, s, context);
    }
}

void SignalPath::process (juce::AudioBuffer<float>& buffer, const BlockContext& context) noexcept
{
    const int n = buffer.getNumSamples();
    if (! beginHostBlock (n, context))
        return;

    const int b = preparedBlockSize;

    const int hostChannels = buffer.getNumChannels();
    const int channels = juce::jmin (hostChannels, scratch.getNumChannels());

    // Channels the scratch cannot hold (never with an accepted layout) are output as silence.
    for (int ch = channels; ch < hostChannels; ++ch)
        buffer.clear (ch, 0, n);

    for (int s = 0; s < n; s += b)
    {
        const int m = juce::jmin (b, n - s);
        // Each chunk reuses the start of the scratch buffer, while s still tells the later stages
        // where the chunk lies in the host block.
        auto chunk = viewOf (scratch, channels, 0, m);

        for (int ch = 0; ch < channels; ++ch)
        {
            const float* in = buffer.getReadPointer (ch, s);
            double* out = chunk.getWritePointer (ch);
            for (int k = 0; k < m; ++k)
                out[k] = (double) in[k];
        }

        processInSubBlocks (chunk, s, context);

        for (int ch = 0; ch < channels; ++ch)
        {
            const double* in = chunk.getReadPointer (ch);
            float* out = buffer.getWritePointer (ch, s);
            for (int k = 0; k < m; ++k)
                out[k] = toHostFloat (in[k]);
        }
    }
}

void SignalPath::processBypassed (juce::AudioBuffer<double>& buffer, const BlockContext& context) noexcept
{
    // Cleared even for an empty block, so that the next sub-block on the full path restarts the
    // true-peak histories instead of joining them to audio from before the bypass.
    fullPathRan = false;
    if (buffer.getNumSamples() <= 0)
        return;
    scrubNonFinite (buffer);
    checkBlockTiming (buffer.getNumSamples(), context);
}

void SignalPath::processBypassed (juce::AudioBuffer<float>& buffer, const BlockContext& context) noexcept
{
    fullPathRan = false;
    if (buffer.getNumSamples() <= 0)
        return;
    scrubNonFinite (buffer);
    checkBlockTiming (buffer.getNumSamples(), context);
}

bool SignalPath::beginHostBlock (int n, const BlockContext& context) noexcept
{
    // A block without samples does nothing, not even the timing check.
    if (n <= 0)
        return false;

    // Set before the check for a prepared size, so the length and the timing stay current even
    // when no audio is processed.
    hostBlockLength = n;
    checkBlockTiming (n, context);

    // A snap that arrives while BYPASS fades out waits until the crossfade is on the dry side.
    if (gainSmoother.isPrepared())
    {
        // The snap waits only while BYPASS is on, some processed signal is still heard and no ramp
        // snap is due. The test runs again with each host block, so the targets are synced in the
        // first one that finds mixPosition at 0.
        const bool snapWaits = raw.bypass.load (std::memory_order_relaxed) > 0.5f && ! rampSnapRequest
                            && mixPosition > 0.0 && gainSmoother.hasSnapRequest();
        if (! snapWaits)
            gainSmoother.syncTargets();
    }

    // Unprepared (or prepared for no samples): the block clock and the glides ran, nothing else.
    return preparedBlockSize > 0;
}

//==============================================================================
void SignalPath::processInSubBlocks (juce::AudioBuffer<double>& chunk, int chunkOffset, const BlockContext& context) noexcept
{
    const int m = chunk.getNumSamples();
    const int channels = chunk.getNumChannels();
    const bool prepared = gainSmoother.isPrepared();

    // Runs after the sub-block because the stages read the gliding flags and gain buffers while
    // they work; clearing them earlier would change the gain path halfway through.
    auto afterSubBlock = [this] (int length)
    {
        if (gainSmoother.takeRealignRequest())
        {
            gainSmoother.clearGliding();
            gainSmoother.advancePhase (length);
        }
    };

    if (prepared && gainSmoother.isAnyMoving())
    {
        // While DRIVE or TRIM glide, sub-blocks end on a 32-sample grid that continues across
        // chunks and host blocks, so the per-sample gain buffers stay fixed-size.
        int position = 0;
        while (position < m)
        {
            int length = m - position;
            if (gainSmoother.isAnyMoving())
            {
                // Stops at the next grid line. With a phase of 20, a chunk of 100 samples is cut
                // into 12, 32, 32 and 24 as long as something still moves.
                length = juce::jmin (length, GainSmoother::grid - gainSmoother.getPhase());
                gainSmoother.advance (length);
            }
            else
            {
                // The glide ended within this chunk, so the rest of it runs as one piece. Clearing
                // the flags sends DRIVE and TRIM back to their ordinary ramps.
                gainSmoother.clearGliding();
                gainSmoother.advancePhase (length);
            }

            auto subBlock = viewOf (chunk, channels, position, length);
            subBlockOffset = chunkOffset + position;
            processSubBlock (subBlock, context);
            afterSubBlock (length);
            position += length;
        }
        return;
    }

    if (prepared)
    {
        // Nothing moves, but the phase still advances, so a glide that starts later meets the grid
        // where it would have been.
        gainSmoother.clearGliding();
        gainSmoother.advancePhase (m);
    }
    subBlockOffset = chunkOffset;
    processSubBlock (chunk, context);
    afterSubBlock (m);
}

//==============================================================================
void SignalPath::processSubBlock (juce::AudioBuffer<double>& block, const BlockContext& context) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    if (subBlockTap != nullptr)
        subBlockTap->subBlockStarted (subBlockOffset, block.getNumSamples());

    // The flag is dropped first and raised again only near the end, so an early return leaves it
    // false and the next full sub-block knows there was a gap.
    const bool previousFullPath = fullPathRan;
    fullPathRan = false;

    const int n = block.getNumSamples();
    // c counts the channels that carry input, and those from c up to outputs are silenced before
    // use. One input and two outputs in a two-channel block give c = 1 and outputs = 2, so channel
    // 1 is cleared.
    const int c = juce::jmin (context.inputChannels, block.getNumChannels());
    const int outputs = juce::jmin (juce::jmax (context.outputChannels, c), block.getNumChannels());

    if (! block.hasBeenCleared())
        for (int ch = c; ch < outputs; ++ch)
            block.clear (ch, 0, n);

    if (n == 0)
        return;

    // Both passes write to the samples, so they run only when the check fails. The scrub goes
    // first, so the limiter works on its result.
    if (! isWithinMagnitude (block, n, inputMagnitudeLimit))
    {
        scrubNonFinite (block, n);
        limitMagnitude (block, n, inputMagnitudeLimit);
    }

    const auto position = context.playHead != nullptr ? context.playHead->getPosition()
                                                      : juce::Optional<juce::AudioPlayHead::PositionInfo> {};
    detectTransportJump (n, context.nonRealtime, position);

    // The meters idle while the transport is stopped and the input is silent; the first
    // active sub-block after that restarts them (MATCH is kept).
    const bool idle = position.hasValue() && ! position->getIsPlaying()
                   && (block.hasBeenCleared() || largestMagnitude (block, n) <= idleLevel);
    if (idle)
    {
        metersActive = false;
    }
    else
    {
        // metersActive is what makes this happen once: it is false only after an idle stretch, and
        // is raised right after the reset. Without a known play-head position idle is never true.
        if (! metersActive)
            meters.reset (false);
        metersActive = true;
    }

    // The exchange takes and clears the request in one step, so a request made just afterwards is
    // kept for the next sub-block.
    if (meterResetRequest.exchange (0, std::memory_order_relaxed) != 0)
        meters.reset (false);

    // Has to come before the stages below, which overwrite the block in place.
    meters.measureInput (block, n);

    // True means fully dry and settled: the output is the delayed input with the dry MATCH gain.
    // The clipper, TRIM and the output readouts are skipped and fullPathRan stays false.
    if (updateBlockParameters (n))
    {
        dryDelay.process (block, c, n);
        applyMatchGain (block, c, n, true);
        return;
    }

    const int dryChannels = juce::jmin (dryBuffer.getNumChannels(), c);
    const bool mixWithDry = dryPathNeeded || fadeActive;
    if (mixWithDry)
    {
        // The dry copy has to be taken before the clipper overwrites the block. It gets its own
        // MATCH gain here, so the crossfade mixes two signals that are already matched.
        dryDelay.capture (block, c, n, dryBuffer);
        applyMatchGain (dryBuffer, dryChannels, n, true);
    }
    else
    {
        // No dry signal is needed now, but the delay still receives the input; a later crossfade
        // would otherwise start from old samples.
        dryDelay.feed (block, c, n);
    }

    processOversampledClip (block, n);
    applyOutputCeiling (block, n);

    // A copy of the ramp before TRIM moves it, so that applyLfeGain() can replay the same
    // movement.
    const GainRamp trimBefore = trimRamp;
    const float trimTarget = applyTrimGain (block, c, n);

    // Restored only after the clipper, the ceiling and TRIM, so none of them shapes the LFE
    // signal; applyLfeGain() then gives it a gain of its own.
    lfeDelay.restore (block, channelRoles.lfeChannels, n);
    applyLfeGain (block, n, trimBefore, trimTarget);

    // The full path was interrupted, so the old histories do not connect to this audio. This has
    // to happen before the block is handed to the meters below.
    if (! previousFullPath)
        meters.resetTruePeak();

    // Goes ahead of the wet MATCH gain and the crossfade, so the readouts show the processed
    // signal itself. Otherwise MATCH would alter the loudness it is derived from.
    publishReadouts (block, n);
    fullPathRan = true;

    applyMatchGain (block, c, n, false);

    if (mixWithDry)
        applyCrossfade (block, dryChannels, n);
}

//==============================================================================
bool SignalPath::updateBlockParameters (int n) noexcept
{
    // Rounded, then kept within 0 to 2: a stored 1.6 selects 2, and so does 7.
    const int flavour = juce::jlimit (0, 2, (int) std::lround (raw.flavor.load (std::memory_order_relaxed)));
    // The new flavour is taken over only when it cannot be heard switching. After a change,
    // mixTarget is 0 until the fade arrives there; the next sub-block latches the new flavour
    // here, mixTarget becomes 1 again in the same call, and the fade back starts.
    if (rampSnapRequest || mixPosition <= 0.0)
        latchedFlavor = flavour;

    const bool prepared = gainSmoother.isPrepared();
    if (prepared && gainSmoother.isGliding (GainSmoother::driveIndex) && n <= GainSmoother::grid)
    {
        // The per-sample drive curve carries the glide; the clipper's own glide stays still.
        clipper.setDriveAndFlavor (gainSmoother.entry (GainSmoother::driveIndex).plain, latchedFlavor);
        clipper.snapDrive();
    }
    else
    {
        clipper.setDriveAndFlavor (prepared ? gainSmoother.currentValue (GainSmoother::driveIndex)
                                            : raw.drive.load (std::memory_order_relaxed),
                                   latchedFlavor);
    }

    // A FLAVOR change fades to dry, switches while fully dry and fades back.
    mixTarget = (raw.bypass.load (std::memory_order_relaxed) <= 0.5f && flavour == latchedFlavor) ? 1.0 : 0.0;

    // A snap puts every ramp on its target at once, so nothing glides from old settings. The
    // clipper was given its drive above, so the LFE follower picks up the current request.
    // Clearing the flag makes it a one-time step.
    if (rampSnapRequest)
    {
        mixPosition = mixTarget;
        trimRamp.snapTo (trimToGain (raw.trim.load (std::memory_order_relaxed)));
        const bool matchOn = raw.match.load (std::memory_order_relaxed) > 0.5f;
        matchWetRamp.snapTo (matchToGain (meters.match.wetDb.load (std::memory_order_relaxed), matchOn));
        matchDryRamp.snapTo (matchToGain (meters.match.dryDb.load (std::memory_order_relaxed), matchOn));
        clipper.snapDrive();
        lfeDriveFollower.snapTo ((float) clipper.getRequestedDrive());
        rampSnapRequest = false;
    }

    // The dry buffer cannot hold this sub-block, so the mix jumps to its target instead of
    // crossfading.
    if (n > dryBuffer.getNumSamples())
        mixPosition = mixTarget;

    // Worked out after both places that may move mixPosition. It stays true in the sub-block where
    // the fade finishes, because the position only moves later, in applyCrossfade().
    dryPathNeeded = mixPosition != mixTarget || mixTarget < 1.0;

    // Both conditions matter: during the fade towards dry the target is already 0, but the
    // processed signal is still heard and the full path has to go on.
    if (mixTarget == 0.0 && mixPosition <= 0.0)
    {
        bypassSettled = true;
        return true;
    }

    // First sub-block after a settled bypass: the clipper has seen no audio in between, so its
    // state is cleared before it is used again.
    if (bypassSettled)
    {
        clipper.reset();
        bypassSettled = false;
    }
    return false;
}

//==============================================================================
void SignalPath::applyMatchGain (juce::AudioBuffer<double>& buffer, int channels, int samples, bool dry) noexcept
{
    const bool matchOn = raw.match.load (std::memory_order_relaxed) > 0.5f;
    // Wet and dry have separate ramps because both can run within one sub-block, on different
    // buffers; one shared ramp would advance twice.
    const float db = (dry ? meters.match.dryDb : meters.match.wetDb).load (std::memory_order_relaxed);
    (dry ? matchDryRamp : matchWetRamp).process (buffer, channels, samples, matchToGain (db, matchOn));
}

// Spreads the per-sample drive gains over the oversampled samples by straight lines, starting from
// the last gain of the stretch before. Returns null when there are no samples, the curve would not
// fit, or the sub-block is longer than the grid.
double* SignalPath::makeOversampledDriveCurve (int samples, int oversampledSamples, double* out) const noexcept
{
    if (samples <= 0 || oversampledSamples > (int) driveCurve.size() || samples > GainSmoother::grid)
        return nullptr;

    const int factor = oversampledSamples / samples;
    const auto& drive = gainSmoother.entry (GainSmoother::driveIndex);
    double a = drive.previousGain;
    for (int k = 0; k < samples; ++k)
    {
        const double b = drive.gains[(size_t) k];
        // With a factor of 8, going from 1.0 to 2.0 writes 1.125, 1.25 and so on up to 2.0. The
        // last step lands on b, which the next sample starts from, so the curve has no jumps.
        for (int j = 1; j <= factor; ++j)
            out[k * factor + j - 1] = a + j * (b - a) / factor;
        a = b;
    }
    return out;
}

void SignalPath::processOversampledClip (juce::AudioBuffer<double>& block, int n) noexcept
{
    lfeDelay.stash (block, channelRoles.lfeChannels, n);

    const int oversampled = Oversampler::factor * n;
    // Has to match the test in updateBlockParameters(): there the clipper's own drive is snapped
    // because this curve carries the glide. If the two disagreed, the drive would step or glide
    // twice.
    const bool driveGlides = gainSmoother.isPrepared() && gainSmoother.isGliding (GainSmoother::driveIndex)
                          && n <= GainSmoother::grid;
    const double* curve = driveGlides ? makeOversampledDriveCurve (n, oversampled, driveCurve.data()) : nullptr;

    // The clipper sees only the main channels, in order: every LFE channel (LFE2 as well)
    // stays out, so each clipper state belongs to the same channel whatever the layout. Up,
    // clip and down run in one pass, a short tile at a time (the same result as the three
    // separate steps); the LFE channels are restored from their aside copy afterwards.
    q85p::processOversampledClip (oversampler, clipper, block, channelRoles.mainChannels.data(),
                                  (int) channelRoles.mainChannels.size(), n, curve);
}

// Main channels only, since the LFE signal is waiting in its own delay. The clamp sits before
// TRIM, so it bounds what TRIM receives, not the final level.
void SignalPath::applyOutputCeiling (juce::AudioBuffer<double>& block, int n) noexcept
{
    for (int ch : channelRoles.mainChannels)
        if (ch < block.getNumChannels())
            juce::FloatVectorOperations::clip (block.getWritePointer (ch), block.getReadPointer (ch),
                                               -outputCeiling, outputCeiling, n);
}

bool SignalPath::applyTrimGlide (juce::AudioBuffer<double>& block, int channels, int samples, float snapGain) noexcept
{
    // False tells applyTrimGain() to use the block ramp instead. The length test keeps the
    // multiply within the gains of one grid step.
    if (! gainSmoother.isPrepared() || ! gainSmoother.isGliding (GainSmoother::trimIndex)
        || samples > GainSmoother::grid)
        return false;

    channels = juce::jmin (channels, block.getNumChannels());
    const double* gains = gainSmoother.gliderGains (GainSmoother::trimIndex);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::multiply (block.getWritePointer (ch), gains, samples);

    // The ramp is left at the glide's gain, so when it takes over again it starts from there
    // without a jump.
    trimRamp.snapTo (snapGain);
    return true;
}

float SignalPath::applyTrimGain (juce::AudioBuffer<double>& block, int channels, int samples) noexcept
{
    const bool prepared = gainSmoother.isPrepared();
    const float trim = prepared ? gainSmoother.currentValue (GainSmoother::trimIndex)
                                : raw.trim.load (std::memory_order_relaxed);
    // During a glide the ramp has to end up on the plain entry of the glider; the ordinary route
    // below uses currentValue() instead. Whichever gain was used is returned, so that
    // applyLfeGain() can aim at the same target.
    const float snapGain = trimToGain (prepared ? gainSmoother.entry (GainSmoother::trimIndex).plain : trim);

    if (applyTrimGlide (block, channels, samples, snapGain))
        return snapGain;

    const float target = trimToGain (trim);
    trimRamp.process (block, channels, samples, target);
    return target;
}

void SignalPath::applyLfeGain (juce::AudioBuffer<double>& block, int n, const GainRamp& trimBefore,
                               float trimTarget) noexcept
{
    if (channelRoles.lfeChannels.empty())
        return;

    const bool prepared = gainSmoother.isPrepared();
    const bool short32 = n <= GainSmoother::grid;
    const bool driveGlides = prepared && short32 && gainSmoother.isGliding (GainSmoother::driveIndex);
    const bool trimGlides = prepared && short32 && gainSmoother.isGliding (GainSmoother::trimIndex);

    const float requestedDrive = (float) clipper.getRequestedDrive();
    // While the glider supplies the drive per sample, the follower is kept on the requested value.
    // It then has nothing to catch up on when it takes over again.
    if (driveGlides)
        lfeDriveFollower.snapTo (requestedDrive);
    else
        lfeDriveFollower.setTarget (requestedDrive);

    // The TRIM ramp as the main channels saw it in this sub-block, replayed sample by sample.
    GainRamp trim = trimBefore;
    trim.setTarget (trimTarget);

    const double* driveGains = gainSmoother.gliderGains (GainSmoother::driveIndex);
    const double* trimGains = gainSmoother.gliderGains (GainSmoother::trimIndex);

    // With nothing moving, one gain fits the whole sub-block. A gain of exactly 1.0 leaves the
    // samples untouched.
    const bool settled = ! driveGlides && ! trimGlides && lfeDriveFollower.isSettled() && trim.isSettled();
    if (settled)
    {
        const double g = limitLfeGain (lfeDriveFollower.current, trim.current);
        if (g == 1.0)
            return;
        for (int ch : channelRoles.lfeChannels)
            if (ch < block.getNumChannels())
                juce::FloatVectorOperations::multiply (block.getWritePointer (ch), g, n);
        return;
    }

    // Samples form the outer loop because each ramp may advance only once per sample; with
    // channels outside, a second LFE channel would get later gains than the first.
    for (int k = 0; k < n; ++k)
    {
        const double d = driveGlides ? driveGains[k] : lfeDriveFollower.advance();
        const double t = trimGlides ? trimGains[k] : trim.advance();
        // The limit applies to drive and TRIM together, so it is worked out again for each sample
        // while either moves.
        const double g = limitLfeGain (d, t);
        for (int ch : channelRoles.lfeChannels)
            if (ch < block.getNumChannels())
                block.getWritePointer (ch)[k] *= g;
    }
}

void SignalPath::publishReadouts (const juce::AudioBuffer<double>& block, int n) noexcept
{
    q85p::publishReadouts (meters, clipper.getStats(), block, n, expectedBlockStartMs, readouts);
}

void SignalPath::applyCrossfade (juce::AudioBuffer<double>& block, int channels, int samples) noexcept
{
    // Noted before the loop, so the fade-in advances by the whole sub-block whenever it was active
    // at the start. fadeFactor() gets the offset k, so the fade position itself moves only once,
    // afterwards.
    const bool fadeAtStart = fadeActive;
    auto* const* processed = block.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int k = 0; k < samples; ++k)
    {
        // Limiting the remaining distance lets the last step fall short instead of overshooting:
        // with a step of 0.25, a position of 0.9 and a target of 1.0, it moves by 0.1.
        mixPosition += juce::jlimit (-mixStep, mixStep, mixTarget - mixPosition);
        const double u = mixPosition;
        const double f = fadeFactor (k);

        // Two kinds of fade-in. From dry, f scales only the processed share: f = 0.5 and u = 1
        // give half processed and half dry. Otherwise f scales the finished mix, so the output
        // rises from silence.
        if (fadeFromDry || ! fadeActive)
        {
            const double d = f * u;
            for (int ch = 0; ch < channels; ++ch)
                processed[ch][k] = d * processed[ch][k] + (1.0 - d) * dry[ch][k];
        }
        else
        {
            for (int ch = 0; ch < channels; ++ch)
                processed[ch][k] = f * (u * processed[ch][k] + (1.0 - u) * dry[ch][k]);
        }
    }

    if (fadeAtStart)
        advanceFadeIn (samples);
}

//==============================================================================
void SignalPath::switchMatch (float newValue) noexcept
{
    // MATCH captures the loudness difference of the moment it is switched on and attenuates
    // the louder side, softly limited below 18 dB.
    auto& match = meters.match;
    // Written as a negation so that NaN also counts as off.
    if (! (newValue > 0.5f))
    {
        match.wetDb.store (0.0f, std::memory_order_relaxed);
        match.dryDb.store (0.0f, std::memory_order_relaxed);
        match.capturedDifference.store (0.0f, std::memory_order_relaxed);
        raw.match.exchange (0.0f);
        return;
    }

    // Uses the short-term loudness of this moment. Both gains are stored before raw.match is
    // raised, and the ramps in applyMatchGain() smooth the change on the audio thread.
    const auto capture = captureMatch (meters.shortTermInput(), meters.shortTermOutput());
    match.wetDb.store (capture.wetDb, std::memory_order_relaxed);
    match.dryDb.store (capture.dryDb, std::memory_order_relaxed);
    if (capture.valid)
    {
        match.capturedDifference.store (capture.difference, std::memory_order_relaxed);
        raw.match.exchange (1.0f);
    }
    else
    {
        // A press before both loudness values exist fails: the editor releases the button.
        raw.match.exchange (0.0f);
        match.invalid.store (1, std::memory_order_relaxed);
    }
}
}
