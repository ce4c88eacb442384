/*
 * Passes meter values from the audio thread to readers through atomics. publishReadouts first
 * brings the meters up to date, then write converts and stores the fields, and the exchange of the
 * publish time comes last. Readers take that time first, which pairs with the exchange and makes
 * the fields at least as recent as the time they come with.
 */
#include "signal/MeterReadouts.h"

#include "signal/SignalMeters.h"

#include <cmath>

namespace q85p
{
    float readoutDecibels (double linear) noexcept
    {
        // The comparison also sends zero, negative values and NaN to the floor, so log10 sees only
        // positive input; 0.5 gives about -6.02 dB.
        return linear > 1.0e-7 ? (float) (20.0 * std::log10 (linear)) : readoutFloorDb;
    }

    MeterReadouts::Values MeterReadouts::read() const noexcept
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        Values v;
        // This acquire load has to stay ahead of the relaxed ones; moved below them, it could pair
        // a new time with older fields.
        v.publishTime = publishTime.load (std::memory_order_acquire);
        v.peakIn = peakIn.load (relaxed);
        v.clipDepth = clipDepth.load (relaxed);
        v.dialLevel = dialLevel.load (relaxed);
        v.dialDepth = dialDepth.load (relaxed);
        v.clipPercent = clipPercent.load (relaxed);
        v.truePeak = truePeak.load (relaxed);
        v.truePeakMax = truePeakMax.load (relaxed);
        v.integratedLoudness = integratedLoudness.load (relaxed);
        v.loudnessRange = loudnessRange.load (relaxed);
        v.lfePeak = lfePeak.load (relaxed);
        v.clipBalanceFront = clipBalanceFront.load (relaxed);
        v.clipBalanceSurround = clipBalanceSurround.load (relaxed);
        v.clipBalanceHeight = clipBalanceHeight.load (relaxed);
        v.alarmsArmed = alarmsArmed.load (relaxed) != 0;
        return v;
    }

    bool MeterReadouts::isStale (double nowMs) const noexcept
    {
        // The publish time may lie in the future, which makes the age negative and the readouts
        // fresh. Published as 1000, they are fresh at 990 and stale from 1250.
        const double age = nowMs - publishTime.load (std::memory_order_acquire);
        return ! (age < staleAfterMs);   // NaN counts as stale
    }

    void MeterReadouts::write (const SignalMeters& meters) noexcept
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        peakIn.store (readoutDecibels (meters.getPeakInHold().value), relaxed);
        clipDepth.store ((float) meters.getClipDepthHold().value, relaxed);
        dialLevel.store (readoutDecibels (meters.getDialLevel().value), relaxed);
        dialDepth.store ((float) meters.getDialDepth().value, relaxed);
        clipPercent.store ((float) (meters.getClipShare() * 100.0), relaxed);
        truePeak.store (readoutDecibels (meters.getTruePeakHold().value), relaxed);
        truePeakMax.store (readoutDecibels (meters.getTruePeakMax()), relaxed);
        integratedLoudness.store (meters.integratedLoudness(), relaxed);
        loudnessRange.store (meters.loudnessRange(), relaxed);
        lfePeak.store (readoutDecibels (meters.getLfePeak()), relaxed);
        // The q85p:: prefix is needed: inside this struct the bare name means the atomic member.
        clipBalanceFront.store (meters.clipBalancePercent (q85p::clipBalanceFront), relaxed);
        clipBalanceSurround.store (meters.clipBalancePercent (q85p::clipBalanceSurround), relaxed);
        clipBalanceHeight.store (meters.clipBalancePercent (q85p::clipBalanceHeight), relaxed);
        alarmsArmed.store (meters.hasGatedBlocks() ? 1 : 0, relaxed);
    }

    double publishReadouts (SignalMeters& meters, const ClipStats& stats,
                            const juce::AudioBuffer<double>& buffer, int samples,
                            double nextBlockStartMs, MeterReadouts& readouts) noexcept
    {
        meters.updateClipStats (stats);
        meters.measureOutput (buffer, samples);
        readouts.write (meters);
        // The release half makes the stores in write visible to a reader that acquires this time.
        return readouts.publishTime.exchange (nextBlockStartMs, std::memory_order_acq_rel);
    }
}
