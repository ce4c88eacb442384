#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace q85p
{
    /** One glided parameter of the GainSmoother: where it is and where it goes on its
        normalised range, its snap ramp and, while linked, what it follows. */
    struct SmoothedGain
    {
        static constexpr int maximumSubBlock = 32;

        const juce::NormalisableRange<float>* range = nullptr;  // the parameter's range
        const std::atomic<float>* rawValue = nullptr;      // the processor's raw value

        double current = 0.0, target = 0.0;                // normalised, 0..1
        double rate = 0.0;                                 // of the remaining distance, per sample
        double maximumStep = 0.0, minimumStep = 0.0;       // normalised, per sample
        float plain = 0.0f;                                // latest raw value, clamped to the range
        double lastSeen = 0.0;                             // its normalised value
        double rampStart = 1.0;                            // gain at the moment of a snap
        int rampCounter = 0;                               // samples of the snap ramp done
        double gain = 1.0, previousGain = 1.0;
        bool gliding = false;                              // made per-sample gains this sub-block
        std::array<double, maximumSubBlock> gains {};
        bool follower = false;
        float followerStart = 0.0f, followerEnd = 0.0f, followerCurrent = 0.0f;

        /** The range's own conversion from 0..1 (not snapped to its interval). */
        float toPlain (double normalised) const noexcept;
        double toNormalised (float plainValue) const noexcept;
        /** The raw value clamped to the range; a NaN counts as the range start. */
        float clampedRawValue() const noexcept;
    };

    //==============================================================================
    /** The glide engine of DRIVE (entry 0) and TRIM (entry 1). Each entry moves along its
        normalised range by the remaining distance over 5 ms of samples per sample, never
        slower than the whole range in 1 s nor faster than in 80 ms, and produces per-sample
        gains for sub-blocks of at most 32 samples. A snap (state restore, preset load) jumps
        the value and crossfades the gain linearly over 5 ms. DRIVE and TRIM changed together
        (or while the link is held) are linked: the one with farther to go leads, the other
        follows in proportion, and both arrive on the same sample.

        bind and prepare run off the audio thread (prepare also from a signal-path reset on
        it); requestSnap and setLinkRequest may be called from any thread; everything else
        belongs to the audio thread and is allocation- and lock-free. */
    class GainSmoother
    {
    public:
        static constexpr int driveIndex = 0, trimIndex = 1;
        static constexpr int grid = SmoothedGain::maximumSubBlock;

        /** Ties an entry to its parameter's range and the raw value it follows; both must
            outlive the smoother. */
        void bind (int index, const juce::NormalisableRange<float>* range, const std::atomic<float>* rawValue) noexcept;
        bool isBound() const noexcept;

        /** Puts both entries at their current raw values with no glide. */
        void prepare (double sampleRate) noexcept;
        bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire) != 0; }

        /** Any thread: the next syncTargets jumps both entries to their raw values with a
            5 ms gain ramp instead of gliding. */
        void requestSnap() noexcept { snapRequest.store (1, std::memory_order_release); }
        bool hasSnapRequest() const noexcept { return snapRequest.load (std::memory_order_acquire) != 0; }

        /** Any thread: while held, a move of either parameter links the two. */
        void setLinkRequest (bool held) noexcept { linkRequest.store (held ? 1 : 0, std::memory_order_release); }
        bool hasLinkRequest() const noexcept { return linkRequest.load (std::memory_order_acquire) != 0; }

        /** Audio thread, once per host block: takes the raw values as new targets. */
        void syncTargets() noexcept;

        /** Audio thread, once per sub-block while an entry moves: the per-sample gains of
            min(len, 32) samples; returns the new phase on the 32-sample grid. */
        int advance (int len) noexcept;

        /** The plain value of an entry for a sub-block in which it does not glide. */
        float currentValue (int index) const noexcept;

        /** Starts or ends a link of the two entries (part of syncTargets). */
        void linkMoves (bool driveChanged, bool trimChanged) noexcept;

        bool isMoving (int index) const noexcept;
        bool isAnyMoving() const noexcept { return isMoving (0) || isMoving (1); }

        void clearGliding() noexcept { entries[0].gliding = entries[1].gliding = false; }
        void advancePhase (int len) noexcept { phase = (phase + juce::jmax (0, len)) % grid; }
        int getPhase() const noexcept { return phase; }

        /** Set by a signal-path reset inside a sub-block; taken after that sub-block. */
        void requestRealign() noexcept { realignRequest = true; }
        bool takeRealignRequest() noexcept
        {
            const bool was = realignRequest;
            realignRequest = false;
            return was;
        }

        const SmoothedGain& entry (int index) const noexcept { return entries[(size_t) (index & 1)]; }
        bool isGliding (int index) const noexcept { return entry (index).gliding; }
        const double* gliderGains (int index) const noexcept { return entry (index).gains.data(); }
        int getRampLength() const noexcept { return rampLength; }
        int getLeader() const noexcept { return leader; }

        /** The gain of a plain value of an entry: DRIVE (double precision) or TRIM (single). */
        static double gainOf (int index, float plainValue) noexcept;

    private:
        std::array<SmoothedGain, 2> entries;
        std::atomic<int> snapRequest { 0 };
        std::atomic<int> linkRequest { 0 };
        std::atomic<int> prepared { 0 };
        int leader = -1;
        float leaderStartPlain = 0.0f, leaderEndPlain = 0.0f;
        int rampLength = 1;
        int phase = 0;
        bool realignRequest = false;
    };
}
