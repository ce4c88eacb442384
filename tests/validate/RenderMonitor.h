#pragma once

#include "HostedInstance.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace q85validate
{
    /** The output ceiling no main-channel sample may exceed while the path runs steadily. */
    inline constexpr double outputCeiling = 0.9988493699365052;

    /** The latency every instance must report, in samples. */
    inline constexpr int expectedLatency = 3;

    /** Brackets an action on another thread that may reset the plug-in or change BYPASS, MATCH
        or FLAVOR (a reset request, a state restore, a switch), so that the audio thread leaves
        the blocks it may have reached unchecked by the rules that need a steady path. */
    class ChangeFence
    {
    public:
        void begin() noexcept { started.fetch_add (1); }
        void end() noexcept { finished.fetch_add (1); }

        struct Reading
        {
            std::uint64_t started = 0, finished = 0;
        };

        /** Finished is read first, so a reading never shows more finished than started. */
        Reading read() const noexcept
        {
            Reading r;
            r.finished = finished.load();
            r.started = started.load();
            return r;
        }

    private:
        std::atomic<std::uint64_t> started { 0 }, finished { 0 };
    };

    /** Renders blocks through a HostedInstance and checks every one of them:
        - every output sample is finite;
        - no allocation happened on the rendering thread inside processBlock;
        - the instance reports a latency of 3 samples;
        - while BYPASS is off and BYPASS, MATCH and FLAVOR have been steady for longer than the
          crossfade and any fade-in, no main-channel sample exceeds the output ceiling;
        - while BYPASS is on (and MATCH off) and steady, every channel is the input delayed by
          3 samples, exactly, with non-finite input samples taken as 0;
        - after a reset that this thread caused, the first 3 samples are silent, and where a
          reset must not happen, they are not.
        The steady rules see the host-side values of BYPASS, MATCH and FLAVOR before every block
        and the ChangeFence of other threads; a block is judged one block later, when every
        change that can have reached it is known. Each rule that failed is reported once, with
        its count and first occurrence, by finish(). */
    class RenderMonitor
    {
    public:
        RenderMonitor (TrialContext& context, HostedInstance& instance, const juce::String& where, int largestBlock);
        ~RenderMonitor();

        /** Other threads bracket their changes with this. */
        ChangeFence fence;

        /** The next block follows a prepare, reset request or transport jump made by this thread;
            with `silentStart`, its first 3 samples must be exactly 0. */
        void restartAtNextBlock (bool silentStart);

        /** The next block must not start with a reset: its first 3 samples are not all 0. */
        void expectContinuationAtNextBlock();

        /** Renders n samples of `block` in place (input in, output out) and checks them. */
        void render (juce::AudioBuffer<double>& block, int n);

        /** Judges the last block and reports every rule that failed; called by the destructor. */
        void finish();

        juce::int64 getCeilingSamplesChecked() const noexcept { return ceilingChecked; }
        juce::int64 getBypassSamplesChecked() const noexcept { return bypassChecked; }
        juce::int64 getSamplesRendered() const noexcept { return position; }
        double getSteadyPeak() const noexcept { return steadyPeak; }
        int getNumChannels() const noexcept { return channels; }

    private:
        struct Mode
        {
            float bypass = 0, match = 0, flavor = 0;
            bool operator!= (const Mode& other) const noexcept
            {
                return bypass != other.bypass || match != other.match || flavor != other.flavor;
            }
        };

        struct Finding
        {
            juce::int64 count = 0;
            juce::String first;
            juce::StringArray others;   // where the next few were
        };

        struct Interval
        {
            juce::int64 from, to;
        };

        Mode readMode() const;
        void beforeBlock (int n);
        void judgePending();
        bool isSteady (juce::int64 samplePosition) const noexcept;
        void record (Finding& finding, const juce::String& text);
        void record (Finding& finding, const juce::String& text, juce::int64 samplePosition);
        juce::String describeSample (juce::int64 samplePosition, int channel, double value) const;

        TrialContext& context;
        HostedInstance& host;
        const juce::String where;
        const int channels;
        const int window;   // samples a change or a reset may take to settle
        std::vector<bool> isMain;
        const double ceiling;

        juce::int64 position = 0;
        int blockIndex = 0;
        Mode lastMode;
        std::uint64_t lastStarted = 0;
        juce::int64 openFrom = -1;
        std::vector<Interval> unsteady;
        struct Continuation
        {
            juce::int64 from;
            bool soundSeen;
        };
        std::vector<juce::int64> silentStarts;
        std::vector<Continuation> continuations;
        bool restartPending = true, silentStartPending = false, continuationPending = false;

        // The block rendered last, judged at the next render or at finish().
        bool pendingValid = false;
        juce::int64 pendingStart = 0;
        int pendingLength = 0, pendingIndex = 0;
        bool pendingBypass = false, pendingMatch = false;
        juce::AudioBuffer<double> pendingInput, pendingOutput, currentInput;
        std::vector<double> delayed;              // the last 3 input samples, then a block
        std::vector<std::array<double, 3>> history;

        Finding nonFinite, aboveCeiling, notDelayed, notSilent, unexpectedReset, allocations, latency;
        juce::int64 ceilingChecked = 0, bypassChecked = 0;
        juce::int64 hostAllocatingBlocks = 0, growthAllocations = 0, loaderAllocationCount = 0;
        int largestBlock = 0;
        juce::String hostAllocationStack;
        double steadyPeak = 0;
        bool finished = false;
    };
}
