/*
 * Passes blocks through a hosted plug-in and judges the output one block late, so that a parameter
 * change or reset noticed only afterwards can still excuse the block it may have touched. Each
 * render first calls beforeBlock, which turns changes into unsteady intervals and then judges the
 * pending block; only then is the new block processed and stored as pending. Positions count
 * samples since the monitor was built, and intervals, resets and continuations all use that scale.
 * Failures gather in findings during the run and reach the context only in finish(), which also
 * judges the block still pending.
 */
#include "RenderMonitor.h"

#include "AllocationWatch.h"

#include <cmath>

namespace q85validate
{
    namespace
    {
        // 30 ms to the dry side, 30 ms back, a 2 ms fade-in after the latency wait, and a
        // glided sub-block of slack.
        int settleWindow (double sampleRate)
        {
            // At 48 kHz this is 3120 + 3 + 32 = 3155 samples. segmentLength in RenderPrograms.cpp
            // repeats the formula to make segments long enough, so the two must change together.
            return (int) std::lround (sampleRate * 0.065) + expectedLatency + 32;
        }

        double scrubbed (double x) noexcept
        {
            return std::isfinite (x) ? x : 0.0;
        }

        juce::String number (double x)
        {
            // With 17 decimals, neighbouring doubles just below 1, about 1.1e-16 apart, still
            // print differently. The bypass rule compares exactly, so a report needs that.
            return juce::String (x, 17);
        }
    }

    RenderMonitor::RenderMonitor (TrialContext& contextToUse, HostedInstance& instance, const juce::String& whereText, int largestBlock)
        : context (contextToUse),
          host (instance),
          where (whereText),
          channels (instance.getNumChannels()),
          window (settleWindow (instance.getSampleRate())),
          isMain (instance.mainChannels()),
          // A float host cannot hold the ceiling itself; the nearest float is 2.2e-8 above it,
          // and the single-precision path is the double path rounded to float.
          ceiling (instance.usesDoublePrecision() ? outputCeiling : (double) (float) outputCeiling)
    {
        // Here `largestBlock` is the parameter, which only sizes the buffers. The member of the
        // same name starts at 0 and follows the longest block rendered so far.
        const auto largest = juce::jmax (1, largestBlock);
        pendingInput.setSize (channels, largest);
        pendingOutput.setSize (channels, largest);
        currentInput.setSize (channels, largest);
        delayed.resize ((size_t) largest + expectedLatency);
        // Three zeros per channel stand for the input before the first block, so a bypassed start
        // is expected to give silence until the delay has filled.
        history.assign ((size_t) channels, { 0.0, 0.0, 0.0 });
        unsteady.reserve (64);
        // Keeps the first block from looking like a mode change. It is unsteady all the same,
        // because `restartPending` starts out true.
        lastMode = readMode();
    }

    // Covers callers that return early; after an explicit finish() it does nothing. The context is
    // held by reference and has to outlive the monitor.
    RenderMonitor::~RenderMonitor()
    {
        finish();
    }

    RenderMonitor::Mode RenderMonitor::readMode() const
    {
        const auto& c = host.controls();
        return { c.bypass->getValue(), c.match->getValue(), c.flavor->getValue() };
    }

    void RenderMonitor::restartAtNextBlock (bool silentStart)
    {
        restartPending = true;
        // Several requests before one block merge, and a silent start once asked for is not
        // withdrawn by a later call with false.
        silentStartPending = silentStartPending || silentStart;
    }

    void RenderMonitor::expectContinuationAtNextBlock()
    {
        continuationPending = true;
    }

    void RenderMonitor::render (juce::AudioBuffer<double>& block, int n)
    {
        jassert (n <= currentInput.getNumSamples());
        // Done before the input is copied, so the bypass rule compares the output with the samples
        // the host really passes on.
        host.roundToPrecision (block, n);
        // Has to run before the host renders: it reads the mode the new block starts with, and it
        // judges the pending buffers before they are overwritten below.
        beforeBlock (n);

        for (int ch = 0; ch < channels; ++ch)
            currentInput.copyFrom (ch, 0, block, ch, 0, n);

        const auto allocationCount = host.render (block, n);
        if (AllocationWatch::hostAllocations() > 0 && hostAllocatingBlocks++ == 0)
            hostAllocationStack = AllocationWatch::firstStack (true);
        loaderAllocationCount += AllocationWatch::loaderAllocations();

        // A host that sends more than it prepared for leaves the plug-in the choice between an
        // allocation and dropping the block: growing once per new largest size is accepted.
        const bool growth = n > host.getPreparedBlockSize() && n > largestBlock;
        // Updated after `growth` is worked out. Prepared for 512 and given 1000, 513 and 2048
        // samples, the first and third count as growth; an allocation in the 513 block is a
        // failure, since 1000 came before.
        largestBlock = juce::jmax (largestBlock, n);
        if (allocationCount > 0 && growth)
        {
            ++growthAllocations;
        }
        // Only the first one is described: finding the names of its call stack takes a while.
        else if (allocationCount > 0 && allocations.count++ == 0)
        {
            allocations.first = juce::String (allocationCount) + " heap allocation(s) inside processBlock in block " + juce::String (blockIndex)
                              + " (" + juce::String (n) + " samples), the first of " + juce::String ((juce::int64) AllocationWatch::firstSize())
                              + " bytes, from\n" + AllocationWatch::firstStack();
        }
        else if (allocationCount > 0 && allocations.others.size() < 6)
        {
            // Up to six more blocks are listed. The count has already gone up in the condition
            // above, which is reached only for allocations that are not growth.
            allocations.others.add ("block " + juce::String (blockIndex));
        }

        const auto reported = host.get().getLatencySamples();
        if (reported != expectedLatency)
            record (latency, "reported latency " + juce::String (reported) + " after block " + juce::String (blockIndex));

        // This block becomes the pending one; it is judged when the next one is about to start.
        for (int ch = 0; ch < channels; ++ch)
        {
            pendingInput.copyFrom (ch, 0, currentInput, ch, 0, n);
            pendingOutput.copyFrom (ch, 0, block, ch, 0, n);
        }
        pendingValid = true;
        pendingStart = position;
        pendingLength = n;
        pendingIndex = blockIndex;
        // The mode beforeBlock read just before this block. If another value turns up before the
        // next one, the whole block becomes unsteady, so the rule chosen here is never applied to
        // it.
        pendingBypass = lastMode.bypass >= 0.5f;
        pendingMatch = lastMode.match >= 0.5f;
        position += n;
        ++blockIndex;
    }

    // Records what may disturb the coming block of n samples and the one before it. Pending
    // requests are used up here, so each applies to one block start.
    void RenderMonitor::beforeBlock (int n)
    {
        const auto mode = readMode();
        const auto reading = fence.read();
        const bool busy = reading.started != reading.finished;
        // The started count also reveals an action that began and ended between two blocks, even
        // if it left BYPASS, MATCH and FLAVOR with their old values.
        const bool changed = mode != lastMode || reading.started != lastStarted;

        // A change seen now may have reached the previous block already.
        if (changed || busy)
        {
            const auto from = pendingValid ? pendingStart : position;
            // While an action stays busy over several blocks, the earliest start is kept.
            openFrom = openFrom < 0 ? from : juce::jmin (openFrom, from);
        }
        // The interval closes only when no action is running, and settling is counted from the end
        // of the coming block. A change seen before a 512-sample block at 1024, after one at 512,
        // gives 512 to 1024 + 512 + 3155 = 4691 at 48 kHz.
        if (openFrom >= 0 && ! busy)
        {
            unsteady.push_back ({ openFrom, position + n + window });
            openFrom = -1;
        }
        lastMode = mode;
        lastStarted = reading.started;

        if (restartPending)
        {
            // Starts at the coming block, not the pending one: a restart is made by the rendering
            // thread between blocks and cannot have reached output already rendered.
            unsteady.push_back ({ position, position + n + window });
            if (silentStartPending)
                silentStarts.push_back (position);
            restartPending = silentStartPending = false;
        }
        if (continuationPending)
        {
            continuations.push_back ({ position, false });
            continuationPending = false;
        }

        // Must stay last, since the intervals added above may cover the pending block. Judged
        // earlier, that block could be reported for a change that was already under way.
        judgePending();
    }

    bool RenderMonitor::isSteady (juce::int64 p) const noexcept
    {
        // An action still running has no end yet, so everything from its start on counts as
        // unsteady.
        if (openFrom >= 0 && p >= openFrom)
            return false;
        for (const auto& interval : unsteady)
            if (p >= interval.from && p < interval.to)
                return false;
        return true;
    }

    // Takes block number and length from the pending block, so it fits only samples of the block
    // being judged.
    juce::String RenderMonitor::describeSample (juce::int64 p, int channel, double value) const
    {
        return "sample " + juce::String (p) + " (block " + juce::String (pendingIndex) + " of " + juce::String (pendingLength)
             + " samples), channel " + juce::String (channel) + ": " + number (value);
    }

    void RenderMonitor::record (Finding& finding, const juce::String& text)
    {
        if (finding.count++ == 0)
            finding.first = text;
    }

    void RenderMonitor::record (Finding& finding, const juce::String& text, juce::int64 samplePosition)
    {
        // Keeps the first text and the next six positions; later hits only raise the count.
        if (finding.count == 0)
            finding.first = text;
        else if (finding.others.size() < 6)
            finding.others.add (juce::String (samplePosition));
        ++finding.count;
    }

    void RenderMonitor::judgePending()
    {
        if (! pendingValid)
            return;
        // Cleared at once, so that finish() cannot judge the same block again.
        pendingValid = false;

        const auto start = pendingStart;
        const auto n = pendingLength;

        // Intervals that ended before this block are done with.
        unsteady.erase (std::remove_if (unsteady.begin(), unsteady.end(), [start] (const Interval& i) { return i.to <= start; }),
                        unsteady.end());

        for (int ch = 0; ch < channels; ++ch)
        {
            const double* in = pendingInput.getReadPointer (ch);
            const double* out = pendingOutput.getReadPointer (ch);
            auto& last = history[(size_t) ch];

            // delayed[k] is the input k - 3 samples from this block's start, as the plug-in must see it.
            for (int k = 0; k < expectedLatency; ++k)
                delayed[(size_t) k] = last[(size_t) k];
            for (int k = 0; k < n; ++k)
                delayed[(size_t) (k + expectedLatency)] = scrubbed (in[k]);
            // Also holds for blocks shorter than the delay. With history a, b, c and a single
            // sample x, `delayed` is a, b, c, x and the new history b, c, x; with n = 0 it stays
            // as it was.
            for (int k = 0; k < expectedLatency; ++k)
                last[(size_t) k] = delayed[(size_t) (n + k)];

            for (int k = 0; k < n; ++k)
            {
                const auto p = start + k;
                const auto y = out[k];
                // Checked before steadiness, as a change or reset does not excuse a non-finite
                // sample.
                if (! std::isfinite (y))
                {
                    record (nonFinite, "non-finite output at " + describeSample (p, ch, y), p);
                    continue;
                }

                if (! isSteady (p))
                    continue;

                if (! pendingBypass)
                {
                    // The ceiling covers main channels only, while the bypass rule below covers
                    // every channel. With both BYPASS and MATCH on, neither applies.
                    if (isMain[(size_t) ch])
                    {
                        ++ceilingChecked;
                        steadyPeak = juce::jmax (steadyPeak, std::abs (y));
                        if (std::abs (y) > ceiling)
                            record (aboveCeiling, "above the ceiling at " + describeSample (p, ch, y), p);
                    }
                }
                else if (! pendingMatch)
                {
                    const auto expected = delayed[(size_t) k];
                    // Inputs beyond the float range are left out: the path may limit them.
                    if (std::abs (expected) <= 1.0e30)
                    {
                        ++bypassChecked;
                        // Exact on purpose: no tolerance, so a bypass that alters a sample by one
                        // bit is caught.
                        if (y != expected)
                            record (notDelayed, "bypassed output is not the input delayed by 3 at " + describeSample (p, ch, y)
                                                    + ", expected " + number (expected), p);
                    }
                }
            }
        }

        for (const auto s : silentStarts)
        {
            // Checks only the part of the three samples that lies in this block. After a reset at
            // 1000 with blocks of 1, samples 1000, 1001 and 1002 are judged in three calls, and
            // the entry is dropped after the third.
            for (auto p = juce::jmax (s, start); p < juce::jmin (s + expectedLatency, start + n); ++p)
                for (int ch = 0; ch < channels; ++ch)
                    if (const auto y = pendingOutput.getSample (ch, (int) (p - start)); y != 0.0)
                        record (notSilent, "a reset did not start with " + juce::String (expectedLatency) + " silent samples: "
                                               + describeSample (p, ch, y) + " (reset at sample " + juce::String (s) + ")", s);
        }
        silentStarts.erase (std::remove_if (silentStarts.begin(), silentStarts.end(),
                                            [start, n] (juce::int64 s) { return s + expectedLatency <= start + n; }),
                            silentStarts.end());

        // A continuation is judged on its first 3 samples together, which may span blocks.
        for (auto it = continuations.begin(); it != continuations.end();)
        {
            for (auto p = juce::jmax (it->from, start); p < juce::jmin (it->from + expectedLatency, start + n); ++p)
                for (int ch = 0; ch < channels; ++ch)
                    if (isMain[(size_t) ch] && pendingOutput.getSample (ch, (int) (p - start)) != 0.0)
                        it->soundSeen = true;

            // Fewer than three samples have been seen, so the verdict waits and `soundSeen`
            // carries over to the next block.
            if (it->from + expectedLatency > start + n)
            {
                ++it;
                continue;
            }
            // One non-zero sample on one main channel is enough. The caller should expect a
            // continuation only where the output has sound, because plain silence looks the same
            // as a reset.
            if (! it->soundSeen)
                record (unexpectedReset, "the output started again from silence at sample " + juce::String (it->from)
                                             + ", where nothing should reset it", it->from);
            it = continuations.erase (it);
        }
    }

    // Reports once; later calls return at the top, so a block rendered afterwards never reaches a
    // report.
    void RenderMonitor::finish()
    {
        if (finished)
            return;
        judgePending();
        finished = true;

        auto report = [this] (const Finding& finding, const juce::String& what)
        {
            // The first hit and six others make seven, so the dots appear from the eighth on. A
            // rule without hits writes nothing.
            if (finding.count > 0)
                context.fail (where + ": " + juce::String (finding.count) + " " + what + "; first: " + finding.first
                              + (finding.others.isEmpty() ? juce::String() : "; then at " + finding.others.joinIntoString (", ") + (finding.count > 7 ? ", ..." : "")));
        };
        report (nonFinite, "non-finite output sample(s)");
        report (aboveCeiling, "main-channel sample(s) above " + juce::String (ceiling, 17) + " with the path steady");
        report (notDelayed, "bypassed sample(s) that differ from the input delayed by 3");
        report (notSilent, "sample(s) not silent at the start of a reset");
        report (unexpectedReset, "unexpected reset(s)");
        report (allocations, "block(s) that allocated on the audio thread");
        report (latency, "block(s) after which the reported latency was not 3");
        context.note (where + ": " + juce::String (position) + " samples x " + juce::String (channels) + " channels, "
                      + juce::String (ceilingChecked) + " checked against the ceiling (peak " + juce::String (steadyPeak, 9) + "), "
                      + juce::String (bypassChecked) + " compared with the delayed input");
        // Accepted allocations are notes, not failures, but stay visible in the output.
        if (growthAllocations > 0)
            context.note (where + ": " + juce::String (growthAllocations) + " block(s) longer than any before and than prepared allocated (accepted)");
        if (loaderAllocationCount > 0)
            context.note (where + ": the dynamic loader allocated " + juce::String (loaderAllocationCount)
                          + " time(s) for a thread's first use of thread-local variables (accepted)");
        if (hostAllocatingBlocks > 0)
            context.note (where + ": the host allocated inside processBlock (not the plug-in) in " + juce::String (hostAllocatingBlocks)
                          + " block(s), first from\n" + hostAllocationStack);
    }
}
