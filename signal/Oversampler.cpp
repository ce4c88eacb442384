/*
 * Raises audio to eight times the host rate and brings it back through three 2x stages, each with
 * its own filter histories per group of 2, 4 or 8 interleaved channels. Kernels may be loaded
 * before or after prepare, since the ring sizes are worked out again when the tap count may have
 * changed. upsample turns separate channels into rows tile by tile, runs stages 0, 1 and 2 and
 * fills the 8x buffer; downsample takes the same path backwards. Both need the oversampler
 * prepared for separate steps, as that buffer has no channels otherwise.
 */
#include "signal/Oversampler.h"

#include "signal/SimdKernels.h"

namespace q85p
{
    namespace
    {
        // Picks the narrowest width that holds the channels, up to 8: 3 channels take a width of
        // 4, and 10 take 8 and so need two groups.
        int groupWidthFor (int channels) noexcept
        {
            return channels <= 2 ? 2 : (channels <= 4 ? 4 : 8);
        }

        constexpr int tileSamples = 32;  // host samples per tile of the up and down chains
    }

    //==============================================================================
    void OversamplingStage::setKernel (const double* coefficients, int n)
    {
        n = juce::jmax (1, n);
        kernel.assign (coefficients, coefficients + n);
        // Builds a table of n scaled taps followed by sums of taps two apart. The sums are formed
        // from the scaled taps, so the scale must be applied first.
        const auto withPairSums = [n] (std::vector<double>& table, double scale, const std::vector<double>& c)
        {
            table.assign ((size_t) (n + simd::kernelPairSumCount (n)), 0.0);
            for (int i = 0; i < n; ++i)
                table[(size_t) i] = scale * c[(size_t) i];
            for (int set = 0; set < 2; ++set)
                for (int i = 0; i < simd::kernelPairSumLength (n, set); ++i)
                {
                    // Entry i of a set adds taps 4i + set and 4i + set + 2: set 1 with i 1 adds
                    // taps 5 and 7. In a 7-tap kernel tap 7 does not exist and counts as 0.
                    const int first = 4 * i + set, second = first + 2;
                    table[(size_t) (n + simd::kernelPairSumIndex (n, set, i))] =
                        table[(size_t) first] + (second < n ? table[(size_t) second] : 0.0);
                }
        };
        // The gain of 2 makes up for the level a 2x interpolator loses by treating the new
        // in-between samples as zeros; decimation needs no such gain.
        withPairSums (interpolationKernel, 2.0, kernel);
        withPairSums (decimationKernel, 1.0, kernel);
        // Must be set before the prepare call below, which sizes the rings from it. The positions
        // are empty until a prepare with at least one channel, so an earlier kernel load allocates
        // no rings. After that, a load also wipes the histories.
        tapCount = n;
        // Histories sized for another tap count would be overrun: size them anew.
        if (! interpolationPositions.empty())
            prepare (channelCount);
    }

    void OversamplingStage::prepare (int channels)
    {
        channelCount = juce::jmax (0, channels);
        groupWidth = groupWidthFor (channelCount);
        // Rounds up, so the last group may have spare lanes: 10 channels at width 8 make 2 groups
        // with 6 lanes unused.
        groupCount = (channelCount + groupWidth - 1) / groupWidth;
        interpolationRings.assign (interpolationRingSize() * (size_t) groupCount, 0.0);
        decimationRings.assign (decimationRingSize() * (size_t) groupCount, 0.0);
        interpolationPositions.assign ((size_t) groupCount, 0);
        decimationPositions.assign ((size_t) groupCount, 0);
    }

    size_t OversamplingStage::interpolationRingSize() const noexcept
    {
        // Counted in doubles for one group: rows times lanes. The minimum of one tap gives a size
        // to work with when prepare runs before a kernel is loaded.
        return (size_t) ((2 * simd::interpolationRingRows (juce::jmax (1, tapCount)) + simd::pairCarryRows) * groupWidth);
    }

    size_t OversamplingStage::decimationRingSize() const noexcept
    {
        return (size_t) ((2 * 2 * simd::decimationRingRows (juce::jmax (1, tapCount)) + simd::pairCarryRows) * groupWidth);
    }

    void OversamplingStage::clear() noexcept
    {
        interpolationRings.fill (0.0);
        decimationRings.fill (0.0);
        std::fill (interpolationPositions.begin(), interpolationPositions.end(), 0);
        std::fill (decimationPositions.begin(), decimationPositions.end(), 0);
    }

    void OversamplingStage::interpolateGroup (int group, const double* in, int inSamples, double* out) noexcept
    {
        // Without a kernel, or for a group beyond the prepared ones, out is left as it was, so
        // callers have to deal with that case themselves.
        if (tapCount <= 0 || group < 0 || group >= groupCount)
            return;
        // The routine is picked by group width and tap count. Each group passes its own slice of
        // the rings and its own position, so groups can run one after another without mixing their
        // histories.
        simd::oversamplingKernels().width[simd::widthIndex (groupWidth)].interpolate[simd::tapsIndex (tapCount)] (
            interpolationRings.data() + interpolationRingSize() * (size_t) group, interpolationPositions[(size_t) group],
            interpolationKernel.data(), tapCount, in, inSamples, out);
    }

    void OversamplingStage::decimateGroup (int group, const double* in, int inSamples, double* out) noexcept
    {
        if (tapCount <= 0 || group < 0 || group >= groupCount)
            return;
        // Here inSamples counts rows at the higher rate, and half as many rows come out.
        simd::oversamplingKernels().width[simd::widthIndex (groupWidth)].decimate[simd::tapsIndex (tapCount)] (
            decimationRings.data() + decimationRingSize() * (size_t) group, decimationPositions[(size_t) group],
            decimationKernel.data(), tapCount, in, inSamples, out);
    }

    void OversamplingStage::interpolate (const double* const* in, int inSamples, double* const* out, int channels) noexcept
    {
        channels = juce::jmin (channels, channelCount);
        // Sized for the widest group, 8 lanes; the output tile is twice as long because the stage
        // doubles the rate.
        double inTile[tileSamples * 8];
        double outTile[2 * tileSamples * 8];
        const int w = groupWidth;
        for (int g = 0; g * w < channels; ++g)
        {
            const int lanes = juce::jmin (w, channels - g * w);
            for (int start = 0; start < inSamples; start += tileSamples)
            {
                const int len = juce::jmin (tileSamples, inSamples - start);
                // Interleaves the channels into rows of w values, with spare lanes fed zeros. For
                // 50 input samples the tiles are 32 and 18 long, and the second one writes from
                // output sample 64.
                for (int s = 0; s < len; ++s)
                    for (int l = 0; l < w; ++l)
                        inTile[s * w + l] = l < lanes ? in[g * w + l][start + s] : 0.0;
                interpolateGroup (g, inTile, len, outTile);
                for (int l = 0; l < lanes; ++l)
                    for (int s = 0; s < 2 * len; ++s)
                        out[g * w + l][2 * start + s] = outTile[s * w + l];
            }
        }
    }

    void OversamplingStage::decimate (const double* const* in, int inSamples, double* const* out, int channels) noexcept
    {
        channels = juce::jmin (channels, channelCount);
        double inTile[2 * tileSamples * 8];
        double outTile[tileSamples * 8];
        const int w = groupWidth;
        // An odd last sample is dropped, since two inputs make one output: 65 becomes 64. This
        // keeps every tile length even.
        inSamples &= ~1;
        for (int g = 0; g * w < channels; ++g)
        {
            const int lanes = juce::jmin (w, channels - g * w);
            // Tiles start at multiples of 64, so start / 2 is exact: 100 input samples make tiles
            // of 64 and 36, and the second fills outputs 32 to 49.
            for (int start = 0; start < inSamples; start += 2 * tileSamples)
            {
                const int len = juce::jmin (2 * tileSamples, inSamples - start);
                for (int s = 0; s < len; ++s)
                    for (int l = 0; l < w; ++l)
                        inTile[s * w + l] = l < lanes ? in[g * w + l][start + s] : 0.0;
                decimateGroup (g, inTile, len, outTile);
                for (int l = 0; l < lanes; ++l)
                    for (int s = 0; s < len / 2; ++s)
                        out[g * w + l][start / 2 + s] = outTile[s * w + l];
            }
        }
    }

    //==============================================================================
    void Oversampler::loadKernels (const KernelBlock& block)
    {
        // Stage 0 works next to the host rate and stage 2 between 4x and 8x. setKernel allocates,
        // so this is not for the audio thread.
        stages[0].setKernel (block.coefficients.data() + KernelBlock::stage1Offset, KernelBlock::stage1Taps);
        stages[1].setKernel (block.coefficients.data() + KernelBlock::stage2Offset, KernelBlock::stage2Taps);
        stages[2].setKernel (block.coefficients.data() + KernelBlock::stage3Offset, KernelBlock::stage3Taps);
        kernelsLoaded = true;
    }

    void Oversampler::prepare (double sampleRate, int newBlockSize, int channels, Use use)
    {
        // At least one channel, so that each stage has at least one group and a valid width.
        channelCount = juce::jmax (1, channels);
        blockSize = juce::jmax (1, newBlockSize);
        oversampledRate = factor * sampleRate;
        for (auto& stage : stages)
            stage.prepare (channelCount);
        separateSteps = use == Use::separateSteps;
        // Only the separate upsample and downsample calls use the 8x buffer; the tiled pass works
        // in tileScratch alone.
        if (separateSteps)
            buffer8x.setSize (channelCount, factor * blockSize);
        else
            buffer8x.setSize (0, 0);   // and its memory released
        buffer8x.clear();
        // 15 is 1 + 2 + 4 + 8: one tile at each rate, laid end to end, for up to 8 lanes. A longer
        // tile in any user of this scratch needs the same change here.
        tileScratch.assign ((size_t) (15 * tileSamples * 8), 0.0);
        latency = oversamplingLatency();
    }

    void Oversampler::reset() noexcept
    {
        // Clears the signal only: kernels, sizes and latency stay, so processing can go on without
        // another prepare.
        for (auto& stage : stages)
            stage.clear();
        buffer8x.clear();
        tileScratch.fill (0.0);
    }

    int Oversampler::upsample (const juce::AudioBuffer<double>& input, int n) noexcept
    {
        // Zero tells the caller that there is no 8x signal to work on.
        if (! separateSteps)
            return 0;
        n = juce::jlimit (0, blockSize, n);
        const int n8 = factor * n;
        if (! kernelsLoaded)
        {
            // The full clear also sets the flag behind hasBeenCleared, which lets later steps skip
            // a silent buffer.
            if (n8 == buffer8x.getNumSamples())
                buffer8x.clear();
            else
                buffer8x.clear (0, n8);
            return n8;
        }

        const int w = stages[0].getGroupWidth();
        const auto& rows = simd::oversamplingKernels().width[simd::widthIndex (w)];
        const int inputChannels = input.getNumChannels();
        double* tile1 = tileScratch.data();
        double* tile2 = tile1 + tileSamples * 8;
        double* tile4 = tile2 + 2 * tileSamples * 8;
        double* tile8 = tile4 + 4 * tileSamples * 8;

        for (int g = 0; g * w < channelCount; ++g)
        {
            const int lanes = juce::jmin (w, channelCount - g * w);
            for (int start = 0; start < n; start += tileSamples)
            {
                const int len = juce::jmin (tileSamples, n - start);
                const double* sources[8] {};
                // Lanes beyond the input's channels keep a null source, but their group still runs
                // through all three stages.
                for (int l = 0; l < lanes && g * w + l < inputChannels; ++l)
                    sources[l] = input.getReadPointer (g * w + l, start);
                rows.toRows (sources, len, tile1);
                // Each stage doubles the row count: a full tile goes from 32 to 64, 128 and 256
                // rows.
                stages[0].interpolateGroup (g, tile1, len, tile2);
                stages[1].interpolateGroup (g, tile2, 2 * len, tile4);
                stages[2].interpolateGroup (g, tile4, 4 * len, tile8);
                double* destinations[8] {};
                for (int l = 0; l < lanes; ++l)
                    destinations[l] = buffer8x.getWritePointer (g * w + l, factor * start);
                rows.fromRows (tile8, factor * len, destinations);
            }
        }
        return n8;
    }

    void Oversampler::downsample (juce::AudioBuffer<double>& output, int n) noexcept
    {
        if (! separateSteps)
            return;
        n = juce::jlimit (0, blockSize, n);
        const int channels = juce::jmin (channelCount, output.getNumChannels());
        // The output is overwritten with silence, so no unprocessed input remains in it.
        if (! kernelsLoaded)
        {
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::clear (output.getWritePointer (ch), n);
            return;
        }

        const int w = stages[0].getGroupWidth();
        const auto& rows = simd::oversamplingKernels().width[simd::widthIndex (w)];
        double* tile1 = tileScratch.data();
        double* tile2 = tile1 + tileSamples * 8;
        double* tile4 = tile2 + 2 * tileSamples * 8;
        double* tile8 = tile4 + 4 * tileSamples * 8;

        // Goes by the prepared channel count even when the output has fewer channels, so the
        // histories of all groups move on together; only the destinations are limited to the
        // output.
        for (int g = 0; g * w < channelCount; ++g)
        {
            const int lanes = juce::jmin (w, channelCount - g * w);
            for (int start = 0; start < n; start += tileSamples)
            {
                const int len = juce::jmin (tileSamples, n - start);
                const double* sources[8] {};
                for (int l = 0; l < lanes; ++l)
                    sources[l] = buffer8x.getReadPointer (g * w + l, factor * start);
                rows.toRows (sources, factor * len, tile8);
                // The stages run in the reverse of the upsampling order, as stage 2 holds the
                // kernel for the step between 8x and 4x.
                stages[2].decimateGroup (g, tile8, factor * len, tile4);
                stages[1].decimateGroup (g, tile4, 4 * len, tile2);
                stages[0].decimateGroup (g, tile2, 2 * len, tile1);
                double* destinations[8] {};
                for (int l = 0; l < lanes && g * w + l < channels; ++l)
                    destinations[l] = output.getWritePointer (g * w + l, start);
                rows.fromRows (tile1, len, destinations);
            }
        }
    }

    bool installOversamplingKernels (Oversampler& oversampler)
    {
        // Loading allocates, and on an oversampler already prepared it also clears the filter
        // histories, so call it outside audio processing.
        oversampler.loadKernels (designedOversamplingKernels());
        return oversampler.hasKernels();
    }
}
