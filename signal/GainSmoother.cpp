/*
 * Turns the latest raw values of two parameters into per-sample gains without jumps. Once bound
 * and prepared, syncTargets reads the raw values as targets, or on a snap request moves there at
 * once and starts a gain crossfade; linkMoves then decides whether one entry leads the other.
 * advance walks the moving entries along their normalised ranges and fills their gains, the
 * leader's pass writing the follower's too. The request flags are atomics, while the entries and
 * the leader index are plain data for one thread at a time.
 */
#include "signal/GainSmoother.h"

#include "signal/GainFormulas.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace q85p
{
namespace
{
    bool bitwiseDifferent (double a, double b) noexcept
    {
        // Equal NaNs compare as the same here and 0.0 differs from -0.0, so callers that must
        // react to a NaN test for it as well.
        return std::bit_cast<std::uint64_t> (a) != std::bit_cast<std::uint64_t> (b);
    }
}

float SmoothedGain::toPlain (double normalised) const noexcept
{
    // NaN has to go first, because the limiter's comparisons are all false for it and would let it
    // through.
    const double x = std::isnan (normalised) ? 0.0 : juce::jlimit (0.0, 1.0, normalised);
    if (range == nullptr)
        return (float) x;
    return range->convertFrom0to1 ((float) x);
}

double SmoothedGain::toNormalised (float plainValue) const noexcept
{
    if (range == nullptr)
        return juce::jlimit (0.0, 1.0, (double) plainValue);
    return (double) range->convertTo0to1 (plainValue);
}

float SmoothedGain::clampedRawValue() const noexcept
{
    const float raw = rawValue != nullptr ? rawValue->load (std::memory_order_relaxed) : 0.0f;
    if (range == nullptr)
        return std::isnan (raw) ? 0.0f : raw;
    return std::isnan (raw) ? range->start : juce::jlimit (range->start, range->end, raw);
}

//==============================================================================
void GainSmoother::bind (int index, const juce::NormalisableRange<float>* range, const std::atomic<float>* rawValue) noexcept
{
    auto& e = entries[(size_t) (index & 1)];
    e.range = range;
    e.rawValue = rawValue;
}

bool GainSmoother::isBound() const noexcept
{
    for (const auto& e : entries)
        if (e.range == nullptr || e.rawValue == nullptr)
            return false;
    return true;
}

double GainSmoother::gainOf (int index, float plainValue) noexcept
{
    return index == driveIndex ? driveToGain (plainValue) : (double) trimToGain (plainValue);
}

void GainSmoother::prepare (double sampleRate) noexcept
{
    // 240 samples at 48 kHz. A length of 1 means no crossfade: the first counted sample already
    // ends the ramp.
    rampLength = (int) std::floor (sampleRate * 0.005);
    if (rampLength < 2)
        rampLength = 1;
    snapRequest.store (0, std::memory_order_release);
    phase = 0;

    for (int i = 0; i < 2; ++i)
    {
        auto& e = entries[(size_t) i];
        // At 48 kHz these are 1/240, 1/3840 and 1/48000. A remaining distance above 0.0625
        // therefore moves at the maximum step and one below 0.005 at the minimum step, without
        // which the shrinking steps would only creep towards the target.
        e.rate = 1.0 / (sampleRate * 0.005);
        e.maximumStep = 1.0 / (sampleRate * 0.08);
        e.minimumStep = 1.0 / sampleRate;
        e.plain = e.clampedRawValue();
        e.lastSeen = e.current = e.target = e.toNormalised (e.plain);
        // A full counter means that no snap ramp is running.
        e.rampCounter = rampLength;
        e.gain = e.previousGain = e.rampStart = gainOf (i, e.plain);
        e.gliding = false;
        e.follower = false;
        e.followerStart = e.followerEnd = e.followerCurrent = e.plain;
    }

    leader = -1;
    prepared.store (1, std::memory_order_release);
}

bool GainSmoother::isMoving (int index) const noexcept
{
    const auto& e = entry (index);
    // A follower needs its own flag, since its current and target are already equal while the
    // leader moves it.
    return e.current != e.target || e.rampCounter < rampLength || e.follower;
}

void GainSmoother::syncTargets() noexcept
{
    const bool snap = snapRequest.exchange (0, std::memory_order_acq_rel) != 0;
    bool changed[2] {};

    for (int i = 0; i < 2; ++i)
    {
        auto& e = entries[(size_t) i];
        // The gain last produced, kept as the crossfade's starting point before anything below
        // replaces it.
        const double a = e.gain;
        e.plain = e.clampedRawValue();
        const double normalised = e.toNormalised (e.plain);
        changed[i] = bitwiseDifferent (normalised, e.lastSeen) || std::isnan (e.lastSeen);
        e.lastSeen = normalised;
        const double h = gainOf (i, e.plain);

        if (snap)
        {
            e.follower = false;
            e.rampStart = a;
            e.current = e.target = normalised;
            // A snap that leaves the gain unchanged needs no crossfade.
            e.rampCounter = (bitwiseDifferent (a, h) || std::isnan (a)) ? 0 : rampLength;
        }
        else if (! e.follower)
        {
            // A follower's target is left alone here; linkMoves picks the new value up from
            // lastSeen when it ends the old link.
            e.target = normalised;
        }

        // An entry at rest takes its gain directly, as advance will skip it.
        if (! e.follower && e.current == e.target && e.rampCounter >= rampLength)
            e.gain = h;
    }

    if (snap)
        leader = -1;
    else
        linkMoves (changed[0], changed[1]);
}

void GainSmoother::linkMoves (bool driveChanged, bool trimChanged) noexcept
{
    if (! driveChanged && ! trimChanged)
        return;

    // Any change ends the running link. The follower resumes as an ordinary glide from the place
    // it had reached towards its newest value.
    if (leader >= 0)
    {
        auto& f = entries[(size_t) (1 - leader)];
        f.follower = false;
        f.current = f.toNormalised (f.followerCurrent);
        f.target = f.lastSeen;
        leader = -1;
    }

    const bool held = linkRequest.load (std::memory_order_acquire) != 0;
    if (! (driveChanged && trimChanged) && ! held)
        return;

    auto& drive = entries[0];
    auto& trim = entries[1];
    // A follower's ramp counter stands still in advance, so no link starts during a snap ramp;
    // both entries then glide on their own.
    if (drive.rampCounter < rampLength || trim.rampCounter < rampLength)
        return;
    // With no distance to cover the leader would never run, and the follower flag would never be
    // cleared.
    if (drive.current == drive.target && trim.current == trim.target)
        return;

    // Distances are compared on the normalised ranges, so different units don't matter: trim with
    // 0.3 to go leads drive with 0.1. A tie goes to drive.
    leader = std::abs (trim.target - trim.current) > std::abs (drive.target - drive.current) ? 1 : 0;
    auto& lead = entries[(size_t) leader];
    auto& f = entries[(size_t) (1 - leader)];

    leaderStartPlain = lead.toPlain (lead.current);
    leaderEndPlain = lead.plain;

    const float start = f.current != f.target ? f.toPlain (f.current) : f.plain;
    f.followerStart = f.followerCurrent = start;
    f.followerEnd = f.plain;
    // The follower's own glide is closed at its end value. Otherwise, when the link ends, advance
    // could glide it again and overwrite the gains the leader had just written.
    f.current = f.target = f.lastSeen;
    f.follower = true;
}

int GainSmoother::advance (int len) noexcept
{
    const int n = juce::jlimit (0, grid, len);
    clearGliding();

    for (int i = 0; i < 2; ++i)
    {
        auto& e = entries[(size_t) i];
        // A follower gets its gains inside the leader's pass, whichever of the two comes first in
        // this loop.
        if (! isMoving (i) || e.follower)
            continue;

        e.previousGain = e.gain;
        e.gliding = true;

        SmoothedGain* f = leader == i ? &entries[(size_t) (1 - i)] : nullptr;
        if (f != nullptr)
        {
            f->previousGain = f->gain;
            f->gliding = true;
        }

        for (int k = 0; k < n; ++k)
        {
            // On arrival the exact raw value is used rather than one converted to the normalised
            // range and back.
            float v = e.plain;
            if (e.current != e.target)
            {
                const double u = e.target - e.current;
                const double step = juce::jlimit (e.minimumStep, e.maximumStep, std::abs (u) * e.rate);
                if (std::abs (u) <= step)
                    e.current = e.target;
                else
                    e.current += u > 0.0 ? step : -step;

                if (e.current != e.target)
                    v = e.toPlain (e.current);
            }

            double g = gainOf (i, v);

            if (f != nullptr)
            {
                const double span = (double) leaderEndPlain - (double) leaderStartPlain;
                // Arrival sets the exact end value, so rounding can't leave the follower short; a
                // span near zero would make the division useless. Otherwise a leader at -7.5 on
                // its way from -10 to 0 has done 0.25, which puts a follower going from 0 to 4 at
                // 1.
                if (e.current == e.target || std::abs (span) < 1.0e-12)
                    f->followerCurrent = f->followerEnd;
                else
                    f->followerCurrent = (float) (((double) v - leaderStartPlain) / span
                                                      * ((double) f->followerEnd - f->followerStart)
                                                  + f->followerStart);
                f->gains[(size_t) k] = f->gain = gainOf (1 - i, f->followerCurrent);
            }

            if (e.rampCounter < rampLength)
            {
                ++e.rampCounter;
                // The last count skips the mix, so the ramp ends on the exact gain. At count 120
                // of 240 the result lies halfway between rampStart and the gain of the moment.
                if (e.rampCounter < rampLength)
                    g = (double) e.rampCounter / (double) rampLength * (g - e.rampStart) + e.rampStart;
            }

            e.gains[(size_t) k] = e.gain = g;
        }

        if (f != nullptr && e.current == e.target)
        {
            f->follower = false;
            leader = -1;
        }
    }

    phase = (phase + n) % grid;
    return phase;
}

float GainSmoother::currentValue (int index) const noexcept
{
    const auto& e = entry (index);
    if (e.follower)
        return e.followerCurrent;
    if (e.current != e.target)
        return e.toPlain (e.current);
    return e.plain;
}
}
