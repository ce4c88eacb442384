/*
 * Turns sub-blocks of input and output audio into loudness, peak and clipping readings. Samples
 * pass the K-weighting filters into running sums that close after 100 ms; each closed block enters
 * a ring of 30, from which the 400 ms and 3 s windows are summed for the histograms and the
 * short-term values. prepare() sizes the per-channel vectors and has to come before measuring,
 * which then only works on what is there. Loudness values and group shares go to other threads
 * through relaxed atomics, while peaks and holds stay plain members.
 */
#include "signal/SignalMeters.h"

#include "signal/StabilizingClipper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace q85p
{
    SignalMeters::SignalMeters()
    {
        truePeakTable.build();
    }

    void SignalMeters::prepare (double newSampleRate, const ChannelRoles& newRoles,
                                const std::vector<int>& newGroups, const std::vector<double>& newWeights)
    {
        // Zero, negative and NaN rates all fail this test and fall back to 48000, which keeps the
        // divisions below finite.
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
        roles = newRoles;
        roles.mainCount = (int) roles.mainChannels.size();

        const auto mainCount = (size_t) roles.mainCount;
        // Entries the caller did not supply keep these defaults and surplus ones are dropped: two
        // weights for six main channels leave the last four at 1.0.
        groups.assign (mainCount, clipBalanceFront);
        weights.assign (mainCount, 1.0);
        std::copy_n (newGroups.begin(), std::min (mainCount, newGroups.size()), groups.begin());
        std::copy_n (newWeights.begin(), std::min (mainCount, newWeights.size()), weights.begin());

        // The hold is 350 ms, 16800 samples at 48 kHz. Each factor below is a per-sample
        // exponential, exp (-1 / (rate * seconds)), so after that many seconds about 37 percent of
        // the value, or of the remaining gap for an attack, is left, however the audio is cut into
        // blocks.
        holdSamples = (int) std::lround (sampleRate * 0.35);
        release = std::exp (-1.0 / (sampleRate * 0.3));
        dialAttack = std::exp (-1.0 / (sampleRate * 0.06));
        depthAttack = std::exp (-1.0 / (sampleRate * 0.01));
        dialHold = (int) std::lround (sampleRate * 0.1);
        dialRelease = std::exp (-1.0 / (sampleRate * 0.45));

        outputFilters.assign (mainCount, {});
        inputFilters.assign (mainCount, {});
        for (auto* filters : { &outputFilters, &inputFilters })
            for (auto& f : *filters)
                f.setup (sampleRate);

        blockLength = std::max (1, (int) std::lround (sampleRate * 0.1));
        truePeakTable.build();
        truePeakStates.assign (mainCount, {});

        // Comes last because it also walks the true-peak states assigned just above.
        reset (true);
    }

    void SignalMeters::reset (bool withMatch) noexcept
    {
        for (auto* hold : { &truePeakHold, &peakInHold, &clipDepthHold, &dialLevel, &dialDepth })
            hold->clear();
        truePeakMax = 0.0;
        clipShare = 0.0;
        for (auto& share : clipBalanceShares)
            share.store (0.0, std::memory_order_relaxed);
        lfePeak = 0.0;

        resetTruePeak();

        outputBlockSum = inputBlockSum = 0.0;
        outputBlockCount = inputBlockCount = 0;
        outputRing.clear();
        inputRing.clear();
        outputHistogram.clear();
        rangeHistogram.clear();
        integrated.store ((float) noLoudness, std::memory_order_relaxed);
        range.store (0.0f, std::memory_order_relaxed);
        shortTermOut.store ((float) noLoudness, std::memory_order_relaxed);
        shortTermIn.store ((float) noLoudness, std::memory_order_relaxed);

        if (withMatch)
        {
            match.wetDb.store (0.0f, std::memory_order_relaxed);
            match.dryDb.store (0.0f, std::memory_order_relaxed);
            match.capturedDifference.store (0.0f, std::memory_order_relaxed);
            match.invalid.store (1, std::memory_order_relaxed);
        }
    }

    void SignalMeters::resetTruePeak() noexcept
    {
        for (auto& state : truePeakStates)
            state.reset();
    }

    //==============================================================================
    void SignalMeters::measureInput (const juce::AudioBuffer<double>& buffer, int samples) noexcept
    {
        const int n = std::min (samples, buffer.getNumSamples());

        // Whole 100 ms blocks are closed as they fill, wherever they fall in the sub-block.
        for (int start = 0; start < n;)
        {
            // Takes no more than the open block still needs. With blockLength 4800, 4700 samples
            // already counted and n = 512, the first pass takes 100 and closes the block, and the
            // second puts the other 412 into the next one.
            const int length = std::min (n - start, blockLength - inputBlockCount);
            addSumsOfSquares (inputFilters, buffer, start, length, inputBlockSum);
            inputBlockCount += length;
            start += length;
            if (inputBlockCount >= blockLength)
                finishInputBlock();
        }
    }

    void SignalMeters::measureOutput (const juce::AudioBuffer<double>& buffer, int samples) noexcept
    {
        const int n = std::min (samples, buffer.getNumSamples());
        if (n <= 0)
            return;
        const int channels = buffer.getNumChannels();

        for (int channel : roles.lfeChannels)
        {
            if (channel >= channels)
                continue;
            const double peak = buffer.hasBeenCleared() ? 0.0 : (double) buffer.getMagnitude (channel, 0, n);
            lfePeak = std::max (lfePeak, peak);
        }

        double truePeak = 0.0;
        for (int start = 0; start < n;)
        {
            // The same cut as in measureInput(), but with its own counter, so input and output
            // blocks need not close at the same moment.
            const int length = std::min (n - start, blockLength - outputBlockCount);
            addSumsOfSquares (outputFilters, buffer, start, length, outputBlockSum);
            // truePeakStates[j] belongs to main channel j, not to buffer channel j, so each
            // history follows one channel. A channel the buffer lacks leaves its state untouched.
            for (size_t j = 0; j < truePeakStates.size(); ++j)
            {
                const int channel = roles.mainChannels[j];
                if (channel < channels)
                    truePeak = std::max (truePeak, truePeakStates[j].processBlock (buffer.getReadPointer (channel) + start,
                                                                                   length, truePeakTable));
            }
            outputBlockCount += length;
            start += length;
            if (outputBlockCount >= blockLength)
                finishOutputBlock();
        }

        // The hold advances once per sub-block, by n samples and with the largest peak of all its
        // pieces, however many 100 ms boundaries fell inside.
        truePeakHold.update (truePeak, n, holdSamples, release);
        truePeakMax = std::max (truePeakMax, truePeak);
    }

    void SignalMeters::addSumsOfSquares (std::vector<KWeightingFilter>& filters, const juce::AudioBuffer<double>& buffer,
                                         int start, int length, double& blockSum) noexcept
    {
        // The main channels the buffer has, all filtered at once, then weighted and added in
        // channel order.
        constexpr int most = 64;
        KWeightingFilter* present[most];
        const double* samples[most];
        int index[most];
        double sums[most];
        // The outer loop repeats until each filter has been visited, so the fixed arrays on the
        // stack set no limit on the channel count: 70 main channels run as a batch of 64 and one
        // of 6.
        for (size_t j = 0; j < filters.size();)
        {
            int count = 0;
            for (; j < filters.size() && count < most; ++j)
            {
                const int channel = roles.mainChannels[j];
                if (channel >= buffer.getNumChannels())
                    continue;
                present[count] = &filters[j];
                samples[count] = buffer.getReadPointer (channel) + start;
                // Once a channel is skipped, the position in the batch no longer equals the
                // main-channel number, so that number is kept here to find the right weight after
                // filtering.
                index[count++] = (int) j;
            }
            KWeightingFilter::processSumsOfSquares (present, samples, count, length, sums);
            for (int i = 0; i < count; ++i)
                blockSum += weights[(size_t) index[i]] * sums[i];
        }
    }

    void SignalMeters::finishOutputBlock() noexcept
    {
        // The sum already carries the channel weights, so dividing by the block's sample count
        // gives the weighted mean square.
        outputRing.push (outputBlockSum / blockLength);
        outputBlockSum = 0.0;
        outputBlockCount = 0;

        // The first 400 ms window exists after four blocks. From then on each new block adds
        // another window that shares three blocks with the one before it, so windows start 100 ms
        // apart.
        if (outputRing.blocksDone >= gatingBlocks)
        {
            outputHistogram.add (outputRing.sumOfNewest (gatingBlocks) / gatingBlocks);
            integrated.store ((float) outputHistogram.gatedLoudness(), std::memory_order_relaxed);
        }
        // Likewise for the loudness range: nothing is added until the ring is full, then one 3 s
        // window per 100 ms block.
        if (outputRing.blocksDone >= ringLength)
        {
            rangeHistogram.add (outputRing.sumOfNewest (ringLength) / ringLength);
            range.store ((float) rangeHistogram.range(), std::memory_order_relaxed);
        }
        shortTermOut.store (shortTermOf (outputRing), std::memory_order_relaxed);
    }

    void SignalMeters::finishInputBlock() noexcept
    {
        inputRing.push (inputBlockSum / blockLength);
        inputBlockSum = 0.0;
        inputBlockCount = 0;
        shortTermIn.store (shortTermOf (inputRing), std::memory_order_relaxed);
    }

    // Until 3 s have passed the mean covers just the blocks there are: after 12 blocks the sum is
    // divided by 12. Neither zero nor one block needs a division, which also avoids 0 / 0. The
    // comparison at the end lets only values above the absolute gate through; everything else, NaN
    // included, becomes noLoudness.
    float SignalMeters::shortTermOf (const BlockRing& ring) noexcept
    {
        const int m = std::min (ringLength, ring.blocksDone);
        double s = ring.sumOfNewest (m);
        if (m >= 2)
            s /= m;
        const double loudness = meanSquareToLoudness (s);
        return (float) (loudness > absoluteGateLufs ? loudness : noLoudness);
    }

    //==============================================================================
    void SignalMeters::updateClipStats (const ClipStats& stats) noexcept
    {
        const int oversampled = stats.blockLength;
        // An empty block leaves the readings as they were; its length is also a divisor further
        // down.
        if (oversampled <= 0)
            return;
        // The holds count samples at sampleRate, so eight oversampled samples advance them by one:
        // a clip block of 256 counts as 32.
        const int n = oversampled / 8;

        peakInHold.update (stats.peakIn, n, holdSamples, release);
        // Depth is how far the peak rises above the ceiling in dB, and 0 at or below it: a peak of
        // 2.0 over a ceiling of 1.0 gives about 6.02. A ceiling of zero never reaches the
        // division.
        const double depth = (stats.ceiling > 0.0 && stats.peakIn > stats.ceiling)
                               ? 20.0 * std::log10 (stats.peakIn / stats.ceiling) : 0.0;
        clipDepthHold.update (depth, n, holdSamples, release);
        dialLevel.updateWithAttack (stats.peakIn, n, dialAttack, dialHold, dialRelease);
        dialDepth.updateWithAttack (depth, n, depthAttack, dialHold, dialRelease);

        const double ratio = stats.counted > 0 ? (double) stats.overCount / (double) stats.counted : 0.0;
        // One coefficient serves both the overall share and the group shares, so they move at the
        // same pace.
        const double h = smoothingCoefficient (0.5, sampleRate, n);
        clipShare += (ratio - clipShare) * h;

        std::array<int, clipBalanceGroupCount> members {};
        std::array<double, clipBalanceGroupCount> sums {};
        // Channels without an entry in both lists are left out instead of being read past the end.
        const size_t clipped = std::min (groups.size(), stats.channelOverCounts.size());
        for (size_t i = 0; i < clipped; ++i)
        {
            const int g = groups[i];
            if (g < 0 || g >= clipBalanceGroupCount)
                continue;
            members[(size_t) g] += 1;
            // Each channel adds the fraction of its samples that went over: 64 of 256 is 0.25. Two
            // channels of one group at 0.25 and 0.75 then give a mean of 0.5, so a group's size
            // does not raise its share.
            sums[(size_t) g] += (double) stats.channelOverCounts[i] / oversampled;
        }
        for (size_t g = 0; g < clipBalanceShares.size(); ++g)
        {
            // A group without channels gets a mean of 0, so its share fades out.
            const double mean = members[g] > 0 ? sums[g] / members[g] : 0.0;
            const double share = clipBalanceShares[g].load (std::memory_order_relaxed);
            clipBalanceShares[g].store (share + (mean - share) * h, std::memory_order_relaxed);
        }
    }

    //==============================================================================
    float SignalMeters::integratedLoudness() const noexcept   { return integrated.load (std::memory_order_relaxed); }
    float SignalMeters::loudnessRange() const noexcept        { return range.load (std::memory_order_relaxed); }

    float SignalMeters::loudnessDifference() const noexcept
    {
        // Each value is loaded once into a local, so the check and the subtraction see the same
        // numbers. Input at -12 and output at -9 give -3, meaning the output is louder.
        const float in = shortTermInput(), out = shortTermOutput();
        if (in <= (float) noLoudness || out <= (float) noLoudness)
            return std::numeric_limits<float>::quiet_NaN();
        return in - out;
    }

    float SignalMeters::drift() const noexcept
    {
        const float difference = loudnessDifference();
        const float captured = match.capturedDifference.load (std::memory_order_relaxed);
        // NaN passes on from loudnessDifference(). With a difference of -3 now and -5 captured,
        // the drift is 2.
        if (! std::isfinite (difference) || ! std::isfinite (captured))
            return std::numeric_limits<float>::quiet_NaN();
        return difference - captured;
    }

    float SignalMeters::clipBalancePercent (int group) const noexcept
    {
        if (group < 0 || group >= clipBalanceGroupCount)
            return 0.0f;
        return (float) (clipBalanceShares[(size_t) group].load (std::memory_order_relaxed) * 100.0);
    }

    double SignalMeters::getChannelWeight (int mainIndex) const noexcept
    {
        return mainIndex >= 0 && mainIndex < (int) weights.size() ? weights[(size_t) mainIndex] : 1.0;
    }

    //==============================================================================
    void SignalMeters::BlockRing::clear() noexcept
    {
        meanSquares.fill (0.0);
        index = 0;
        blocksDone = 0;
    }

    void SignalMeters::BlockRing::push (double meanSquare) noexcept
    {
        // index is the slot written next, which holds the oldest block once the ring is full.
        meanSquares[(size_t) index] = meanSquare;
        index = (index + 1) % ringLength;
        // The count stops at the largest int instead of overflowing; callers only compare it with
        // small window lengths.
        if (blocksDone < std::numeric_limits<int>::max())
            ++blocksDone;
    }

    double SignalMeters::BlockRing::sumOfNewest (int count) const noexcept
    {
        double sum = 0.0;
        // Walks back from the newest slot; adding ringLength keeps the remainder from going
        // negative. With index 2 and count 4 it reads slots 1, 0, 29 and 28. count must not exceed
        // ringLength, or blocks would be added twice. Summing afresh each time lets no rounding
        // error build up.
        for (int i = 1; i <= count; ++i)
            sum += meanSquares[(size_t) ((index - i + ringLength) % ringLength)];
        return sum;
    }
}
