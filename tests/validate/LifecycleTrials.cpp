// Many instances: one after another, and side by side (interleaved on one thread, then each on
// an audio thread of its own, as hosts render tracks in parallel).

#include "RenderPrograms.h"

#include <thread>

namespace q85validate
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    void instancesInARow (TrialContext& context)
    {
        // Even indices render and odd ones do not, so a quick run renders 4 of its 8 instances and
        // a full run 12 of 24.
        const int count = context.quick ? 8 : 24;
        juce::MemoryBlock state;
        for (int i = 0; i < count; ++i)
        {
            auto instance = HostedInstance::create (context, rate, blockSize);
            if (instance == nullptr)
                return;
            // Every other one is closed without ever being prepared, as a host's scan does; some
            // of those right after a state restore, as when a session is closed while loading.
            if (i % 2 == 1)
            {
                // Holds for i = 3, 7, 11 and so on. The state comes from instance 0, so it is
                // there by the first restore unless the plug-in returned an empty one, which the
                // size check skips.
                if (i % 4 == 3 && state.getSize() > 0)
                    instance->get().setStateInformation (state.getData(), (int) state.getSize());
                // Leaving the iteration destroys the instance; as it was never prepared, its
                // destructor does not call releaseResources().
                continue;
            }
            // Saved once, with Drive moved to 0.7 first so that the restored state carries a
            // setting made here. If the block comes back empty, the next even instance tries
            // again.
            if (state.getSize() == 0)
            {
                HostedInstance::set (instance->controls().drive, 0.7f);
                instance->get().getStateInformation (state);
            }
            instance->prepare (rate, blockSize);
            {
                // This scope ends the monitor, the source and the buffer before the instance is
                // released. The seed shifts by i, so each instance gets its own material,
                // repeatable from the run's seed.
                juce::AudioBuffer<double> scratch (instance->getNumChannels(), blockSize);
                SignalSource source (context.seed + (std::uint32_t) i, rate, instance->getNumChannels());
                RenderMonitor monitor (context, *instance, "instance " + juce::String (i), blockSize);
                renderMaterial (monitor, source, scratch, blockSize * 32, blockSize, Material::hotMix, instance.get(), &context.random);
            }
            instance->release();
        }
    }

    void instancesSideBySide (TrialContext& context)
    {
        const int count = context.quick ? 4 : 8;
        const int blocks = context.quick ? 40 : 120;

        std::vector<std::unique_ptr<HostedInstance>> instances;
        for (int i = 0; i < count; ++i)
        {
            auto instance = HostedInstance::create (context, rate, blockSize);
            if (instance == nullptr)
                return;
            instance->prepare (rate, blockSize);
            instances.push_back (std::move (instance));
        }

        // Interleaved on this thread: one block of each in turn.
        {
            // Each instance keeps its own monitor and source across the turns, so its signal runs
            // on from block to block while the others render in between. They are gone before the
            // instances are prepared again below.
            std::vector<std::unique_ptr<RenderMonitor>> monitors;
            std::vector<std::unique_ptr<SignalSource>> sources;
            for (int i = 0; i < count; ++i)
            {
                monitors.push_back (std::make_unique<RenderMonitor> (context, *instances[(size_t) i], "interleaved instance " + juce::String (i), blockSize));
                sources.push_back (std::make_unique<SignalSource> (context.seed + (std::uint32_t) i, rate, instances[(size_t) i]->getNumChannels()));
            }
            // One buffer serves all instances, because fill() runs before each render. Its width
            // comes from the first; all were created alike and no layout was changed.
            juce::AudioBuffer<double> scratch (instances.front()->getNumChannels(), blockSize);
            for (int b = 0; b < blocks; ++b)
                for (int i = 0; i < count; ++i)
                {
                    moveGains (*instances[(size_t) i], context.random);
                    sources[(size_t) i]->fill (scratch, blockSize, Material::hotMix);
                    monitors[(size_t) i]->render (scratch, blockSize);
                }
        }

        // In parallel: every instance on its own audio thread.
        {
            std::vector<std::thread> threads;
            for (int i = 0; i < count; ++i)
            {
                auto& instance = *instances[(size_t) i];
                // Release and prepare stay on this thread. Threads start as soon as they are
                // added, so later instances are prepared while earlier ones may already be
                // rendering.
                instance.release();
                instance.prepare (rate, blockSize);
                // The offset of 100 keeps these seeds apart from the interleaved ones: with 8
                // instances, 100 to 107 against 0 to 7 above the run's seed.
                const auto seed = context.seed + 100u + (std::uint32_t) i;
                // The index and seed are captured by value because they change or end with each
                // pass; the instance is held by reference and lives in `instances`, which is not
                // touched until every thread has joined.
                threads.emplace_back ([&context, &instance, seed, i, blocks]
                {
                    // A generator per thread, since juce::Random must not be shared between
                    // threads without a lock; context.random stays with the main thread.
                    juce::Random random ((juce::int64) seed);
                    SignalSource source (seed, rate, instance.getNumChannels());
                    juce::AudioBuffer<double> scratch (instance.getNumChannels(), blockSize);
                    RenderMonitor monitor (context, instance, "parallel instance " + juce::String (i), blockSize);
                    renderMaterial (monitor, source, scratch, (juce::int64) blockSize * blocks * 2, blockSize, Material::hotMix, &instance, &random);
                });
            }
            for (auto& thread : threads)
                thread.join();
        }

        // Closed in an order unrelated to the opening order.
        for (int i = 0; i < count; ++i)
        {
            // The vector shrinks by one each pass, so the range follows its size: with 4 instances
            // the index is drawn from 0 to 3, then 0 to 2, down to 0 alone. The instances not yet
            // drawn stay alive and prepared while one closes.
            const auto index = (size_t) context.random.nextInt ((int) instances.size());
            instances.erase (instances.begin() + (std::ptrdiff_t) index);
        }
    }

    const TrialRegistration inARow ({ "instances-in-a-row", "instances opened, rendered and closed one after another",
                                      bothFormats(), instancesInARow });
    const TrialRegistration sideBySide ({ "instances-side-by-side", "instances alive together, rendered interleaved and in parallel",
                                          bothFormats(), instancesSideBySide });
}
}
