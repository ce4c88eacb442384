/*
 * Runs upsampling, clipping and downsampling as one pass over short tiles. Within a tile each
 * group of channels is interleaved into rows, taken through the three stages up to 8x, clipped in
 * the scratch memory and brought down again into the same block. Filter histories and clipper
 * state carry over from tile to tile, so tiles must run in time order. The clipper's block is
 * opened by beginBlock before the tiles and closed by advanceDrive after them.
 */
#include "signal/OversampledClip.h"

#include "signal/SimdKernels.h"

#include <algorithm>

namespace q85p
{
    namespace
    {
        constexpr int tileSamples = 32;   // host samples per tile: 256 at 8x
    }

    void processOversampledClip (Oversampler& o, StabilizingClipper& c, juce::AudioBuffer<double>& block,
                                 const int* channels, int count, int samples, const double* driveCurve) noexcept
    {
        const int n = juce::jlimit (0, o.blockSize, samples);
        count = std::clamp (count, 0, std::min (o.channelCount, c.channelCount));
        // Lowering count also ends the loop: the list 0, 1, 9, 2 on an 8-channel block leaves
        // count at 2, so the valid channel after the bad entry is dropped too.
        for (int i = 0; i < count; ++i)
            if (channels[i] < 0 || channels[i] >= block.getNumChannels())
                count = i;   // a list beyond the block ends where the block does
        const int n8 = Oversampler::factor * n;
        c.beginBlock (n8);

        // Without kernels, as in the separate steps: the clipper sees silence, the output is silence.
        const bool kernels = o.kernelsLoaded;

        // The width comes from the channel count the oversampler was prepared with, not from
        // count, because its histories are laid out for it.
        const int w = o.stages[0].getGroupWidth();
        const auto& rows = simd::oversamplingKernels().width[simd::widthIndex (w)];
        const int groups = (count + w - 1) / w;
        int lanes = 1;
        const auto clip = c.laneKernel (w, lanes);
        // Lane clipping needs a kernel, channels that are in step, and a width that divides evenly
        // into lanes; otherwise each channel is clipped alone.
        const bool simdClip = clip != nullptr && c.channelsInStep (count) && w % lanes == 0;
        if (simdClip)
            c.loadLanes (lanes, count);

        // The scratch holds the 1x, 2x, 4x and 8x tiles end to end: 256, 512, 1024 and 2048
        // doubles at the full width of 8, which is the 3840 that Oversampler::prepare allots.
        double* tile1 = o.tileScratch.data();
        double* tile2 = tile1 + tileSamples * 8;
        double* tile4 = tile2 + 2 * tileSamples * 8;
        double* tile8 = tile4 + 4 * tileSamples * 8;
        alignas (64) double drive[Oversampler::factor * tileSamples];
        alignas (64) double lane[Oversampler::factor * tileSamples];
        double b = c.currentDrive;

        for (int start = 0; start < n; start += tileSamples)
        {
            const int len = std::min (tileSamples, n - start), len8 = Oversampler::factor * len;
            const double* curve = driveCurve != nullptr ? driveCurve + Oversampler::factor * start : nullptr;
            // Taken before fillDrive, so that every channel clipped alone in this tile is handed
            // the same starting drive.
            const double tileDrive = b;
            const double* gains = c.fillDrive (drive, len8, b, curve);

            for (int g = 0; g < groups; ++g)
            {
                const int used = std::min (w, count - g * w);
                if (kernels)
                {
                    const double* sources[8] {};
                    for (int l = 0; l < used; ++l)
                        sources[l] = block.getReadPointer (channels[g * w + l], start);
                    rows.toRows (sources, len, tile1);
                    o.stages[0].interpolateGroup (g, tile1, len, tile2);
                    o.stages[1].interpolateGroup (g, tile2, 2 * len, tile4);
                    o.stages[2].interpolateGroup (g, tile4, 4 * len, tile8);
                }
                else
                {
                    std::fill (tile8, tile8 + len8 * w, 0.0);
                }

                if (simdClip)
                {
                    for (int v = 0; v < w; v += lanes)
                        if (g * w + v < count)
                            clip (c.laneGroups[(size_t) ((g * w + v) / lanes)], c.laneConstants, gains, tile8 + v, len8, w);
                }
                else
                {
                    for (int l = 0; l < used; ++l)
                    {
                        const int index = g * w + l;
                        for (int s = 0; s < len8; ++s)
                            lane[s] = tile8[s * w + l];
                        c.processChannel (lane, len8, c.channels[(size_t) index], index, tileDrive, curve);
                        for (int s = 0; s < len8; ++s)
                            tile8[s * w + l] = lane[s];
                    }
                }

                if (kernels)
                {
                    o.stages[2].decimateGroup (g, tile8, len8, tile4);
                    o.stages[1].decimateGroup (g, tile4, 4 * len, tile2);
                    o.stages[0].decimateGroup (g, tile2, 2 * len, tile1);
                }
                else
                {
                    std::fill (tile1, tile1 + len * w, 0.0);
                }
                double* destinations[8] {};
                for (int l = 0; l < used; ++l)
                    destinations[l] = block.getWritePointer (channels[g * w + l], start);
                rows.fromRows (tile1, len, destinations);
            }
        }

        // The lane state goes back to the channels once, after the last tile; the drive then
        // advances by the whole block on either path.
        if (simdClip)
            c.storeLanes (lanes, count, n8);
        c.advanceDrive (n8);
    }
}
