// Sample rates, block sizes and the prepare/release life cycle as hosts vary them.

#include "RenderPrograms.h"

namespace q85validate
{
namespace
{
    constexpr double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    constexpr int blockSizes[] { 1, 7, 32, 64, 511, 512, 4096 };

    void ratesAndBlockSizes (TrialContext& context)
    {
        // One instance serves all 35 combinations, so from the second plan on, each prepares an
        // instance that an earlier plan has already used and released.
        auto instance = HostedInstance::create (context);
        if (instance == nullptr)
            return;

        // Counts only under VST3, because && skips the increment otherwise. Seven block sizes per
        // rate is an odd number, so the alternation flips from one rate to the next: blocks of 1
        // are float at 44.1 kHz (run 0) and double at 48 kHz (run 7). With an even number of
        // sizes, each size would stay tied to one precision.
        int run = 0;
        for (const auto rate : rates)
            for (const auto blockSize : blockSizes)
            {
                RenderPlan plan;
                // VST3 offers double precision: every other combination uses it.
                plan.doublePrecision = context.isVst3() && (run++ % 2 == 1);
                plan.sampleRate = rate;
                plan.blockSize = blockSize;
                // Too short to decide the length: segmentLength adds two settling windows of over
                // 65 ms each. At 48 kHz with blocks of 1 it gives 4 + 2 * 3155 = 6314 samples, not
                // 2400.
                plan.minimumSegmentSeconds = 0.05;
                // One combination in real time, as a live host plays it.
                plan.offline = ! (rate == 48000.0 && blockSize == 512);
                plan.where = rateText (rate) + ", blocks of " + juce::String (blockSize) + (plan.doublePrecision ? ", double" : ", float")
                           + (plan.offline ? "" : ", real time");
                runPlan (context, *instance, plan);
            }
    }

    /** Blocks shorter and longer than the prepared size, empty ones included. */
    void irregularBlocks (TrialContext& context)
    {
        constexpr int prepared = 512;
        constexpr int lengths[] { 0, 1, 2, 3, 5, 100, 511, 512, 513, 1000, 1024, 2048, 4096 };
        constexpr int largest = 4096;

        for (const bool doublePrecision : { false, true })
        {
            // Leaves the other format with the float pass alone.
            if (doublePrecision && ! context.isVst3())
                continue;
            auto instance = HostedInstance::create (context);
            if (instance == nullptr)
                return;
            instance->setDoublePrecision (doublePrecision);
            // Precision and rate have to be set before the monitor is built, as its constructor
            // reads both from the instance.
            instance->prepare (48000.0, prepared, largest);

            const auto where = juce::String ("prepared for 512, ") + (doublePrecision ? "double" : "float");
            juce::AudioBuffer<double> scratch (instance->getNumChannels(), largest);
            SignalSource source (context.seed, 48000.0, instance->getNumChannels());
            RenderMonitor monitor (context, *instance, where, largest);
            const juce::int64 total = context.quick ? 48000 : 48000 * 3;
            juce::int64 done = 0;
            int segment = 0;
            while (done < total)
            {
                // A drawn length of 0 still goes through the monitor but does not advance `done`,
                // so the loop ends only because other lengths follow.
                const auto n = lengths[context.random.nextInt ((int) std::size (lengths))];
                moveGains (*instance, context.random);
                // A BYPASS stretch in the middle third.
                const auto third = (int) (done * 3 / total);
                // Integer division gives 0, 1 or 2. In a quick run of 48000 samples BYPASS goes on
                // before the first block that starts at 16000 or later, and off again from 32000.
                // No block is longer than 4096, so the middle third cannot be jumped over.
                if (third != segment)
                {
                    segment = third;
                    HostedInstance::set (instance->controls().bypass, third == 1 ? 1.0f : 0.0f);
                }
                source.fill (scratch, n, Material::hotMix);
                monitor.render (scratch, n);
                done += n;
            }
            // Judges the last block, which the two counts below would otherwise lack.
            monitor.finish();
            context.check (monitor.getCeilingSamplesChecked() > 0, where + ": nothing was checked against the ceiling");
            context.check (monitor.getBypassSamplesChecked() > 0, where + ": no bypassed sample was compared");
        }
    }

    void prepareReleaseCycles (TrialContext& context)
    {
        auto instance = HostedInstance::create (context);
        if (instance == nullptr)
            return;

        // `releaseTwice` counts only together with `releaseBefore`.
        struct Step
        {
            double rate;
            int blockSize;
            bool releaseBefore, releaseTwice;
        };
        const Step steps[] {
            { 48000.0, 512, false, false },
            { 96000.0, 64, true, false },
            { 44100.0, 4096, false, false },   // prepared again without a release in between
            { 192000.0, 7, true, true },
            { 88200.0, 511, true, false },
            { 48000.0, 1, false, false },
            { 44100.0, 512, true, false },
        };

        int cycle = 0;
        for (const auto& step : steps)
        {
            if (step.releaseBefore)
            {
                instance->release();
                if (step.releaseTwice)
                    instance->release();
            }
            // Comes before the monitor in each cycle, so that the settling window fits the new
            // rate. The monitor goes out of scope at the end of the cycle, before the instance is
            // prepared again.
            instance->prepare (step.rate, step.blockSize);
            const auto where = "cycle " + juce::String (cycle++) + " (" + rateText (step.rate) + ", " + juce::String (step.blockSize) + ")";
            context.check (instance->get().getLatencySamples() == expectedLatency || ! context.isVst3(),
                           where + ": latency " + juce::String (instance->get().getLatencySamples()) + " right after prepareToPlay");

            juce::AudioBuffer<double> scratch (instance->getNumChannels(), step.blockSize);
            // `cycle` was already incremented while the label was built, so the step labelled
            // cycle 0 renders with seed + 1. Each cycle gets its own seed.
            SignalSource source (context.seed + (std::uint32_t) cycle, step.rate, instance->getNumChannels());
            RenderMonitor monitor (context, *instance, where, step.blockSize);
            const auto length = segmentLength (step.rate, step.blockSize, 0.05);
            renderMaterial (monitor, source, scratch, length, step.blockSize, Material::hotMix, instance.get(), &context.random);
            monitor.finish();
            context.check (monitor.getCeilingSamplesChecked() > 0, where + ": nothing was checked against the ceiling");
        }
        // The last step leaves the instance prepared, so the first call releases it and the second
        // repeats the release on an instance already released.
        instance->release();
        instance->release();
    }

    // The trial function never touches BYPASS itself: runPlan switches it when the plan's
    // `bypassSegment` is set, which is left at its default here.
    const TrialRegistration ratesTrial ({ "rates-and-block-sizes", "44.1 to 192 kHz with blocks of 1 to 4096 samples, BYPASS in the middle",
                                          bothFormats(), ratesAndBlockSizes });
    const TrialRegistration irregularTrial ({ "irregular-blocks", "blocks shorter and longer than prepared, empty ones included",
                                              bothFormats(), irregularBlocks });
    const TrialRegistration cyclesTrial ({ "prepare-release-cycles", "prepareToPlay and releaseResources in between renders, rates and sizes changing",
                                           bothFormats(), prepareReleaseCycles });
}
}
