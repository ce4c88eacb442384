#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <limits>

namespace q85p
{
    class SignalMeters;
    struct ClipStats;

    /** dB of a linear value: 20 log10(x) above 1e-7, else -140. */
    float readoutDecibels (double linear) noexcept;

    inline constexpr float readoutFloorDb = -140.0f;

    //==============================================================================
    /** Every readout the editor shows, published by the audio thread once per sub-block that
        runs the full path. Each field is a relaxed atomic, so a reader sees whole values (a
        refresh may mix two publications); the publish time is exchanged last. */
    struct MeterReadouts
    {
        std::atomic<float> peakIn { readoutFloorDb };          // dB
        std::atomic<float> clipDepth { 0.0f };                 // dB
        std::atomic<float> dialLevel { readoutFloorDb };       // dB
        std::atomic<float> dialDepth { 0.0f };                 // dB
        std::atomic<float> clipPercent { 0.0f };               // %
        std::atomic<float> truePeak { readoutFloorDb };        // dBTP
        std::atomic<float> truePeakMax { readoutFloorDb };     // dBTP
        std::atomic<float> integratedLoudness { -100.0f };     // LUFS
        std::atomic<float> loudnessRange { 0.0f };             // LU
        std::atomic<float> lfePeak { readoutFloorDb };         // dB
        std::atomic<float> clipBalanceFront { 0.0f };          // %
        std::atomic<float> clipBalanceSurround { 0.0f };       // %
        std::atomic<float> clipBalanceHeight { 0.0f };         // %
        std::atomic<std::uint8_t> alarmsArmed { 0 };           // 1 once a gated output block exists
        std::atomic<double> publishTime { std::numeric_limits<double>::quiet_NaN() }; // ms, high-resolution clock

        /** Readers treat readouts this old (or never published) as stale. */
        static constexpr double staleAfterMs = 250.0;

        /** A reader's copy of every field. */
        struct Values
        {
            float peakIn, clipDepth, dialLevel, dialDepth, clipPercent, truePeak, truePeakMax,
                  integratedLoudness, loudnessRange, lfePeak,
                  clipBalanceFront, clipBalanceSurround, clipBalanceHeight;
            bool alarmsArmed;
            double publishTime;
        };

        /** Any thread. */
        Values read() const noexcept;

        /** Any thread: now minus the publish time is 250 ms or more, or not a number. */
        bool isStale (double nowMs) const noexcept;

        /** Audio thread: stores every field from the meters (not the publish time). */
        void write (const SignalMeters& meters) noexcept;
    };

    static_assert (std::atomic<double>::is_always_lock_free, "the publish time must be one lock-free 64-bit value");
    static_assert (std::atomic<float>::is_always_lock_free);

    /** Audio thread, once per sub-block that runs the full path: the clip statistics, the
        output measurement (loudness, true peak, LFE peak) of the sub-block, every readout
        field, then the publish time exchanged for nextBlockStartMs (the expected start of
        the next host block, so a host rendering ahead keeps the readouts fresh). Returns
        the previous publish time. */
    double publishReadouts (SignalMeters& meters, const ClipStats& stats,
                            const juce::AudioBuffer<double>& buffer, int samples,
                            double nextBlockStartMs, MeterReadouts& readouts) noexcept;
}
