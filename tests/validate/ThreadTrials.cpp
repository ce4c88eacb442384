// Other threads acting on an instance while its audio thread renders: reset requests and random
// parameter automation, the way host control threads and automation lanes do.

#include "RenderPrograms.h"

#include <atomic>
#include <thread>

namespace q85validate
{
namespace
{
    constexpr double rate = 48000.0;

    /** Resets between blocks from the audio thread itself (where the start of the reset is
        known exactly) and at random moments from a control thread. A VST3 host's reset
        re-activates the plug-in, which restarts from silence; JUCE's LV2 host has no reset. */
    void resetDuringPlayback (TrialContext& context)
    {
        constexpr int blockSize = 256;
        auto instance = HostedInstance::create (context, rate, blockSize);
        if (instance == nullptr)
            return;
        instance->prepare (rate, blockSize);

        juce::AudioBuffer<double> scratch (instance->getNumChannels(), blockSize);
        SignalSource source (context.seed, rate, instance->getNumChannels());
        RenderMonitor monitor (context, *instance, "resets", blockSize);
        const int blocks = context.quick ? 400 : 1500;
        const bool resetRestarts = context.isVst3();

        std::atomic<bool> rendering { true };
        std::atomic<int> threadResets { 0 };
        std::atomic<juce::int64> rendered { 0 };
        std::thread control ([&]
        {
            juce::Random random ((juce::int64) context.seed + 7);
            juce::int64 last = 0;
            while (rendering.load())
            {
                // At random moments, 50 to 200 ms of audio apart however fast the machine renders.
                const auto gap = (juce::int64) (rate * (0.05 + 0.15 * random.nextDouble()));
                while (rendering.load() && rendered.load() - last < gap)
                    juce::Thread::sleep (1);
                juce::Thread::sleep (random.nextInt (3));
                last = rendered.load();
                monitor.fence.begin();
                instance->get().reset();
                monitor.fence.end();
                ++threadResets;
            }
        });

        int ownResets = 0;
        for (int b = 0; b < blocks; ++b)
        {
            // Every 50th block is reset from here: its start must be silent (VST3), and the block
            // after an undisturbed one must not be.
            if (b % 50 == 25)
            {
                monitor.fence.begin();
                instance->get().reset();
                monitor.fence.end();
                monitor.restartAtNextBlock (resetRestarts);
                ++ownResets;
            }
            moveGains (*instance, context.random);
            source.fill (scratch, blockSize, Material::noise);
            monitor.render (scratch, blockSize);
            rendered.fetch_add (blockSize);
        }
        rendering = false;
        control.join();
        monitor.finish();
        context.note (juce::String (ownResets) + " resets from the audio thread, " + juce::String (threadResets.load()) + " from the control thread");
        context.check (monitor.getCeilingSamplesChecked() > 0, "nothing was steady enough to check against the ceiling");
    }

    /** An automation thread sets every parameter to random values, at and beyond the range
        ends too, while the audio thread moves DRIVE and TRIM before every block. BYPASS, MATCH
        and FLAVOR switch less often, each switch bracketed for the monitor. */
    void automationFromAnotherThread (TrialContext& context)
    {
        for (const bool doublePrecision : { false, true })
        {
            if (doublePrecision && ! context.isVst3())
                continue;
            for (const int blockSize : { 64, 512 })
            {
                auto instance = HostedInstance::create (context, rate, blockSize);
                if (instance == nullptr)
                    return;
                instance->setDoublePrecision (doublePrecision);
                instance->prepare (rate, blockSize);

                const auto where = "blocks of " + juce::String (blockSize) + (doublePrecision ? ", double" : ", float");
                juce::AudioBuffer<double> scratch (instance->getNumChannels(), blockSize);
                SignalSource source (context.seed + (std::uint32_t) blockSize, rate, instance->getNumChannels());
                RenderMonitor monitor (context, *instance, where, blockSize);
                const auto& controls = instance->controls();

                std::atomic<bool> rendering { true };
                std::atomic<int> changes { 0 };
                std::atomic<juce::int64> rendered { 0 };
                std::thread automation ([&]
                {
                    juce::Random random ((juce::int64) context.seed + blockSize);
                    juce::int64 lastSwitch = 0;
                    while (rendering.load())
                    {
                        // Gains, the info switch and anything else that is not a mode switch.
                        for (auto* parameter : controls.all)
                            if (parameter != controls.bypass && parameter != controls.match && parameter != controls.flavor
                                && random.nextInt (3) == 0)
                                HostedInstance::set (parameter, randomAutomationValue (random));
                        ++changes;

                        // A mode switch now and then, a quarter of a second of audio apart
                        // however fast the machine renders.
                        if (rendered.load() - lastSwitch >= (juce::int64) (rate / 4))
                        {
                            lastSwitch = rendered.load();
                            auto* target = std::array<juce::AudioProcessorParameter*, 3> { controls.bypass, controls.match, controls.flavor }[(size_t) random.nextInt (3)];
                            monitor.fence.begin();
                            HostedInstance::set (target, randomAutomationValue (random));
                            monitor.fence.end();
                        }
                        juce::Thread::sleep (1);
                    }
                });

                const int blocks = (int) ((context.quick ? 1.0 : 3.0) * rate / blockSize);
                for (int b = 0; b < blocks; ++b)
                {
                    moveGains (*instance, context.random);
                    source.fill (scratch, blockSize, Material::hotMix);
                    monitor.render (scratch, blockSize);
                    rendered.fetch_add (blockSize);
                }
                rendering = false;
                automation.join();
                monitor.finish();
                context.note (where + ": " + juce::String (changes.load()) + " automation passes");
                context.check (monitor.getCeilingSamplesChecked() > 0, where + ": nothing was steady enough to check against the ceiling");
            }
        }
    }

    const TrialRegistration resetTrial ({ "reset-during-playback", "reset requests between blocks and from a control thread while rendering",
                                          bothFormats(), resetDuringPlayback });
    const TrialRegistration automationTrial ({ "automation-from-another-thread", "random automation of every parameter from another thread, DRIVE and TRIM moved every block",
                                               bothFormats(), automationFromAnotherThread });
}
}
