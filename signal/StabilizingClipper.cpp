/*
 * Applies drive, lets a level-driven stabiliser turn the gain down, then bends the result through
 * the flavour's clip curve and limits it to the ceiling. process gathers the channels and, if they
 * are in step, loads their state into lanes, runs the SIMD kernel tile by tile and stores the
 * state back; otherwise each channel goes through the scalar loop. Both ways start from the same
 * drive and advance it once per block. prepare must run before processing, since it does the
 * allocation; the per-channel state then carries over from block to block.
 */
#include "signal/StabilizingClipper.h"

#include "signal/SimdKernels.h"
#include "signal/StabilizerConstants.h"

#include <algorithm>
#include <cmath>

namespace q85p
{
    namespace
    {
        using namespace stabilizer;

        // Small enough for the stack: 64 samples of 8 lanes are 4 KB of doubles.
        constexpr int tileSamples = 64;

        // Maps 1, 2, 4 and 8 lanes to slots 0 to 3, the order of ClipperKernels::PerFlavor::lanes.
        int laneIndex (int lanes) noexcept
        {
            return lanes <= 1 ? 0 : (lanes <= 2 ? 1 : (lanes <= 4 ? 2 : 3));
        }

        double tanhKnee (double y, double knee) noexcept
        {
            const double width = 1.0 - knee;
            const double a = std::abs (y);
            if (a <= knee)
                return y;
            // The bend starts with slope 1, so it joins the straight part without a corner, and it
            // levels off at 1. With knee 0.95499 an input of 1.0 gives 0.95499 + 0.04501 x
            // tanh(1), about 0.9893.
            return std::copysign (knee + width * std::tanh ((a - knee) / width), y);
        }

        // Coefficients of a peaking biquad with centre w0 in radians per sample, stored as b0, b1,
        // b2, a1, a2 and already divided by a0. The gain at the centre is A squared, so
        // gainExponent is the gain in dB divided by 40: 0.025 gives 1 dB.
        void computePeaking (std::array<double, 5>& f, double w0, double q, double gainExponent) noexcept
        {
            const double alpha = std::sin (w0) / q;
            const double A = std::pow (10.0, gainExponent);
            const double a0 = 1.0 + alpha / A;
            f[0] = (1.0 + alpha * A) / a0;
            f[1] = -2.0 * std::cos (w0) / a0;
            f[2] = (1.0 - alpha * A) / a0;
            // In a peaking filter a1 and b1 are the same.
            f[3] = f[1];
            f[4] = (1.0 - alpha / A) / a0;
        }
    }

    // The two knees make the curve asymmetric: 0.87 passes unchanged, while -0.87 is already past
    // its knee and becomes about -0.8697.
    double clipCurveVintage (double y) noexcept
    {
        return tanhKnee (y, y >= 0.0 ? stabilizer::vintageKneeUp : stabilizer::vintageKneeDown);
    }

    double clipCurveModern (double y) noexcept
    {
        return tanhKnee (y, stabilizer::modernKnee);
    }

    double clipCurveSharp (double y) noexcept
    {
        constexpr double knee = stabilizer::sharpKnee;
        const double width = 1.0 - knee;
        const double a = std::abs (y);
        if (a <= knee)
            return y;
        const double q = (a - knee) / width;
        // The bump pulls the curve below the plain tanh just above the knee and fades out for
        // large q. At an input of 1.0 q is 1, and the output is about 0.976 instead of 0.987.
        const double bump = q < stabilizer::sharpBumpLimit ? std::exp (-q * q) * q * q * q / 2.0 : 0.0;
        return std::copysign (knee + width * (std::tanh (q) - bump), y);
    }

    void ClipperChannel::clear (int windowLength) noexcept
    {
        // The ring is moved out first because assigning a fresh channel would throw away its
        // reserved memory. Resizing within that capacity does not allocate, which lets a flavour
        // change clear the channels from a noexcept call. The length is at least 1, as the index
        // is later taken modulo it.
        auto ring = std::move (windowRing);
        *this = ClipperChannel {};
        ring.resize ((size_t) std::max (1, windowLength));
        std::fill (ring.begin(), ring.end(), 0.0);
        windowRing = std::move (ring);
    }

    //==============================================================================
    StabilizingClipper::StabilizingClipper()
    {
        updateFlavorCoefficients();
    }

    void StabilizingClipper::prepare (double oversampledRate, int newChannels)
    {
        rate = oversampledRate;
        channelCount = std::max (0, newChannels);
        channels.assign ((size_t) channelCount, ClipperChannel {});
        stats.channelOverCounts.assign ((size_t) channelCount, 0);
        channelData.assign ((size_t) channelCount, nullptr);
        // One group per channel covers the worst case, a width of one lane.
        laneGroups.assign ((size_t) std::max (1, channelCount), simd::ClipperLanes {});

        // The rings are reserved for the longest window of any flavour, so switching flavours
        // later only changes their size within this capacity.
        int longest = 1;
        for (const auto& row : flavorTunings)
            longest = std::max (longest, (int) (row.windowMs * 0.001 * rate));
        for (auto& channel : channels)
            channel.windowRing.reserve ((size_t) longest);

        // Must come before reset, which sizes the rings from the windowLength computed here.
        updateFlavorCoefficients();
        reset();
        // A drive change glides over 20 ms: at an oversampled rate of 192000 Hz that is 3840
        // samples.
        driveRate = 1.0 / (rate * 0.02);
        currentDrive = driveTarget = requestedDrive;
        driveStep = 0.0;
    }

    void StabilizingClipper::setDriveAndFlavor (float driveDb, int newFlavor) noexcept
    {
        newFlavor = std::clamp (newFlavor, 0, 2);
        // The old state belongs to other time constants and another window length, so a new
        // flavour clears it after the coefficients are renewed.
        if (newFlavor != flavor)
        {
            flavor = newFlavor;
            updateFlavorCoefficients();
            reset();
        }
        // Drive is held to 0 to 18 dB, a gain of 1 to about 7.94; 6 dB gives about 1.995.
        requestedDrive = std::pow (10.0, std::clamp ((double) driveDb, 0.0, 18.0) / 20.0);
        ceiling = flavorCeilings[(size_t) flavor];
        // The step is fixed once per new target. Recomputing it on every call with the same drive
        // would shrink it along with the remaining distance, and the glide would slow down instead
        // of ending after 20 ms.
        if (driveTarget != requestedDrive)
        {
            driveTarget = requestedDrive;
            driveStep = std::abs (requestedDrive - currentDrive) * driveRate;
        }
    }

    // Derives everything that depends on rate and flavour. The rings keep their old length until
    // reset runs, so a caller that changes either one must follow with reset.
    void StabilizingClipper::updateFlavorCoefficients() noexcept
    {
        const auto& row = flavorTunings[(size_t) flavor];
        const double R = rate;
        const double T = row.releaseMs * 0.001;
        // The floor of 0.1 ms keeps a zero release time from dividing by zero.
        const double w = 2.0 * juce::MathConstants<double>::pi / std::max (1e-4, T);
        auto& c = coefficients;
        c.stiffness = w * w;
        // Critical damping would be 2 x w; 1.8 leaves the spring slightly below it, before
        // controllerGain adds its own pull.
        c.damping = 1.8 * std::sqrt (c.stiffness);
        c.controllerGain = row.controllerGain;
        c.transientFactor = row.transientFactor;
        c.attack = 1.0 - std::exp (-1.0 / (R * 0.001));
        c.release = std::exp (-1.0 / (T * R));
        c.windowLength = std::max (1, (int) (row.windowMs * 0.001 * R));
        // The decay time runs from 10 ms at a transient factor of 0 down to 2 ms at 1.
        c.overRelease = std::exp (-1.0 / (((1.0 - c.transientFactor) * 8.0 + 2.0) * 0.001 * R));
        // The controller moves about once per millisecond: at 192000 Hz every 192 samples, with a
        // step of 0.001 s. The step is derived from the rounded interval, so the controller's time
        // stays true to the sample count.
        c.controllerInterval = std::max (1, (int) (R / 1000.0));
        c.controllerStep = c.controllerInterval / R;
        c.fadeStep = 1.0 / std::max (1, (int) (R * 0.002));
        computePeaking (c.post, 113097.33552923256 / R, 1.4, 0.0125);
        computePeaking (c.pre, 29395.882459639695 / R, 2.4, 0.025);
        windowLength = c.windowLength;
    }

    void StabilizingClipper::reset() noexcept
    {
        for (auto& channel : channels)
            channel.clear (windowLength);
    }

    // Ends a glide at once, so the next block starts at the requested drive.
    void StabilizingClipper::snapDrive() noexcept
    {
        currentDrive = driveTarget = requestedDrive;
        driveStep = 0.0;
    }

    double StabilizingClipper::shape (double y) const noexcept
    {
        // Whatever is neither vintage nor sharp takes the modern curve.
        const double shaped = flavor == vintageFlavor ? clipCurveVintage (y)
                            : flavor == sharpFlavor   ? clipCurveSharp (y)
                                                      : clipCurveModern (y);
        return std::clamp (shaped, -1.0, 1.0);
    }

    void StabilizingClipper::beginBlock (int samples) noexcept
    {
        stats.peakIn = 0.0;
        stats.ceiling = flavorCeilings[(size_t) flavor];
        stats.overCount = 0;
        // Counts samples over all channels, so two channels of 64 samples give 128, the base to
        // compare overCount with.
        stats.counted = 0;
        stats.blockLength = samples;
        std::fill (stats.channelOverCounts.begin(), stats.channelOverCounts.end(), 0);
    }

    void StabilizingClipper::process (juce::AudioBuffer<double>& buffer, int skipChannel, int samples,
                                      const double* driveCurve) noexcept
    {
        // A negative count means the whole buffer, and one that is too large is cut to it.
        if (samples < 0 || samples > buffer.getNumSamples())
            samples = buffer.getNumSamples();
        beginBlock (samples);

        // The clipper channels, in buffer order without the skipped one.
        int used = 0;
        // State slots are packed: with six channels and skipChannel 3, buffer channels 4 and 5 use
        // slots 3 and 4. A skipChannel of -1 skips none, and channels beyond the prepared count
        // stay untouched.
        for (int ch = 0; ch < buffer.getNumChannels() && used < channelCount; ++ch)
            if (ch != skipChannel)
                channelData[(size_t) used++] = buffer.getWritePointer (ch);

        // Taken once so that every channel glides from the same value; currentDrive itself moves
        // only after all of them are done.
        const double startDrive = currentDrive;
        int width = 1;
        const auto clip = laneKernel (used, width);

        if (! channelsInStep (used) || clip == nullptr)
        {
            for (int i = 0; i < used; ++i)
                processChannel (channelData[(size_t) i], samples, channels[(size_t) i], i, startDrive, driveCurve);
        }
        else if (used > 0)
        {
            processLanes (clip, width, used, samples, startDrive, driveCurve);
        }
        advanceDrive (samples);
    }

    // Does the work of process without lanes, whatever the target. The slot index counts only the
    // channels that are not skipped, so both methods use the same state for the same channel and
    // can follow each other.
    void StabilizingClipper::processScalar (juce::AudioBuffer<double>& buffer, int skipChannel, int samples,
                                            const double* driveCurve) noexcept
    {
        if (samples < 0 || samples > buffer.getNumSamples())
            samples = buffer.getNumSamples();
        beginBlock (samples);

        const double startDrive = currentDrive;
        int index = 0;
        for (int ch = 0; ch < buffer.getNumChannels() && index < channelCount; ++ch)
        {
            if (ch == skipChannel)
                continue;
            processChannel (buffer.getWritePointer (ch), samples, channels[(size_t) index], index, startDrive, driveCurve);
            ++index;
        }
        advanceDrive (samples);
    }

    void StabilizingClipper::advanceDrive (int samples) noexcept
    {
        // Repeats the per-sample steps of the processing loops instead of multiplying, so the next
        // block starts from the value they reached, rounding included. The clamp shortens the last
        // step, so the drive does not overshoot.
        if (currentDrive != requestedDrive)
            for (int k = 0; k < samples; ++k)
                currentDrive += std::clamp (requestedDrive - currentDrive, -driveStep, driveStep);
    }

    simd::ClipFunction StabilizingClipper::laneKernel (int slots, int& width) const noexcept
    {
        const auto& kernels = simd::clipperKernels();
        // Rounds the channel count up to a lane width, then caps it at the target's vector: six
        // channels ask for 8 lanes, but with maxLanes 4 they run as two groups of 4. The caller
        // needs the width to lay out the tiles.
        width = std::min (kernels.maxLanes, slots <= 1 ? 1 : (slots <= 2 ? 2 : (slots <= 4 ? 4 : 8)));
        return kernels.flavor[(size_t) flavor].lanes[laneIndex (width)];
    }

    // A lane group has one sample counter, which decides when the controller moves. Counters drift
    // apart when some blocks use fewer channels than others, and such channels must then run one
    // by one.
    bool StabilizingClipper::channelsInStep (int used) const noexcept
    {
        for (int i = 1; i < used; ++i)
            if (channels[(size_t) i].sampleCounter != channels[0].sampleCounter)
                return false;
        return true;
    }

    void StabilizingClipper::loadLanes (int width, int used) noexcept
    {
        // Rounds up, so six channels at width 4 make two groups, the second with two empty lanes.
        const int groups = (used + width - 1) / width;
        for (int g = 0; g < groups; ++g)
        {
            auto& lanes = laneGroups[(size_t) g];
            for (int i = 0; i < width; ++i)
            {
                const int index = g * width + i;
                if (index >= used)
                {
                    // A lane without a channel starts from zero and only ever sees silence,
                    // so its ring is never written.
                    lanes.position[i] = lanes.velocity[i] = lanes.overTerm[i] = lanes.envelope[i] = 0.0;
                    lanes.detectorOn[i] = lanes.detectorFade[i] = lanes.previousLevel[i] = lanes.transientRise[i] = 0.0;
                    // A position of 0 dB is a gain of 1.
                    lanes.positionGain[i] = 1.0;
                    for (int j = 0; j < 4; ++j)
                        lanes.post[j][i] = lanes.pre[j][i] = 0.0;
                    lanes.peak[i] = lanes.overs[i] = 0.0;
                    lanes.ring[i] = nullptr;
                    lanes.windowCount[i] = 0;
                    lanes.windowIndex[i] = 0;
                    continue;
                }
                const auto& c = channels[(size_t) index];
                lanes.position[i] = c.position;
                lanes.velocity[i] = c.velocity;
                lanes.overTerm[i] = c.overTerm;
                lanes.envelope[i] = c.envelope;
                lanes.detectorOn[i] = c.detectorOn ? 1.0 : 0.0;
                lanes.detectorFade[i] = c.detectorFade;
                lanes.previousLevel[i] = c.previousLevel;
                lanes.transientRise[i] = c.transientRise;
                // Not part of the channel's state, so it is derived again from the position on
                // each load.
                lanes.positionGain[i] = std::pow (10.0, -c.position / 20.0);
                lanes.post[0][i] = c.postX1; lanes.post[1][i] = c.postX2; lanes.post[2][i] = c.postY1; lanes.post[3][i] = c.postY2;
                lanes.pre[0][i] = c.preX1; lanes.pre[1][i] = c.preX2; lanes.pre[2][i] = c.preY1; lanes.pre[3][i] = c.preY2;
                lanes.peak[i] = 0.0;
                lanes.overs[i] = 0.0;
                // The lanes point into the channel's own ring, so history written there needs no
                // copying back in storeLanes.
                lanes.ring[i] = channels[(size_t) index].windowRing.data();
                lanes.windowCount[i] = c.windowCount;
                lanes.windowIndex[i] = c.windowIndex;
            }
            // Channel 0 speaks for all: reset gives every ring the same length, and process checks
            // the counters before coming here.
            lanes.ringLength = (int) channels[0].windowRing.size();
            lanes.sampleCounter = channels[0].sampleCounter;
        }

        auto& k = laneConstants;
        const auto& c = coefficients;
        k.flavor = flavor;
        k.ceiling = ceiling;
        // Used only when fillDrive returns null, that is without a glide or a curve.
        k.drive = requestedDrive;
        k.attack = c.attack;
        k.release = c.release;
        k.fadeStep = c.fadeStep;
        k.overRelease = c.overRelease;
        k.transientFactor = c.transientFactor;
        k.controllerGain = c.controllerGain;
        k.stiffness = c.stiffness;
        k.damping = c.damping;
        k.controllerStep = c.controllerStep;
        k.controllerInterval = c.controllerInterval;
        std::copy (c.post.begin(), c.post.end(), k.post);
        std::copy (c.pre.begin(), c.pre.end(), k.pre);
    }

    void StabilizingClipper::storeLanes (int width, int used, int samples) noexcept
    {
        const int groups = (used + width - 1) / width;
        for (int g = 0; g < groups; ++g)
        {
            const auto& lanes = laneGroups[(size_t) g];
            // Stops at the last real channel, so empty lanes reach neither the state nor the
            // statistics.
            for (int i = 0; i < width && g * width + i < used; ++i)
            {
                const int index = g * width + i;
                auto& c = channels[(size_t) index];
                c.position = lanes.position[i];
                c.velocity = lanes.velocity[i];
                c.overTerm = lanes.overTerm[i];
                c.envelope = lanes.envelope[i];
                c.detectorOn = lanes.detectorOn[i] != 0.0;
                c.detectorFade = lanes.detectorFade[i];
                c.previousLevel = lanes.previousLevel[i];
                c.transientRise = lanes.transientRise[i];
                c.postX1 = lanes.post[0][i]; c.postX2 = lanes.post[1][i]; c.postY1 = lanes.post[2][i]; c.postY2 = lanes.post[3][i];
                c.preX1 = lanes.pre[0][i]; c.preX2 = lanes.pre[1][i]; c.preY1 = lanes.pre[2][i]; c.preY2 = lanes.pre[3][i];
                c.windowCount = lanes.windowCount[i];
                c.windowIndex = lanes.windowIndex[i];
                c.sampleCounter = lanes.sampleCounter;

                stats.peakIn = std::max (stats.peakIn, lanes.peak[i]);
                // The lanes count overs as doubles; the block's totals are integers.
                const auto overs = (std::int64_t) lanes.overs[i];
                stats.overCount += overs;
                stats.channelOverCounts[(size_t) index] += overs;
                stats.counted += samples;
            }
        }
    }

    // Writes one gain per sample, or returns null when a single gain will do. b carries the glide
    // from one tile to the next, and it moves even while a curve supplies the gains, in step with
    // advanceDrive.
    const double* StabilizingClipper::fillDrive (double* out, int count, double& b, const double* driveCurve) const noexcept
    {
        const bool glide = b != requestedDrive;
        if (! glide && driveCurve == nullptr)
            return nullptr;   // the requested drive throughout
        for (int k = 0; k < count; ++k)
        {
            if (glide)
                b += std::clamp (requestedDrive - b, -driveStep, driveStep);
            out[k] = driveCurve != nullptr ? driveCurve[k] : (glide ? b : requestedDrive);
        }
        return out;
    }

    void StabilizingClipper::processLanes (simd::ClipFunction clip, int width, int used, int samples,
                                           double startDrive, const double* driveCurve) noexcept
    {
        loadLanes (width, used);
        const int groups = (used + width - 1) / width;
        const auto& rows = simd::oversamplingKernels().width[simd::widthIndex (width)];
        alignas (64) double drive[tileSamples];
        alignas (64) double tile[tileSamples * simd::ClipperLanes::maxLanes];
        double b = startDrive;

        // Tiles are the outer loop so that each stretch of gains is computed once and shared by
        // all groups.
        for (int start = 0; start < samples; start += tileSamples)
        {
            const int n = std::min (tileSamples, samples - start);
            const double* gains = fillDrive (drive, n, b, driveCurve != nullptr ? driveCurve + start : nullptr);

            for (int g = 0; g < groups; ++g)
            {
                const int lanesUsed = std::min (width, used - g * width);
                double* const* data = channelData.data() + g * width;
                // Lanes past lanesUsed stay null, which the row kernels read as silence and do not
                // write.
                double* lanes[simd::ClipperLanes::maxLanes] {};
                for (int i = 0; i < lanesUsed; ++i)
                    lanes[i] = data[i] + start;
                // The row kernels start at 2 lanes, and widthIndex maps 1 to that same slot, so a
                // single lane is copied directly.
                if (width == 1)
                    std::copy (lanes[0], lanes[0] + n, tile);
                else
                    rows.toRows (lanes, n, tile);
                clip (laneGroups[(size_t) g], laneConstants, gains, tile, n, width);
                if (width == 1)
                    std::copy (tile, tile + n, lanes[0]);
                else
                    rows.fromRows (tile, n, lanes);
            }
        }
        // Only after the last tile: between tiles the running state lives in the lane groups.
        storeLanes (width, used, samples);
    }

    void StabilizingClipper::processChannel (double* x, int count, ClipperChannel& s, int index,
                                             double b, const double* driveCurve) noexcept
    {
        const auto& c = coefficients;
        const bool glide = b != requestedDrive;
        const bool vintage = flavor == vintageFlavor, sharp = flavor == sharpFlavor;

        for (int k = 0; k < count; ++k)
        {
            if (glide)
                b += std::clamp (requestedDrive - b, -driveStep, driveStep);
            const double u = driveCurve != nullptr ? driveCurve[k] : (glide ? b : requestedDrive);
            double v = u * x[k];
            // Written as a negated comparison so that NaN, which fails every comparison, is caught
            // too.
            if (! (std::abs (v) <= largestLevel))
                v = std::isnan (v) ? 0.0 : std::copysign (largestLevel, v);
            const double L = std::abs (v);

            // Two thresholds keep the detector from chattering: a level of 0.69 holds it on but
            // does not switch it on.
            s.detectorOn = s.detectorOn ? L >= detectorOffLevel : L >= detectorOnLevel;
            bool active = true;
            if (s.detectorOn)
            {
                s.detectorFade = std::min (1.0, s.detectorFade + c.fadeStep);
            }
            else if (s.detectorFade > 0.0)
            {
                s.detectorFade -= c.fadeStep;
                if (s.detectorFade <= 0.0)
                {
                    // Once the fade has run out, the controller is put to rest, so the next loud
                    // passage does not start with a stale gain reduction.
                    s.position = s.velocity = s.overTerm = s.envelope = s.detectorFade = 0.0;
                    active = false;
                }
            }
            else
            {
                active = false;
            }

            if (active)
            {
                if (s.envelope < L)
                    s.envelope += (L - s.envelope) * c.attack;
                else
                    s.envelope *= c.release;
                const double E = 20.0 * std::log10 (std::max (envelopeFloor, s.envelope));

                auto& ring = s.windowRing;
                const int length = (int) ring.size();
                // After the write the index moves on to the oldest entry. With a length of 4 that
                // is the level three active samples back; with a length of 1 it is L itself, so no
                // rise is found. The count keeps a ring that has not filled yet from reporting a
                // rise from its initial zeros.
                ring[(size_t) s.windowIndex] = L;
                s.windowCount += 1;
                s.windowIndex = (s.windowIndex + 1) % length;
                s.transientRise = 0.0;
                const double old = ring[(size_t) s.windowIndex];
                if (s.windowCount >= length && L > riseFloorLevel && L > old)
                    s.transientRise = std::min (largestWindowRiseDb, 20.0 * std::log10 (std::max (levelFloor, L) / std::max (levelFloor, old)));

                double t = 0.0;
                // A rise of 0.01 dB gives 0.01 x 1000 - 1 = 9, times 0.05 is 0.45 dB before the
                // transient factor. The level floor keeps a rise from silence finite, and the cap
                // then holds it to 3 dB.
                if (L > riseFloorLevel && L > s.previousLevel)
                    t = std::min (largestOverTermDb,
                                  std::max (0.0, 20.0 * std::log10 (std::max (levelFloor, L) / std::max (levelFloor, s.previousLevel)) * overTermRiseScale - 1.0)
                                      * c.transientFactor * overTermScale);
                // Jumps up at once and decays towards the current value.
                s.overTerm = t > s.overTerm ? t : t + (s.overTerm - t) * c.overRelease;

                if (s.sampleCounter % c.controllerInterval == 0 && E > controllerGateDb)
                {
                    const double P = s.position, V = s.velocity;
                    // A damped spring in dB: one force pulls the position to the envelope's excess
                    // over 0 dB plus the window rise, the other to the over term, and damping
                    // brakes the movement.
                    const double a = (std::max (0.0, E) + s.transientRise - P) * c.controllerGain
                                   + (s.overTerm - P) * c.stiffness - c.damping * V;
                    // The position uses the velocity just updated; with the old one the
                    // integration would be less stable at this coarse step.
                    s.velocity = V + a * c.controllerStep;
                    s.position = P + s.velocity * c.controllerStep;
                    // A negative position would boost the signal. Stopping the velocity as well
                    // keeps it from pressing against the limit and delaying the next reduction.
                    if (s.position < 0.0)
                    {
                        s.position = 0.0;
                        if (s.velocity < 0.0)
                            s.velocity = 0.0;
                    }
                }
            }

            // The fade blends between no change and full reduction: a position of 6 dB with no
            // over term gives a gain of about 0.501 at fade 1, 0.751 at fade 0.5 and exactly 1 at
            // fade 0.
            const double g = (std::pow (10.0, -s.overTerm / 20.0) * std::pow (10.0, -s.position / 20.0) - 1.0) * s.detectorFade + 1.0;
            double y = g * v;

            if (sharp)
            {
                const auto& f = c.pre;
                const double out = f[0] * y + f[1] * s.preX1 + f[2] * s.preX2 - f[3] * s.preY1 - f[4] * s.preY2;
                // The older value of each pair is overwritten first, or the two-sample delay would
                // be lost.
                s.preX2 = s.preX1; s.preX1 = y; s.preY2 = s.preY1; s.preY1 = out;
                y = out;
            }

            // Peak and overs are measured after the gain reduction and before the clip curve, so
            // they tell how much is left for the curve to take off.
            const double a = std::abs (y);
            stats.peakIn = std::max (stats.peakIn, a);
            if (a > ceiling)
            {
                stats.overCount += 1;
                stats.channelOverCounts[(size_t) index] += 1;
            }
            stats.counted += 1;

            y = shape (y);

            if (vintage)
            {
                const auto& f = c.post;
                const double out = f[0] * y + f[1] * s.postX1 + f[2] * s.postX2 - f[3] * s.postY1 - f[4] * s.postY2;
                s.postX2 = s.postX1; s.postX1 = y; s.postY2 = s.postY1; s.postY1 = out;
                y = out;
            }

            // The vintage filter runs after the curve and can lift peaks again, so the ceiling is
            // enforced last.
            x[k] = std::clamp (y, -ceiling, ceiling);
            // Counter and level advance while the detector is off too, so channels of equal length
            // stay in step and the first active sample is compared with its true neighbour.
            s.sampleCounter += 1;
            s.previousLevel = L;
        }
    }
}
