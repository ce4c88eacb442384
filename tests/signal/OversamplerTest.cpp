/*
 * Checks the 8x oversampler against slow reference code and then measures its filter properties.
 * LiteralStage and LiteralOversampler compute the same filters sample by sample with shifted
 * histories, while runChain takes a buffer through upsample, a change of the 8x data and
 * downsample in cycled block sizes. Comparisons with the reference allow 1e-12, since sums may be
 * taken in another order; comparisons of the oversampler with itself are exact. The last tests
 * derive gain, delay, images and aliases from impulses and sines. Kernels are installed before
 * prepare, and upsample precedes downsample because both use one 8x buffer.
 */
#include "signal/Oversampler.h"
#include "signal/SimdDispatch.h"

#include "support/EverySimdTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace
{
    using q85p::KernelBlock;
    using q85p::Oversampler;

    constexpr double pi = 3.14159265358979323846;

    /** The stages written out literally: shifted histories, sums in tap order. */
    struct LiteralStage
    {
        std::vector<double> c;
        // Interpolation and decimation keep separate histories per channel, newest sample first
        // and zero at the start, so one object can serve both directions.
        std::vector<std::vector<double>> up, down;

        LiteralStage (const double* k, int n, int channels)
            : c (k, k + n), up ((size_t) channels, std::vector<double> ((size_t) n)),
              down ((size_t) channels, std::vector<double> ((size_t) n)) {}

        // Doubles the rate in polyphase form: each input sample gives one output from the even
        // taps and one from the odd taps. With 7 taps the loop pairs taps 0 to 5 with h[0] to
        // h[2], and the last tap joins the even sum with h[3]. in and out must be different
        // vectors, since out is cleared first.
        void interpolate (int ch, const std::vector<double>& in, std::vector<double>& out)
        {
            auto& h = up[(size_t) ch];
            const int n = (int) c.size();
            out.clear();
            for (double x : in)
            {
                for (int j = n - 1; j >= 1; --j)
                    h[(size_t) j] = h[(size_t) j - 1];
                h[0] = x;
                double even = 0.0, odd = 0.0;
                for (int m = 0; m <= (n - 1) / 2 - 1; ++m)
                {
                    even += h[(size_t) m] * c[(size_t) (2 * m)];
                    odd += h[(size_t) m] * c[(size_t) (2 * m + 1)];
                }
                if (n % 2 == 1)
                    even += h[(size_t) (n / 2)] * c[(size_t) (n - 1)];
                // The factor of 2 makes up for the zeros that doubling the rate puts between
                // samples. For the 7-tap kernel odd7 the even taps sum to 0.55 and the odd ones to
                // 0.45, so a steady input of 1 settles at 1.1 and 0.9, with a mean of 1.
                out.push_back (2.0 * even);
                out.push_back (2.0 * odd);
            }
        }

        // Halves the rate: two samples enter the history, then one sum over the whole kernel is
        // taken with the second of them at tap 0. An unpaired last sample is dropped, so callers
        // pass even lengths to keep the stream whole. in and out must differ here too.
        void decimate (int ch, const std::vector<double>& in, std::vector<double>& out)
        {
            auto& h = down[(size_t) ch];
            const int n = (int) c.size();
            out.clear();
            for (size_t s = 0; s + 1 < in.size(); s += 2)
            {
                for (int k = 0; k < 2; ++k)
                {
                    for (int j = n - 1; j >= 1; --j)
                        h[(size_t) j] = h[(size_t) j - 1];
                    h[0] = in[s + (size_t) k];
                }
                double sum = 0.0;
                for (int j = 0; j < n; ++j)
                    sum += c[(size_t) j] * h[(size_t) j];
                out.push_back (sum);
            }
        }
    };

    struct LiteralOversampler
    {
        std::vector<LiteralStage> stages;

        LiteralOversampler (const KernelBlock& b, int channels)
        {
            stages.emplace_back (b.coefficients.data() + KernelBlock::stage1Offset, KernelBlock::stage1Taps, channels);
            stages.emplace_back (b.coefficients.data() + KernelBlock::stage2Offset, KernelBlock::stage2Taps, channels);
            stages.emplace_back (b.coefficients.data() + KernelBlock::stage3Offset, KernelBlock::stage3Taps, channels);
        }

        // Runs stages 1 to 3, each doubling the length, so 200 samples become 400, 800 and 1600.
        // The swap turns one stage's output into the next one's input and leaves the final result
        // in x. The histories persist between calls, so a channel's input can be passed in pieces.
        std::vector<double> up (int ch, std::vector<double> x)
        {
            std::vector<double> y;
            for (auto& stage : stages)
            {
                stage.interpolate (ch, x, y);
                x.swap (y);
            }
            return x;
        }

        // The mirror of up: stage 3 comes first, because its kernel belongs to the highest rate.
        std::vector<double> down (int ch, std::vector<double> x)
        {
            std::vector<double> y;
            for (int s = 2; s >= 0; --s)
            {
                stages[(size_t) s].decimate (ch, x, y);
                x.swap (y);
            }
            return x;
        }
    };

    // prepare follows the kernels. A failed installation is recorded but does not stop the test,
    // which would then see silence instead of a filtered signal.
    Oversampler makeOversampler (double rate, int block, int channels)
    {
        Oversampler o;
        EXPECT_TRUE (q85p::installOversamplingKernels (o));
        o.prepare (rate, block, channels);
        return o;
    }

    /** Runs input (channels x samples) up, optionally through f on the 8x buffer, and down in
        blocks of the given sizes (cycled); returns the 8x and the 1x output. */
    template <typename Function>
    std::pair<juce::AudioBuffer<double>, juce::AudioBuffer<double>>
        runChain (Oversampler& o, const juce::AudioBuffer<double>& input, std::vector<int> sizes, Function&& f)
    {
        const int channels = input.getNumChannels(), total = input.getNumSamples();
        juce::AudioBuffer<double> up (channels, 8 * total), out (channels, total);
        int pos = 0;
        for (size_t i = 0; pos < total; ++i)
        {
            const int n = std::min (sizes[i % sizes.size()], total - pos);
            juce::AudioBuffer<double> block (channels, n);
            for (int ch = 0; ch < channels; ++ch)
                block.copyFrom (ch, 0, input, ch, pos, n);
            EXPECT_EQ (o.upsample (block, n), 8 * n);
            auto& b8 = o.getOversampledBuffer();
            // Copied before f runs, so the returned 8x data shows the interpolation alone, while
            // the effect of f appears in the 1x output.
            for (int ch = 0; ch < channels; ++ch)
                up.copyFrom (ch, 8 * pos, b8, ch, 0, 8 * n);
            f (b8, 8 * n);
            o.downsample (block, n);
            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom (ch, pos, block, ch, 0, n);
            pos += n;
        }
        return { std::move (up), std::move (out) };
    }

    auto passThrough = [] (juce::AudioBuffer<double>&, int) {};

    juce::AudioBuffer<double> noise (int channels, int samples, unsigned seed, double level = 1.0)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-level, level);
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                b.setSample (ch, i, dist (rng));
        return b;
    }

    /** Amplitude of the component at frequency f (cycles per sample) of x[start..]. */
    double amplitudeAt (const double* x, int count, double f)
    {
        std::complex<double> sum;
        for (int i = 0; i < count; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (i + 0.5) / count);  // Hann
            sum += w * x[i] * std::polar (1.0, -2.0 * pi * f * i);
        }
        // A sine of amplitude A splits into two lines of A/2, and the Hann window has a mean of
        // 0.5. For 3584 samples of a unit sine the sum is therefore about 896, and 2 * 896 / 1792
        // gives 1. This does not hold at frequency 0 or 0.5, where the two lines coincide.
        return 2.0 * std::abs (sum) / (0.5 * count);
    }

    double dB (double x) { return 20.0 * std::log10 (x); }
}

TEST (Oversampler, MatchesTheLiteralStagesForEveryTargetAndGroupWidth)
{
    q85test::forEverySimdTarget ([]
    {
        for (int channels : { 1, 2, 3, 5, 16 })
        {
            SCOPED_TRACE (channels);
            auto o = makeOversampler (48000.0, 40, channels);
            LiteralOversampler literal (q85p::designedOversamplingKernels(), channels);
            const auto input = noise (channels, 200, 7u + (unsigned) channels);
            // The tanh changes the 8x data, so the way down is fed something other than plain
            // interpolated noise. The reference gets its 200 samples in one go, while the
            // oversampler gets nine blocks, the last of 12, so carried-over history is checked as
            // well.
            const auto [up, out] = runChain (o, input, { 40, 13, 1, 40 }, [] (juce::AudioBuffer<double>& b, int n)
            {
                for (int ch = 0; ch < b.getNumChannels(); ++ch)
                    for (int i = 0; i < n; ++i)
                        b.setSample (ch, i, std::tanh (b.getSample (ch, i)));
            });

            for (int ch = 0; ch < channels; ++ch)
            {
                std::vector<double> x (input.getReadPointer (ch), input.getReadPointer (ch) + input.getNumSamples());
                auto y8 = literal.up (ch, x);
                for (size_t i = 0; i < y8.size(); ++i)
                    ASSERT_NEAR (up.getSample (ch, (int) i), y8[i], 1e-12) << "8x sample " << i;
                for (auto& v : y8)
                    v = std::tanh (v);
                const auto y = literal.down (ch, y8);
                for (size_t i = 0; i < y.size(); ++i)
                    ASSERT_NEAR (out.getSample (ch, (int) i), y[i], 1e-12) << "sample " << i;
            }
        }
    });
}

// The stage's own calls on separate channel arrays, for the designed lengths and any other.
TEST (OversamplingStage, MatchesTheLiteralStageForAnyTapCount)
{
    q85test::forEverySimdTarget ([]
    {
        std::vector<double> odd7 { 0.1, 0.2, 0.3, 0.2, 0.1, 0.05, 0.05 };
        const auto& designed = q85p::designedOversamplingKernels().coefficients;
        struct Case { const double* kernel; int taps; };
        // The designed kernels lie back to back, so 65 and 65 + 49 = 114 are the starts of the
        // second and third; these numbers must follow any change of the stage lengths. The 7-tap
        // kernel and the first 20 designed taps stand for other lengths.
        for (auto c : { Case { designed.data(), 65 }, Case { designed.data() + 65, 49 }, Case { designed.data() + 114, 33 },
                        Case { odd7.data(), 7 }, Case { designed.data(), 20 } })
            for (int channels : { 1, 3, 8 })
            {
                SCOPED_TRACE (testing::Message() << c.taps << " taps, " << channels << " channels");
                q85p::OversamplingStage stage;
                stage.setKernel (c.kernel, c.taps);
                stage.prepare (channels);
                ASSERT_EQ (stage.getTapCount(), c.taps);
                LiteralStage literal (c.kernel, c.taps, channels);

                const auto input = noise (channels, 90, 21u);
                juce::AudioBuffer<double> up (channels, 180), down (channels, 90);
                for (int start : { 0, 13, 40 })   // pieces of 13, 27 and 50 samples
                {
                    const int len = start == 0 ? 13 : (start == 13 ? 27 : 50);
                    std::vector<const double*> in;
                    std::vector<double*> out;
                    for (int ch = 0; ch < channels; ++ch)
                    {
                        in.push_back (input.getReadPointer (ch, start));
                        out.push_back (up.getWritePointer (ch, 2 * start));
                    }
                    stage.interpolate (in.data(), len, out.data(), channels);
                }
                // The lengths are even, since each output takes two inputs, and the 180 samples of
                // up become 90.
                for (int start : { 0, 60 })   // 60 and 120 samples down
                {
                    std::vector<const double*> in;
                    std::vector<double*> out;
                    for (int ch = 0; ch < channels; ++ch)
                    {
                        in.push_back (up.getReadPointer (ch, start));
                        out.push_back (down.getWritePointer (ch, start / 2));
                    }
                    stage.decimate (in.data(), start == 0 ? 60 : 120, out.data(), channels);
                }

                for (int ch = 0; ch < channels; ++ch)
                {
                    std::vector<double> x (input.getReadPointer (ch), input.getReadPointer (ch) + 90), y, z;
                    literal.interpolate (ch, x, y);
                    for (int i = 0; i < 180; ++i)
                        ASSERT_NEAR (up.getSample (ch, i), y[(size_t) i], 1e-12) << i;
                    literal.decimate (ch, y, z);
                    for (int i = 0; i < 90; ++i)
                        ASSERT_NEAR (down.getSample (ch, i), z[(size_t) i], 1e-12) << i;
                }

                // The stage now holds history from both directions. After clear its first outputs
                // must match a reference with zero history; five samples on channel 0 show whether
                // the interpolation history is gone.
                stage.clear();
                LiteralStage fresh (c.kernel, c.taps, channels);
                std::vector<const double*> in;
                std::vector<double*> out;
                for (int ch = 0; ch < channels; ++ch)
                {
                    in.push_back (input.getReadPointer (ch));
                    out.push_back (up.getWritePointer (ch));
                }
                stage.interpolate (in.data(), 5, out.data(), channels);
                std::vector<double> x (input.getReadPointer (0), input.getReadPointer (0) + 5), y;
                fresh.interpolate (0, x, y);
                for (int i = 0; i < 10; ++i)
                    ASSERT_NEAR (up.getSample (0, i), y[(size_t) i], 1e-12) << "after clear " << i;
            }
    });
}

// Calls of every small size, odd ones included, so that pairs of samples and of outputs are
// cut at every place a call can cut them; the kernels that compute in pairs carry what a cut
// leaves open.
TEST (OversamplingStage, AnySplitOfTheCallsGivesIdenticalOutput)
{
    q85test::forEverySimdTarget ([]
    {
        const auto& designed = q85p::designedOversamplingKernels().coefficients;
        for (int offset : { KernelBlock::stage1Offset, KernelBlock::stage2Offset, KernelBlock::stage3Offset })
            for (int channels : { 3, 8, 11 })
            {
                // The first comparison is with 0, so the tap count is right only while
                // stage1Offset is 0.
                const int taps = offset == 0 ? KernelBlock::stage1Taps : (offset == KernelBlock::stage2Offset ? KernelBlock::stage2Taps : KernelBlock::stage3Taps);
                SCOPED_TRACE (testing::Message() << taps << " taps, " << channels << " channels");
                constexpr int n = 150;
                const auto input = noise (channels, n, 5u);
                const auto pointers = [&] (const juce::AudioBuffer<double>& b, int start)
                {
                    std::vector<const double*> p;
                    for (int ch = 0; ch < channels; ++ch)
                        p.push_back (b.getReadPointer (ch, start));
                    return p;
                };
                const auto writers = [&] (juce::AudioBuffer<double>& b, int start)
                {
                    std::vector<double*> p;
                    for (int ch = 0; ch < channels; ++ch)
                        p.push_back (b.getWritePointer (ch, start));
                    return p;
                };

                q85p::OversamplingStage whole, split;
                for (auto* stage : { &whole, &split })
                {
                    stage->setKernel (designed.data() + offset, taps);
                    stage->prepare (channels);
                }
                juce::AudioBuffer<double> upWhole (channels, 2 * n), upSplit (channels, 2 * n);
                juce::AudioBuffer<double> downWhole (channels, n), downSplit (channels, n);
                whole.interpolate (pointers (input, 0).data(), n, writers (upWhole, 0).data(), channels);
                whole.decimate (pointers (upWhole, 0).data(), 2 * n, writers (downWhole, 0).data(), channels);

                // The running starts are 0, 1, 2, 4, 7, 8, 13 and so on, so pieces begin at odd
                // and even samples and have odd and even lengths.
                const int pieces[] { 1, 1, 2, 3, 1, 5, 4, 7, 1, 6, 9, 2, 13 };
                for (int start = 0, i = 0; start < n; ++i)
                {
                    const int len = std::min (pieces[i % 13], n - start);
                    split.interpolate (pointers (input, start).data(), len, writers (upSplit, 2 * start).data(), channels);
                    start += len;
                }
                for (int start = 0, i = 0; start < n; ++i)   // pieces of outputs: 2 len samples in
                {
                    const int len = std::min (pieces[(i + 4) % 13], n - start);
                    // Both stages decimate upWhole rather than their own results, so a fault in
                    // interpolation cannot show up as one in decimation. Starting at the fifth
                    // piece gives 2, 10, 8 and 14 input samples first.
                    split.decimate (pointers (upWhole, 2 * start).data(), 2 * len, writers (downSplit, start).data(), channels);
                    start += len;
                }

                for (int ch = 0; ch < channels; ++ch)
                {
                    for (int i = 0; i < 2 * n; ++i)
                        ASSERT_EQ (upSplit.getSample (ch, i), upWhole.getSample (ch, i)) << "up, ch " << ch << " sample " << i;
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (downSplit.getSample (ch, i), downWhole.getSample (ch, i)) << "down, ch " << ch << " sample " << i;
                }
            }
    });
}

TEST (Oversampler, SplittingIntoSubBlocksGivesIdenticalOutput)
{
    q85test::forEverySimdTarget ([]
    {
        const auto input = noise (16, 64, 3u);
        auto whole = makeOversampler (48000.0, 64, 16);
        auto split = makeOversampler (48000.0, 64, 16);
        const auto a = runChain (whole, input, { 64 }, passThrough);
        const auto b = runChain (split, input, { 17, 30, 17 }, passThrough);
        for (int ch = 0; ch < 16; ++ch)
        {
            for (int i = 0; i < 8 * 64; ++i)
                ASSERT_EQ (a.first.getSample (ch, i), b.first.getSample (ch, i));
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (a.second.getSample (ch, i), b.second.getSample (ch, i));
        }
    });
}

TEST (Oversampler, ResetEqualsAFreshPrepare)
{
    juce::AudioBuffer<double> impulse (6, 100);
    impulse.clear();
    for (int ch = 0; ch < 6; ++ch)
        impulse.setSample (ch, 0, 1.0);

    auto fresh = makeOversampler (44100.0, 100, 6);
    const auto expected = runChain (fresh, impulse, { 100 }, passThrough);

    auto used = makeOversampler (44100.0, 100, 6);
    // Noise fills the histories in both directions, in blocks of 37, 37 and 26; anything that
    // reset left behind would be added to the impulse response.
    runChain (used, noise (6, 100, 11u), { 37 }, passThrough);
    used.reset();
    const auto actual = runChain (used, impulse, { 100 }, passThrough);
    for (int ch = 0; ch < 6; ++ch)
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (expected.second.getSample (ch, i), actual.second.getSample (ch, i));
}

TEST (Oversampler, WithoutKernelsProducesSilence)
{
    Oversampler o;
    o.prepare (48000.0, 32, 2);
    auto input = noise (2, 32, 5u);
    // A nonzero sample is planted first, so the check below shows that upsample clears old 8x data
    // instead of leaving it. The return value is still 8 * 32 = 256.
    o.getOversampledBuffer().setSample (0, 3, 0.5);
    EXPECT_EQ (o.upsample (input, 32), 256);
    EXPECT_TRUE (o.getOversampledBuffer().hasBeenCleared());
    // Planted again, now to show that downsample gives silence whatever the 8x buffer holds.
    o.getOversampledBuffer().setSample (1, 7, 0.25);
    o.downsample (input, 32);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (input.getSample (ch, i), 0.0);
}

TEST (Oversampler, PreparedChannelsTheInputLacksAreFedSilence)
{
    auto o = makeOversampler (48000.0, 16, 3);
    // Two channels go into an oversampler prepared for three; the third must come out as zeros,
    // not as leftover memory or data read past the input.
    auto input = noise (2, 16, 9u);
    o.upsample (input, 16);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (o.getOversampledBuffer().getSample (2, i), 0.0);
}

//==============================================================================
// The properties the rest of the program relies on: unity gain, the low-frequency delay the
// dry and LFE paths are aligned to, a flat pass band, images and aliases far down.

namespace
{
    /** The host-rate impulse response of up followed by down (the chain is time-invariant). */
    std::vector<double> chainImpulseResponse (int length)
    {
        // The whole response is taken in one block, so length must be long enough for the tail to
        // die out; the tests use 512.
        auto o = makeOversampler (48000.0, length, 1);
        juce::AudioBuffer<double> x (1, length);
        x.clear();
        x.setSample (0, 0, 1.0);
        const auto out = runChain (o, x, { length }, passThrough).second;
        return { out.getReadPointer (0), out.getReadPointer (0) + length };
    }

    std::complex<double> chainResponseAt (const std::vector<double>& h, double cyclesPerSample)
    {
        std::complex<double> sum;
        for (size_t n = 0; n < h.size(); ++n)
            sum += h[n] * std::polar (1.0, -2.0 * pi * cyclesPerSample * (double) n);
        return sum;
    }
}

TEST (OversamplerKernels, ChainHasUnityGainAndTheDesignedDelayAtLowFrequencies)
{
    const auto h = chainImpulseResponse (512);
    double sum = 0.0, moment = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += h[n];
        moment += (double) n * h[n];
    }
    // The sum of the response is the gain at frequency 0. Its centre of gravity, moment / sum, is
    // the group delay there: a response with 0.5 at samples 2 and 4 would give 3.
    EXPECT_NEAR (sum, 1.0, 1e-7);
    EXPECT_NEAR (moment / sum, q85p::oversamplingLowFrequencyDelay(), 1e-5);
    EXPECT_EQ (q85p::oversamplingLatency(), 3);

    for (double rate : { 44100.0, 48000.0 })
    {
        const double f = 1000.0 / rate, df = 0.5 / rate;
        const double p0 = std::arg (chainResponseAt (h, f - df)), p1 = std::arg (chainResponseAt (h, f + df));
        // Group delay is the negative slope of the phase, taken here over 1 Hz around 1 kHz. At a
        // delay of three samples the phase at 48 kHz is about -0.39 rad, far from the jump of arg
        // at pi, so the difference needs no unwrapping.
        const double groupDelay = -(p1 - p0) / (2.0 * pi * 2.0 * df);
        EXPECT_NEAR (groupDelay, q85p::oversamplingLowFrequencyDelay(), 0.01) << rate;
    }
}

TEST (OversamplerKernels, PassBandIsFlatTo20kHz)
{
    const auto h = chainImpulseResponse (512);
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double f = 10.0; f <= 20000.0; f += 10.0)
        {
            // The tolerance is lopsided: almost no rise, but a droop of up to 0.025 dB. The
            // tightest case is 44.1 kHz, where 20 kHz lies at 0.454 cycles per sample, close to
            // the limit of 0.5.
            const double gain = dB (std::abs (chainResponseAt (h, f / rate)));
            ASSERT_LT (gain, 0.001) << rate << " " << f;
            ASSERT_GT (gain, -0.025) << rate << " " << f;
        }
}

TEST (OversamplerKernels, ImagesOfTheUpChainAreFarDown)
{
    for (double rate : { 44100.0, 48000.0 })
        for (double tone : { 1000.0, 12000.0, 19900.0 })
        {
            SCOPED_TRACE (rate);
            SCOPED_TRACE (tone);
            const int n = 4096;
            auto o = makeOversampler (rate, n, 1);
            juce::AudioBuffer<double> x (1, n);
            for (int i = 0; i < n; ++i)
                x.setSample (0, i, std::sin (2.0 * pi * tone * i / rate));
            o.upsample (x, n);
            // Skips the first 512 host samples, 4096 at 8x, so the filters' start-up does not blur
            // the measurement.
            const double* y = o.getOversampledBuffer().getReadPointer (0) + 8 * 512;
            const int count = 8 * (n - 512);
            EXPECT_NEAR (amplitudeAt (y, count, tone / (8 * rate)), 1.0, 0.003);
            // Images lie at multiples of the host rate plus and minus the tone, and those from 4 *
            // rate up are beyond the Nyquist limit of the 8x stream. At 44.1 kHz a 19.9 kHz tone
            // gives 24200, 64000, 68300 and so on up to 156500.
            for (int k = 1; k <= 4; ++k)
                for (double image : { k * rate - tone, k * rate + tone })
                    if (image < 4 * rate)
                        EXPECT_LT (dB (amplitudeAt (y, count, image / (8 * rate))), -66.0) << image;
        }
}

TEST (OversamplerKernels, AliasesOfTheDownChainAreFarDown)
{
    const double rate = 44100.0;
    for (double component : { 24200.0, 30000.0, 43100.0, 64200.0, 90000.0, 131000.0, 156500.0, 176000.0 })
    {
        SCOPED_TRACE (component);
        const int n = 4096;
        auto o = makeOversampler (rate, n, 1);
        juce::AudioBuffer<double> x (1, n);
        x.clear();
        // The silent pass keeps the usual call order; the 8x data is then replaced by a tone that
        // upsampling would not leave there.
        o.upsample (x, n);
        auto& b8 = o.getOversampledBuffer();
        for (int i = 0; i < 8 * n; ++i)
            b8.setSample (0, i, std::sin (2.0 * pi * component * i / (8 * rate)));
        o.downsample (x, n);
        // remainder measures the distance to the nearest multiple of the rate, which is where the
        // component lands after downsampling: 24200 folds to 19900, 64200 to 20100 and 176000 to
        // 400.
        const double folded = std::abs (std::remainder (component, rate));
        const double level = amplitudeAt (x.getReadPointer (0) + 512, n - 512, folded / rate);
        EXPECT_LT (dB (level), -66.0);
    }
}
