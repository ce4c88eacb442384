// Renders seconds of audio through the signal path and prints the real-time factor (processing
// time / audio duration) for 9.1.6 and stereo at 48 kHz, each flavour, quiet (-20 dBFS, DRIVE
// 0 dB) and heavily driven (a full-scale mix, DRIVE +18 dB), with where the time goes:
//   full path   PluginProcessor::processBlock (double) on a prepared processor
//   upsample, clip, downsample
//               the three steps of the 8x clip run one after the other on the main channels
//               (Oversampler::upsample, StabilizingClipper::process, Oversampler::downsample)
//   chain       the same three in the one tiled pass the full path runs (processOversampledClip)
//   meters      SignalMeters on the block's input and output (measureInput, publishReadouts)
//   frame       full path minus chain and meters: scrubbing, delays, ceiling, gains, crossfade
// --full-only runs just the full path (for a profiler); --memory prints the bytes an instance
// holds instead; --target portable|SSE4|AVX2|AVX-512 picks the SIMD kernels. The peers are
// measured by q85_peer_bench.

#include "BenchSupport.h"
#include "HeapCounter.h"

#include "platform/Folders.h"
#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "signal/ChannelRoles.h"
#include "signal/MeterReadouts.h"
#include "signal/OutputCeiling.h"
#include "signal/OversampledClip.h"
#include "signal/Oversampler.h"
#include "signal/SignalMeters.h"
#include "signal/SimdDispatch.h"
#include "signal/StabilizingClipper.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
    using q85bench::ProcessorTime;
    using q85bench::blockSize;
    using q85bench::rate;

    /** One line of the table: a layout, a flavour and a level. */
    struct Case
    {
        const char* layoutName;
        juce::AudioChannelSet layout;
        int flavour;
        bool heavy;

        double level() const noexcept { return heavy ? 1.0 : 0.1; }
        float drive() const noexcept { return heavy ? 18.0f : 0.0f; }
    };

    void setParameter (PluginProcessor& p, const char* id, float plain)
    {
        if (auto* param = p.valueTreeState.getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    std::unique_ptr<PluginProcessor> makeProcessor (const juce::AudioChannelSet& layout, double sampleRate, int block,
                                                    float driveDb, int flavour)
    {
        auto processor = std::make_unique<PluginProcessor>();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        if (! processor->setBusesLayout (buses))
            return nullptr;
        setParameter (*processor, q85p::ids::drive, driveDb);
        setParameter (*processor, q85p::ids::flavor, (float) flavour);
        processor->setRateAndBufferSizeDetails (sampleRate, block);
        processor->prepareToPlay (sampleRate, block);
        return processor;
    }

    double runFullPath (const Case& c, const juce::AudioBuffer<double>& mix)
    {
        auto processor = makeProcessor (c.layout, rate, blockSize, c.drive(), c.flavour);
        if (processor == nullptr)
            return -1.0;
        auto audio = q85bench::scaledCopy<double> (mix, c.layout.size(), c.level());
        return q85bench::renderInBlocks (*processor, audio, blockSize);
    }

    /** The 8x clip stages prepared for the main channels of a layout, as the processor has them. */
    struct ClipStages
    {
        q85p::ChannelRoles roles;
        q85p::Oversampler oversampler;
        q85p::StabilizingClipper clipper;

        explicit ClipStages (const Case& c) : roles (q85p::ChannelRoles::fromChannelSet (c.layout))
        {
            q85p::installOversamplingKernels (oversampler);
            oversampler.prepare (rate, blockSize, roles.mainCount);
            clipper.prepare (q85p::Oversampler::factor * rate, roles.mainCount);
            clipper.setDriveAndFlavor (c.drive(), c.flavour);
            clipper.snapDrive();
        }
    };

    /** The fused up-clip-down pass alone, over the main channels, as the full path calls it. */
    double runChain (const Case& c, const juce::AudioBuffer<double>& mix)
    {
        ClipStages stages (c);
        auto audio = q85bench::scaledCopy<double> (mix, c.layout.size(), c.level());
        const ProcessorTime time;
        for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
        {
            const int n = std::min (blockSize, audio.getNumSamples() - pos);
            juce::AudioBuffer<double> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), pos, n);
            q85p::processOversampledClip (stages.oversampler, stages.clipper, block, stages.roles.mainChannels.data(),
                                          stages.roles.mainCount, n, nullptr);
        }
        return time.elapsed();
    }

    struct StageTimes
    {
        double up = 1e9, clip = 1e9, down = 1e9, meters = 1e9;

        void keepBest (const StageTimes& t) noexcept
        {
            up = std::min (up, t.up);
            clip = std::min (clip, t.clip);
            down = std::min (down, t.down);
            meters = std::min (meters, t.meters);
        }
    };

    /** The separate steps and the meters, each fed what the full path gives it: the meters the
        block's input and, after the ceiling, its output; the stages the main channels. */
    StageTimes runStages (const Case& c, const juce::AudioBuffer<double>& mix)
    {
        ClipStages stages (c);
        const auto& roles = stages.roles;
        const auto balance = q85p::buildClipBalanceGroups (c.layout, roles.mainCount);
        q85p::SignalMeters meters;
        meters.prepare (rate, roles, balance.groups, balance.weights);
        q85p::MeterReadouts readouts;

        auto audio = q85bench::scaledCopy<double> (mix, c.layout.size(), c.level());
        std::vector<double*> mainPointers ((size_t) roles.mainCount);

        StageTimes times { 0.0, 0.0, 0.0, 0.0 };
        for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
        {
            const int n = std::min (blockSize, audio.getNumSamples() - pos);
            juce::AudioBuffer<double> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), pos, n);
            for (int i = 0; i < roles.mainCount; ++i)
                mainPointers[(size_t) i] = block.getWritePointer (roles.mainChannels[(size_t) i]);
            juce::AudioBuffer<double> mains (mainPointers.data(), roles.mainCount, n);

            const ProcessorTime input;
            meters.measureInput (block, n);
            times.meters += input.elapsed();

            const ProcessorTime up;
            const int n8 = stages.oversampler.upsample (mains, n);
            times.up += up.elapsed();

            const ProcessorTime clip;
            stages.clipper.process (stages.oversampler.getOversampledBuffer(), -1, n8, nullptr);
            times.clip += clip.elapsed();

            const ProcessorTime down;
            stages.oversampler.downsample (mains, n);
            times.down += down.elapsed();

            for (int i = 0; i < roles.mainCount; ++i)
                juce::FloatVectorOperations::clip (mainPointers[(size_t) i], mainPointers[(size_t) i],
                                                   -q85p::outputCeiling, q85p::outputCeiling, n);

            const ProcessorTime output;
            q85p::publishReadouts (meters, stages.clipper.getStats(), block, n, 0.0, readouts);
            times.meters += output.elapsed();
        }
        return times;
    }

    std::vector<Case> allCases()
    {
        struct Layout { const char* name; juce::AudioChannelSet set; };
        const Layout layouts[] { { "9.1.6", juce::AudioChannelSet::create9point1point6() },
                                 { "stereo", juce::AudioChannelSet::stereo() } };
        std::vector<Case> cases;
        for (const auto& layout : layouts)
            for (int flavour = 0; flavour < 3; ++flavour)
                for (bool heavy : { false, true })
                    cases.push_back ({ layout.name, layout.set, flavour, heavy });
        return cases;
    }

    std::string labelOf (const Case& c)
    {
        const char* flavourNames[] { "VINTAGE", "MODERN", "SHARP" };
        char label[64];
        std::snprintf (label, sizeof (label), "%-8s %-8s %-8s", c.layoutName, flavourNames[c.flavour],
                       c.heavy ? "+18 dB" : "-20 dBFS");
        return label;
    }

    void printTimes (const q85bench::CommonOptions& options, bool fullOnly)
    {
        int channels = 0;
        for (const auto& c : allCases())
            if (options.wants (labelOf (c)))
                channels = std::max (channels, c.layout.size());
        const auto mix = q85bench::makeMix (channels, (int) (options.audioSeconds * rate));

        std::printf ("Q85 Tarv signal path, %.1f s at 48 kHz, blocks of %d, SIMD target %s, best of %d\n",
                     options.audioSeconds, blockSize, q85p::simd::activeTargetName(), options.repeats);
        std::printf ("%s\n", q85bench::machineLine().c_str());
        std::printf ("real-time factor = processor time / audio duration (1.0 = one full core)\n\n");
        if (fullOnly)
            std::printf ("%-26s %10s\n", "layout   flavour  level", "full path");
        else
            std::printf ("%-26s %10s %10s %10s %10s %10s %10s %10s\n", "layout   flavour  level", "full path",
                         "upsample", "clip", "downsample", "chain", "meters", "frame");

        for (const auto& c : allCases())
        {
            const auto label = labelOf (c);
            if (! options.wants (label))
                continue;
            double full = 1e9, chain = 1e9;
            StageTimes stages;
            for (int r = 0; r < options.repeats; ++r)
            {
                full = std::min (full, runFullPath (c, mix));
                if (fullOnly)
                    continue;
                chain = std::min (chain, runChain (c, mix));
                stages.keepBest (runStages (c, mix));
            }
            const auto rtf = [&options] (double seconds) { return q85bench::realTimeFactor (seconds, options); };
            if (fullOnly)
                std::printf ("%-26s %10.4f\n", label.c_str(), rtf (full));
            else
                std::printf ("%-26s %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", label.c_str(), rtf (full),
                             rtf (stages.up), rtf (stages.clip), rtf (stages.down), rtf (chain), rtf (stages.meters),
                             rtf (full - chain - stages.meters));
            std::fflush (stdout);
        }
        std::printf ("\n%s\n", q85bench::machineLine().c_str());
    }

    //==============================================================================
    struct InstanceBytes
    {
        std::int64_t constructed = 0, prepared = 0, afterProcessing = 0, afterDestruction = 0;
        std::int64_t constructionCalls = 0, prepareCalls = 0, processingCalls = 0;
    };

    /** The heap one instance takes: constructed, then laid out and prepared, then after a
        second of driven audio in blocks of that size, and what is left once it is gone. */
    InstanceBytes measureInstance (const juce::AudioChannelSet& layout, double sampleRate, int block)
    {
        InstanceBytes bytes;
        const q85bench::HeapCounter counter;
        {
            auto processor = std::make_unique<PluginProcessor>();
            bytes.constructed = counter.heldBytes();
            bytes.constructionCalls = counter.allocations();

            juce::AudioProcessor::BusesLayout buses;
            buses.inputBuses.add (layout);
            buses.outputBuses.add (layout);
            processor->setBusesLayout (buses);
            setParameter (*processor, q85p::ids::drive, 18.0f);
            processor->setRateAndBufferSizeDetails (sampleRate, block);
            processor->prepareToPlay (sampleRate, block);
            bytes.prepared = counter.heldBytes();
            bytes.prepareCalls = counter.allocations() - bytes.constructionCalls;

            auto audio = q85bench::scaledCopy<double> (q85bench::makeMix (layout.size(), (int) sampleRate), layout.size(), 1.0);
            const auto beforeProcessing = counter.heldBytes();
            const auto callsBefore = counter.allocations();
            q85bench::renderInBlocks (*processor, audio, block);
            bytes.afterProcessing = bytes.prepared + counter.heldBytes() - beforeProcessing;
            bytes.processingCalls = counter.allocations() - callsBefore;
            audio.setSize (0, 0);
        }
        bytes.afterDestruction = counter.heldBytes();
        return bytes;
    }

    /** The heap the signal classes take when prepared on their own as the processor prepares
        them, for the layout's main channels. */
    void printParts (const juce::AudioChannelSet& layout, double sampleRate, int block)
    {
        const auto roles = q85p::ChannelRoles::fromChannelSet (layout);
        const auto balance = q85p::buildClipBalanceGroups (layout, roles.mainCount);
        std::int64_t oversampler = 0, clipper = 0, meters = 0;
        {
            const q85bench::HeapCounter counter;
            q85p::Oversampler o;
            q85p::installOversamplingKernels (o);
            o.prepare (sampleRate, block, layout.size(), q85p::Oversampler::Use::onePassOnly);
            oversampler = counter.heldBytes();
        }
        {
            const q85bench::HeapCounter counter;
            q85p::StabilizingClipper c;
            c.prepare (q85p::Oversampler::factor * sampleRate, roles.mainCount);
            clipper = counter.heldBytes();
        }
        {
            const q85bench::HeapCounter counter;
            q85p::SignalMeters m;
            m.prepare (sampleRate, roles, balance.groups, balance.weights);
            meters = counter.heldBytes();
        }
        std::printf ("  of which, each prepared on its own: Oversampler %lld, StabilizingClipper %lld, SignalMeters %lld\n",
                     (long long) oversampler, (long long) clipper, (long long) meters);
    }

    void printMemory()
    {
        if (! q85bench::HeapCounter::isAvailable())
        {
            std::printf ("memory: this build cannot see allocations (a sanitizer owns the heap)\n");
            return;
        }
        // The first instance also builds what the process keeps for every later one (JUCE's
        // shared objects, cached settings): not counted.
        measureInstance (juce::AudioChannelSet::stereo(), rate, blockSize);

        std::printf ("Heap held by one instance (bytes as the allocator sized the blocks)\n\n");
        std::printf ("%-8s %8s %6s %12s %12s %12s %12s %12s\n", "layout", "rate", "block", "constructed", "prepared",
                     "processing", "allocations", "left after");
        struct Line { const char* name; juce::AudioChannelSet set; double rate; int block; };
        const Line lines[] { { "stereo", juce::AudioChannelSet::stereo(), rate, 512 },
                             { "9.1.6", juce::AudioChannelSet::create9point1point6(), 192000.0, 512 },
                             { "9.1.6", juce::AudioChannelSet::create9point1point6(), 192000.0, 1024 },
                             { "9.1.6", juce::AudioChannelSet::create9point1point6(), 192000.0, 4096 } };
        std::int64_t at512 = 0, at4096 = 0;
        for (const auto& line : lines)
        {
            const auto b = measureInstance (line.set, line.rate, line.block);
            std::printf ("%-8s %8.0f %6d %12lld %12lld %12lld %12lld %12lld\n", line.name, line.rate, line.block,
                         (long long) b.constructed, (long long) b.prepared, (long long) (b.afterProcessing - b.prepared),
                         (long long) b.processingCalls, (long long) b.afterDestruction);
            if (line.set.size() == 16 && line.block == 512)
                at512 = b.prepared;
            if (line.set.size() == 16 && line.block == 4096)
                at4096 = b.prepared;
        }
        // Per block sample, the prepared buffers hold per channel the float-host scratch and the
        // dry copy (1 + 1 doubles), plus the LFE channel's aside copy; the one pass through the
        // oversampler works in tiles of fixed size, so it holds no 8x buffer.
        const double perSample = (double) (at4096 - at512) / (4096 - 512);
        std::printf ("\n9.1.6 at 192 kHz: %lld bytes with 4096-sample blocks, %lld with 512;\n"
                     "growth %.1f bytes per block sample = %.2f doubles per channel "
                     "(prepared buffers: 16 x (1 scratch + 1 dry) + 1 LFE aside = %.2f)\n",
                     (long long) at4096, (long long) at512, perSample, perSample / (8.0 * 16), (16.0 * 2 + 1) / 16);
        printParts (juce::AudioChannelSet::create9point1point6(), 192000.0, 4096);
        std::printf ("processing: heap growth and allocation calls while rendering 1 s (expected 0)\n");
    }
}

int main (int argc, char** argv)
{
    const auto options = q85bench::CommonOptions::parse (argc, argv, 3);
    bool fullOnly = false, memory = false;
    for (int i = 1; i < argc; ++i)
    {
        fullOnly = fullOnly || std::string (argv[i]) == "--full-only";
        memory = memory || std::string (argv[i]) == "--memory";
    }
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string (argv[i]) == "--target")   // portable, SSE4, AVX2 or AVX-512
            for (auto t : q85p::simd::everyTarget)
                if (std::string (argv[i + 1]) == q85p::simd::targetName (t) && ! q85p::simd::overrideTarget (t))
                    std::printf ("%s is not available here\n", argv[i + 1]);

    // The processor writes its Default preset when missing: keep that out of the user's folders.
    std::string root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("q85-bench", "").getFullPathName().toStdString();
    juce::File (root).createDirectory();
    ::setenv (platform::rootVariableName(), root.c_str(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        if (memory)
            printMemory();
        else
            printTimes (options, fullOnly);
    }
    juce::File (root).deleteRecursively();
    return 0;
}
