// The host state while the audio thread renders: a control thread sets values, saves the state
// and restores earlier ones into the rendering instance; afterwards every saved state goes into
// a fresh instance, which must come up with exactly the values saved.
//
// Both JUCE hosts want state calls on the message thread. The VST3 host takes the message
// manager lock when called from elsewhere, so there the calls come from a control thread of
// their own while this thread dispatches messages; the LV2 host makes the calls from the
// message thread itself, with the restore under the instance's callback lock.

#include "tests/support/MessagePump.h"
#include "RenderPrograms.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace q85validate
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    struct SavedState
    {
        juce::MemoryBlock data;
        std::vector<float> values;   // the host-side value of every control when it was saved
        int round = 0;
    };

    /** Every value the state carries, as the host sees it: the plug-in's own parameters, and
        the host bypass where it is a control of its own (LV2). */
    std::vector<juce::AudioProcessorParameter*> stateParameters (HostedInstance& instance)
    {
        std::vector<juce::AudioProcessorParameter*> result (instance.controls().all.begin(), instance.controls().all.end());
        if (std::find (result.begin(), result.end(), instance.controls().bypass) == result.end())
            result.push_back (instance.controls().bypass);
        return result;
    }

    /** VST3 carries normalised values and holds them exactly. LV2 carries plain values: the
        host normalises them linearly and the plug-in snaps them to its 0.1 grid in float, so the
        last bit may differ (up to about 1.2e-7 here); the smallest step is 3.3e-3. */
    bool sameValues (const std::vector<float>& a, const std::vector<float>& b, Format format)
    {
        if (a.size() != b.size())
            return false;
        const auto tolerance = format == Format::vst3 ? 0.0f : 1.0e-6f;
        for (size_t i = 0; i < a.size(); ++i)
            if (! (std::abs (a[i] - b[i]) <= tolerance))
                return false;
        return true;
    }

    std::vector<float> readValues (const std::vector<juce::AudioProcessorParameter*>& parameters)
    {
        std::vector<float> values;
        for (auto* parameter : parameters)
            values.push_back (parameter->getValue());
        return values;
    }

    juce::String describeDifferences (const std::vector<juce::AudioProcessorParameter*>& parameters,
                                      const std::vector<float>& expected, const std::vector<float>& actual)
    {
        juce::StringArray differences;
        for (size_t i = 0; i < parameters.size() && i < expected.size() && i < actual.size(); ++i)
            if (std::abs (expected[i] - actual[i]) > 0.0f)
                differences.add (parameters[i]->getName (64) + " " + juce::String (actual[i], 9) + " instead of " + juce::String (expected[i], 9)
                                 + " (\"" + parameters[i]->getText (actual[i], 64) + "\" / \"" + parameters[i]->getText (expected[i], 64) + "\")");
        return differences.joinIntoString ("; ");
    }

    /** A value every host and the plug-in hold exactly: a legal step of the parameter, reached
        through the host's own text parsing, or one end or the middle of a discrete one. */
    float legalValue (juce::AudioProcessorParameter& parameter, const Controls& controls, juce::Random& random)
    {
        if (&parameter == controls.drive)
            return parameter.getValueForText (juce::String (random.nextInt (181) / 10.0, 1));
        if (&parameter == controls.trim)
            return parameter.getValueForText (juce::String (random.nextInt (301) / 10.0, 1));
        if (&parameter == controls.flavor)
            return (float) random.nextInt (3) * 0.5f;
        if (&parameter == controls.bypass)
            return random.nextInt (10) < 3 ? 1.0f : 0.0f;
        return random.nextBool() ? 1.0f : 0.0f;
    }

    void stateWhileRendering (TrialContext& context)
    {
        auto instance = HostedInstance::create (context, rate, blockSize);
        if (instance == nullptr)
            return;
        instance->prepare (rate, blockSize);
        const auto parameters = stateParameters (*instance);
        const auto& controls = instance->controls();

        juce::AudioBuffer<double> scratch (instance->getNumChannels(), blockSize);
        SignalSource source (context.seed, rate, instance->getNumChannels());
        RenderMonitor monitor (context, *instance, "rendering instance", blockSize);

        std::atomic<bool> rendering { true };
        std::atomic<juce::int64> blocksRendered { 0 };
        std::thread audio ([&]
        {
            while (rendering.load())
            {
                source.fill (scratch, blockSize, Material::hotMix);
                monitor.render (scratch, blockSize);
                ++blocksRendered;
                // A little slower than the machine can: other threads get their turn.
                if (blocksRendered.load() % 8 == 0)
                    std::this_thread::yield();
            }
        });

        const bool fromControlThread = context.isVst3();
        const int rounds = context.quick ? 12 : 40;
        std::vector<SavedState> saved;
        std::atomic<bool> controlDone { false };

        auto waitForBlocks = [&] (int count)
        {
            const auto target = blocksRendered.load() + count;
            if (fromControlThread)
            {
                while (blocksRendered.load() < target)
                    juce::Thread::sleep (1);
            }
            else
            {
                q85test::pumpMessagesUntil ([&] { return blocksRendered.load() >= target; });
            }
        };

        auto runRounds = [&]
        {
            juce::Random random ((juce::int64) context.seed + 3);
            for (int round = 0; round < rounds; ++round)
            {
                monitor.fence.begin();
                for (auto* parameter : parameters)
                    HostedInstance::set (parameter, legalValue (*parameter, controls, random));
                monitor.fence.end();
                // Long enough for the settle window, so that a part of each round is checked.
                waitForBlocks (20);

                SavedState state;
                state.values = readValues (parameters);
                instance->get().getStateInformation (state.data);
                state.round = round;
                if (! context.check (state.data.getSize() > 0, "round " + juce::String (round) + ": the saved state is empty"))
                    continue;
                saved.push_back (std::move (state));

                // Now and then an earlier state goes back into the rendering instance.
                if (round % 3 == 2)
                {
                    const auto& earlier = saved[(size_t) random.nextInt ((int) saved.size())];
                    monitor.fence.begin();
                    instance->get().setStateInformation (earlier.data.getData(), (int) earlier.data.getSize());
                    monitor.fence.end();
                    waitForBlocks (4);
                    const auto now = readValues (parameters);
                    context.check (sameValues (now, earlier.values, context.getFormat()), "round " + juce::String (round) + ": restoring the state of round "
                                                              + juce::String (earlier.round) + " into the rendering instance left "
                                                              + describeDifferences (parameters, earlier.values, now));
                }
            }
            controlDone = true;
        };

        if (fromControlThread)
        {
            std::thread control (runRounds);
            q85test::pumpMessagesUntil ([&] { return controlDone.load(); });
            control.join();
        }
        else
        {
            runRounds();
        }

        rendering = false;
        audio.join();
        monitor.finish();
        instance.reset();

        // Every saved state into a fresh instance.
        for (const auto& state : saved)
        {
            auto fresh = HostedInstance::create (context, rate, blockSize);
            if (fresh == nullptr)
                return;
            fresh->prepare (rate, blockSize);
            fresh->get().setStateInformation (state.data.getData(), (int) state.data.getSize());
            {
                juce::AudioBuffer<double> silence (fresh->getNumChannels(), blockSize);
                SignalSource quiet (context.seed, rate, fresh->getNumChannels());
                RenderMonitor freshMonitor (context, *fresh, "fresh instance for round " + juce::String (state.round), blockSize);
                renderMaterial (freshMonitor, quiet, silence, blockSize * 4, blockSize, Material::silence);
            }
            q85test::pumpMessagesFor (2);
            const auto freshParameters = stateParameters (*fresh);
            const auto values = readValues (freshParameters);
            context.check (sameValues (values, state.values, context.getFormat()), "the state of round " + juce::String (state.round) + " restored into a fresh instance gave "
                                                       + describeDifferences (freshParameters, state.values, values));
        }
        context.note (juce::String (saved.size()) + " states saved while rendering");
    }

    const TrialRegistration stateTrial ({ "state-while-rendering", "state saved and restored from a control thread during rendering, every state restored into a fresh instance",
                                          bothFormats(), stateWhileRendering });
}
}
