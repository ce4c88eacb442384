// Renders seconds of audio through the signal path and prints the real-time factor (processing
// time / audio duration) for 9.1.6 and stereo at 48 kHz, each flavour, quiet (-20 dBFS, DRIVE
// 0 dB) and heavily driven (a full-scale mix, DRIVE +18 dB). "full path" is
// PluginProcessor::processBlock (double) on a prepared processor; "clip chain" is the 8x
// oversampler and the clipper on the main channels alone, in one pass (processOversampledClip).
// With --parts, the three separate steps (upsample, clip, downsample) are timed one by one.

#include "platform/Folders.h"
#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "signal/OversampledClip.h"
#include "signal/Oversampler.h"
#include "signal/SimdDispatch.h"
#include "signal/StabilizingClipper.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A dense, full-scale programme per channel: pinkish noise, a low tone, and decaying
        bursts every half second, peak-normalised to 1. */
    juce::AudioBuffer<double> makeMix (int channels, int samples)
    {
        juce::AudioBuffer<double> mix (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
        {
            juce::Random random (1000 + ch);
            double lp = 0.0, peak = 0.0;
            auto* x = mix.getWritePointer (ch);
            for (int k = 0; k < samples; ++k)
            {
                lp += 0.08 * ((2.0 * random.nextDouble() - 1.0) - lp);
                const double t = k / rate;
                const double burstTime = std::fmod (t + 0.031 * ch, 0.5);
                const double burst = std::exp (-burstTime * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi * (55.0 + 30.0 * std::exp (-burstTime * 40.0)) * burstTime);
                x[k] = 1.6 * lp + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 17.0 * ch) * t) + 0.7 * burst;
                peak = std::max (peak, std::abs (x[k]));
            }
            juce::FloatVectorOperations::multiply (x, 1.0 / peak, samples);
        }
        return mix;
    }

    // Processor time of this (single-threaded) program rather than wall time, so that other
    // work on a shared machine does not count as ours.
    struct ProcessorTime
    {
        std::clock_t start = std::clock();
        double elapsed() const { return (double) (std::clock() - start) / CLOCKS_PER_SEC; }
    };

    void setParameter (PluginProcessor& p, const char* id, float plain)
    {
        if (auto* param = p.valueTreeState.getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    double runFullPath (const juce::AudioChannelSet& layout, const juce::AudioBuffer<double>& source,
                        double level, float driveDb, int flavour)
    {
        PluginProcessor processor;
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        if (! processor.setBusesLayout (buses))
            return -1.0;
        setParameter (processor, q85p::ids::drive, driveDb);
        setParameter (processor, q85p::ids::flavor, (float) flavour);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<double> audio (layout.size(), source.getNumSamples());
        for (int ch = 0; ch < layout.size(); ++ch)
            audio.copyFromWithRamp (ch, 0, source.getReadPointer (ch), source.getNumSamples(), level, level);

        juce::MidiBuffer midi;
        const ProcessorTime time;
        for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
        {
            const int n = std::min (blockSize, audio.getNumSamples() - pos);
            juce::AudioBuffer<double> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), pos, n);
            processor.processBlock (block, midi);
        }
        return time.elapsed();
    }

    struct ChainTimes { double up = 0.0, clip = 0.0, down = 0.0; double total() const { return up + clip + down; } };

    ChainTimes runClipChain (int channels, int lfeChannel, const juce::AudioBuffer<double>& source,
                             double level, float driveDb, int flavour, bool stageByStage)
    {
        q85p::Oversampler oversampler;
        q85p::installOversamplingKernels (oversampler);
        oversampler.prepare (rate, blockSize, channels);
        q85p::StabilizingClipper clipper;
        clipper.prepare (8.0 * rate, lfeChannel >= 0 ? channels - 1 : channels);
        clipper.setDriveAndFlavor (driveDb, flavour);
        clipper.snapDrive();

        juce::AudioBuffer<double> audio (channels, source.getNumSamples());
        for (int ch = 0; ch < channels; ++ch)
            audio.copyFromWithRamp (ch, 0, source.getReadPointer (ch), source.getNumSamples(), level, level);

        std::vector<int> mains;
        for (int ch = 0; ch < channels; ++ch)
            if (ch != lfeChannel)
                mains.push_back (ch);

        ChainTimes times;
        const ProcessorTime whole;
        for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
        {
            const int n = std::min (blockSize, audio.getNumSamples() - pos);
            juce::AudioBuffer<double> block (audio.getArrayOfWritePointers(), channels, pos, n);
            if (! stageByStage)
            {
                q85p::processOversampledClip (oversampler, clipper, block, mains.data(), (int) mains.size(), n, nullptr);
                continue;
            }
            const ProcessorTime up;
            const int n8 = oversampler.upsample (block, n);
            times.up += up.elapsed();
            const ProcessorTime clip;
            clipper.process (oversampler.getOversampledBuffer(), lfeChannel, n8, nullptr);
            times.clip += clip.elapsed();
            const ProcessorTime down;
            oversampler.downsample (block, n);
            times.down += down.elapsed();
        }
        if (! stageByStage)
            times.clip = whole.elapsed();
        return times;
    }
}

int main (int argc, char** argv)
{
    double audioSeconds = 10.0;
    std::string only;   // --only "9.1.6 MODERN +18": run just the matching cases
    bool parts = false; // --parts: the clip chain's three steps timed one by one
    int repeats = 3;    // --repeat N: the best of N runs per case, against other work on the machine
    for (int i = 1; i < argc; ++i)
        parts = parts || std::string (argv[i]) == "--parts";
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::string (argv[i]) == "--seconds")
            audioSeconds = std::max (0.1, std::atof (argv[i + 1]));
        if (std::string (argv[i]) == "--only")
            only = argv[i + 1];
        if (std::string (argv[i]) == "--repeat")
            repeats = std::max (1, std::atoi (argv[i + 1]));
        if (std::string (argv[i]) == "--target")   // portable, SSE4, AVX2 or AVX-512
            for (auto t : { q85p::simd::Target::portable, q85p::simd::Target::sse4, q85p::simd::Target::avx2, q85p::simd::Target::avx512 })
                if (std::string (argv[i + 1]) == q85p::simd::targetName (t) && ! q85p::simd::overrideTarget (t))
                    std::printf ("%s is not available here\n", argv[i + 1]);
    }

    // The processor writes its Default preset when missing: keep that out of the user's folders.
    std::string root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("q85-bench", "").getFullPathName().toStdString();
    juce::File (root).createDirectory();
    ::setenv (platform::rootVariableName(), root.c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const int samples = (int) (audioSeconds * rate);
        const auto mix = makeMix (16, samples);

        std::printf ("Q85 Tarv signal path, %.1f s at 48 kHz, blocks of %d, SIMD target %s, best of %d\n",
                     audioSeconds, blockSize, q85p::simd::activeTargetName(), repeats);
        std::printf ("real-time factor = processor time / audio duration (1.0 = one full core)\n\n");
        if (parts)
            std::printf ("%-8s %-8s %-8s %12s %12s %12s\n", "layout", "flavour", "level", "upsample", "clip", "downsample");
        else
            std::printf ("%-8s %-8s %-8s %12s %12s\n", "layout", "flavour", "level", "full path", "clip chain");

        struct Layout { const char* name; juce::AudioChannelSet set; };
        const Layout layouts[] { { "9.1.6", juce::AudioChannelSet::create9point1point6() },
                                 { "stereo", juce::AudioChannelSet::stereo() } };
        const char* flavourNames[] { "VINTAGE", "MODERN", "SHARP" };
        for (const auto& layout : layouts)
            for (int flavour = 0; flavour < 3; ++flavour)
                for (bool heavy : { false, true })
                {
                    char label[64];
                    std::snprintf (label, sizeof (label), "%-8s %-8s %-8s", layout.name, flavourNames[flavour],
                                   heavy ? "+18 dB" : "-20 dBFS");
                    if (! only.empty() && std::string (label).find (only) == std::string::npos)
                        continue;
                    const double level = heavy ? 1.0 : 0.1;
                    const float drive = heavy ? 18.0f : 0.0f;
                    const int lfe = layout.set.getChannelIndexForType (juce::AudioChannelSet::LFE);
                    if (parts)
                    {
                        ChainTimes best { 1e9, 1e9, 1e9 };
                        for (int r = 0; r < repeats; ++r)
                        {
                            const auto t = runClipChain (layout.set.size(), lfe, mix, level, drive, flavour, true);
                            best = { std::min (best.up, t.up), std::min (best.clip, t.clip), std::min (best.down, t.down) };
                        }
                        std::printf ("%s %12.4f %12.4f %12.4f\n", label, best.up / audioSeconds, best.clip / audioSeconds, best.down / audioSeconds);
                        continue;
                    }
                    double full = 1e9, chain = 1e9;
                    for (int r = 0; r < repeats; ++r)
                    {
                        full = std::min (full, runFullPath (layout.set, mix, level, drive, flavour));
                        chain = std::min (chain, runClipChain (layout.set.size(), lfe, mix, level, drive, flavour, false).total());
                    }
                    std::printf ("%s %12.4f %12.4f\n", label, full / audioSeconds, chain / audioSeconds);
                    std::fflush (stdout);
                }
    }
    juce::File (root).deleteRecursively();
    return result;
}
