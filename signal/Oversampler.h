#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "signal/AlignedDoubles.h"
#include "signal/OversamplingLatency.h"

#include <array>
#include <vector>

namespace q85p
{
    /** The coefficients of the three 2x kernels in one table: stage 1 (host rate <-> 2x,
        65 taps) at offsets 0..64, stage 2 (2x <-> 4x, 49 taps) at 65..113, stage 3
        (4x <-> 8x, 33 taps) at 114..146. */
    struct KernelBlock
    {
        static constexpr int stage1Taps = 65, stage2Taps = 49, stage3Taps = 33;
        static constexpr int stage1Offset = 0, stage2Offset = 65, stage3Offset = 114;
        static constexpr int size = 147;

        std::array<double, size> coefficients {};
    };

    //==============================================================================
    /** One 2x polyphase FIR stage, up (interpolate) and down (decimate), for a fixed number
        of channels. The channels are processed together, several per SIMD vector, over ring
        histories; each channel's result is the same as filtering it on its own. */
    class OversamplingStage
    {
    public:
        /** Prepare thread; allocates. Copies n coefficients (n >= 1); a prepared stage gets
            fresh, zeroed histories of the new length. */
        void setKernel (const double* coefficients, int n);

        /** Sizes the histories for this many channels and zeroes them; allocates. */
        void prepare (int channels);

        /** Audio thread: zeroes every history; the kernel stays. */
        void clear() noexcept;

        /** Audio thread: 2x up. Writes 2 * inSamples samples to each of the first `channels`
            out channels (at most the prepared count), the even phase first. */
        void interpolate (const double* const* in, int inSamples, double* const* out, int channels) noexcept;

        /** Audio thread: 2x down. Reads inSamples samples per channel (an odd last one is
            ignored) and writes inSamples / 2 to each out channel. */
        void decimate (const double* const* in, int inSamples, double* const* out, int channels) noexcept;

        int getTapCount() const noexcept              { return tapCount; }
        int getChannelCount() const noexcept          { return channelCount; }
        const std::vector<double>& getKernel() const noexcept { return kernel; }

        //==============================================================================
        // The lane-group form the Oversampler drives directly: `width` channels (2, 4 or 8)
        // side by side, sample after sample ([sample][lane]). Audio thread.
        int getGroupWidth() const noexcept            { return groupWidth; }
        int getGroupCount() const noexcept            { return groupCount; }
        void interpolateGroup (int group, const double* in, int inSamples, double* out) noexcept;
        void decimateGroup (int group, const double* in, int inSamples, double* out) noexcept;

    private:
        std::vector<double> kernel;        // as given
        // What the kernels get (SimdKernels.h): the coefficients, then their tap-pair sums; up,
        // times 2 (the level lost by the zero-stuffing, exactly).
        std::vector<double> interpolationKernel, decimationKernel;
        int tapCount = 0;
        int channelCount = 0;
        int groupWidth = 2, groupCount = 0;

        // Per group: the rings of the two directions (SimdKernels.h), each two copies of its
        // history back to back, so the newest samples are always contiguous without shifting;
        // the row of the newest.
        size_t interpolationRingSize() const noexcept;   // doubles per group
        size_t decimationRingSize() const noexcept;
        AlignedDoubles interpolationRings, decimationRings;
        std::vector<int> interpolationPositions, decimationPositions;
    };

    //==============================================================================
    /** Raises a block from the host rate to 8x through three 2x stages, and brings the 8x
        block back down through the same stages in reverse. Without kernels the 8x signal and
        the output are silence. Histories persist between calls, so a stream cut into blocks
        of any sizes gives the same output as one long block. The signal path runs up, clip and
        down in one pass instead (processOversampledClip, OversampledClip.h), with the same
        result. */
    class Oversampler
    {
    public:
        static constexpr int factor = 8;

        /** Prepare thread: installs the three kernels (before prepare, so that the histories
            get the right length). */
        void loadKernels (const KernelBlock& block);
        bool hasKernels() const noexcept { return kernelsLoaded; }

        /** What the oversampler is prepared for: the separate steps (upsample, the 8x buffer,
            downsample) as well as the one pass, or only the one pass (processOversampledClip),
            which needs no 8x buffer: upsample and downsample then do nothing. */
        enum class Use
        {
            separateSteps,
            onePassOnly
        };

        /** Prepare thread; allocates. channels < 1 counts as 1. */
        void prepare (double sampleRate, int blockSize, int channels, Use use = Use::separateSteps);

        /** Audio thread: clears the histories and the 8x buffer; the kernels stay. */
        void reset() noexcept;

        /** Audio thread: upsamples the first n samples of each input channel (n <= the prepared
            block size) into the 8x buffer and returns 8n (0 when prepared for the one pass only).
            Input channels beyond the prepared count are ignored; prepared channels the input
            lacks are fed silence. */
        int upsample (const juce::AudioBuffer<double>& input, int n) noexcept;

        /** Audio thread: downsamples the first 8n samples of the 8x buffer into the first n
            samples of each output channel (those below the prepared channel count); nothing
            when prepared for the one pass only. */
        void downsample (juce::AudioBuffer<double>& output, int n) noexcept;

        /** The 8x work buffer: channels x (8 x block size), or empty when prepared for the one
            pass only. The clipper runs on it in place. */
        juce::AudioBuffer<double>& getOversampledBuffer() noexcept { return buffer8x; }

        int getLatency() const noexcept            { return latency; }
        double getOversampledRate() const noexcept { return oversampledRate; }
        int getChannelCount() const noexcept       { return channelCount; }
        int getBlockSize() const noexcept          { return blockSize; }
        OversamplingStage& getStage (int index) noexcept { return stages[(size_t) juce::jlimit (0, 2, index)]; }

    private:
        friend void processOversampledClip (Oversampler&, class StabilizingClipper&, juce::AudioBuffer<double>&,
                                            const int*, int, int, const double*) noexcept;

        std::array<OversamplingStage, 3> stages;
        bool kernelsLoaded = false;
        juce::AudioBuffer<double> buffer8x;
        bool separateSteps = true;
        AlignedDoubles tileScratch;  // one lane group's 1x, 2x, 4x and 8x tiles
        int latency = oversamplingLatency();
        double oversampledRate = 0.0;
        int channelCount = 1;
        int blockSize = 0;
    };

    /** The designed kernels of the three stages (generated by tools/design_oversampling_kernels.py). */
    const KernelBlock& designedOversamplingKernels() noexcept;

    /** Loads the designed kernels into the oversampler; true once they are installed. Call it
        before Oversampler::prepare. */
    bool installOversamplingKernels (Oversampler& oversampler);
}
