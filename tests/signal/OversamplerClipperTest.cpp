// The one-pass path (upsample, clip and downsample a tile at a time) against the three separate
// steps: the same samples to the bit, the same statistics and the same clipper state.

#include "signal/OversampledClip.h"
#include "support/EverySimdTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    juce::AudioBuffer<double> loudMix (int channels, int samples, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < samples; ++k)
            {
                // The gate opens for two stretches and closes for one, with a length that differs
                // per channel: channel 0 is silent from sample 800 to 1199, channel 1 from 874 to
                // 1310. The clipper thus meets loud passages, up to 1.1, and recoveries at
                // different times in each channel.
                const double gate = (k / (400 + 37 * ch)) % 3 == 2 ? 0.0 : 1.0;
                b.setSample (ch, k, gate * (0.7 * std::sin (0.03 * k * (ch + 1)) + 0.4 * noise (rng)));
            }
        return b;
    }

    // One oversampler and one clipper with the settings both paths share. The clipper runs at
    // eight times the host rate and is prepared for the main channels alone, so its channel i is
    // the i-th entry of the list of mains, not buffer channel i.
    struct Chain
    {
        q85p::Oversampler oversampler;
        q85p::StabilizingClipper clipper;

        Chain (int channels, int mains, int blockSize, int flavour, bool kernels = true)
        {
            // Kernels go in before prepare; leaving them out gives the silent oversampler that the
            // last test needs.
            if (kernels)
                q85p::installOversamplingKernels (oversampler);
            oversampler.prepare (48000.0, blockSize, channels);
            clipper.prepare (8 * 48000.0, mains);
            clipper.setDriveAndFlavor (9.0f, flavour);
            clipper.snapDrive();
        }
    };
}

TEST (OversamplerClipper, OnePassEqualsTheSeparateSteps)
{
    q85test::forEverySimdTarget ([]
    {
        struct Layout { int channels; int lfe; };
        // An lfe of -1 matches no channel, so those layouts treat every channel as a main; the
        // first two leave 15 and 5 mains.
        for (auto layout : { Layout { 16, 3 }, Layout { 6, 3 }, Layout { 2, -1 }, Layout { 1, -1 } })
            for (int flavour = 0; flavour < 3; ++flavour)
            {
                SCOPED_TRACE (testing::Message() << layout.channels << " channels, flavour " << flavour);
                std::vector<int> mains;
                for (int ch = 0; ch < layout.channels; ++ch)
                    if (ch != layout.lfe)
                        mains.push_back (ch);
                const int mainCount = (int) mains.size();
                // Both chains live through the whole input, so a state difference left by one
                // block can show in later ones.
                Chain separate (layout.channels, mainCount, 64, flavour), onePass (layout.channels, mainCount, 64, flavour);

                const auto input = loudMix (layout.channels, 64 * 60, 9u);
                static constexpr int blockSizes[] { 64, 17, 30, 1, 64, 45 };
                std::vector<double> curve (8 * 64);
                int pos = 0;
                for (int block = 0; pos < input.getNumSamples(); ++block)
                {
                    // The six sizes add up to 221 samples, so the cycle does not fit evenly into
                    // the 3840 samples and the last block is cut to 2.
                    const int n = std::min (blockSizes[block % 6], input.getNumSamples() - pos);
                    if (block == 10)
                        for (auto* c : { &separate, &onePass })
                            c->clipper.setDriveAndFlavor (18.0f, flavour);   // a glide inside the clipper
                    const double* driveCurve = nullptr;
                    // Four blocks take their drive from a curve with one value per 8x sample,
                    // rising from 4.0 to 4.511 in the 64-sample block. Later blocks pass null
                    // again, which checks the return to the clipper's own drive in both paths.
                    if (block >= 30 && block < 34)
                    {
                        for (int k = 0; k < 8 * n; ++k)
                            curve[(size_t) k] = 4.0 + 0.001 * k;
                        driveCurve = curve.data();
                    }

                    juce::AudioBuffer<double> a (layout.channels, n), b (layout.channels, n);
                    for (int ch = 0; ch < layout.channels; ++ch)
                    {
                        a.copyFrom (ch, 0, input, ch, pos, n);
                        b.copyFrom (ch, 0, input, ch, pos, n);
                    }

                    const int n8 = separate.oversampler.upsample (a, n);
                    auto& b8 = separate.oversampler.getOversampledBuffer();
                    std::vector<double*> pointers;
                    for (int ch : mains)
                        pointers.push_back (b8.getWritePointer (ch));
                    // A view of the main channels' memory inside the 8x buffer: the clipper works
                    // in place without touching the LFE, and downsample then finds the clipped
                    // samples there.
                    juce::AudioBuffer<double> mains8x (pointers.data(), mainCount, n8);
                    separate.clipper.process (mains8x, -1, n8, driveCurve);
                    separate.oversampler.downsample (a, n);

                    q85p::processOversampledClip (onePass.oversampler, onePass.clipper, b, mains.data(), mainCount, n, driveCurve);

                    // The separate path sends the LFE of a through both filters, so the two
                    // results are comparable on the mains alone; in the one-pass result the LFE
                    // has to equal the input.
                    for (int ch : mains)
                        for (int k = 0; k < n; ++k)
                            ASSERT_EQ (a.getSample (ch, k), b.getSample (ch, k)) << "block " << block << " ch " << ch << " k " << k;
                    if (layout.lfe >= 0)
                        for (int k = 0; k < n; ++k)
                            ASSERT_EQ (b.getSample (layout.lfe, k), input.getSample (layout.lfe, pos + k));   // untouched

                    const auto& sa = separate.clipper.getStats();
                    const auto& sb = onePass.clipper.getStats();
                    ASSERT_EQ (sa.peakIn, sb.peakIn);
                    ASSERT_EQ (sa.overCount, sb.overCount);
                    ASSERT_EQ (sa.channelOverCounts, sb.channelOverCounts);
                    ASSERT_EQ (sa.counted, sb.counted);
                    ASSERT_EQ (sa.blockLength, sb.blockLength);
                    pos += n;
                }
                // Equal output could still hide states that would differ on the next call, so the
                // clipper's positions, rings and counters are compared at the end.
                for (int i = 0; i < mainCount; ++i)
                {
                    const auto& x = separate.clipper.getChannel (i);
                    const auto& y = onePass.clipper.getChannel (i);
                    EXPECT_EQ (x.position, y.position);
                    EXPECT_EQ (x.envelope, y.envelope);
                    EXPECT_EQ (x.windowIndex, y.windowIndex);
                    EXPECT_EQ (x.windowRing, y.windowRing);
                    EXPECT_EQ (x.sampleCounter, y.sampleCounter);
                }
                EXPECT_EQ (separate.clipper.getCurrentDrive(), onePass.clipper.getCurrentDrive());
            }
    });
}

TEST (OversamplerClipper, WithoutKernelsTheListedChannelsBecomeSilence)
{
    Chain chain (3, 2, 32, 1, false);
    auto block = loudMix (3, 32, 4u);
    const auto input = block;
    const int list[] { 0, 2 };
    // Channel 1 is not in the list and must keep its samples. The clipper's statistics still cover
    // the block: two channels of 8 * 32 samples make the 512 counted below.
    q85p::processOversampledClip (chain.oversampler, chain.clipper, block, list, 2, 32, nullptr);
    for (int k = 0; k < 32; ++k)
    {
        ASSERT_EQ (block.getSample (0, k), 0.0);
        ASSERT_EQ (block.getSample (2, k), 0.0);
        ASSERT_EQ (block.getSample (1, k), input.getSample (1, k));
    }
    EXPECT_EQ (chain.clipper.getStats().counted, 2 * 256);
}
