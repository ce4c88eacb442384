// The host's transport and clock: offline renders with jumps of the timeline (a play head this
// program provides), run-to-run identity of offline renders, and a real-time block that comes
// late. Resets start from silence: their first 3 samples (the latency) are exactly 0; where
// nothing may reset, they are not.

#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPlayHead.h"
#include "RenderPrograms.h"

#include <cstring>
#include <thread>

namespace q85validate
{
namespace
{
    using q85test::ScriptedPlayHead;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;

    enum class Expect
    {
        nothing,
        reset,
        continuation
    };

    /** One block of a scripted offline render: where the play head stands and what follows. */
    struct TransportStep
    {
        juce::int64 position;
        bool playing;
        bool hasPosition;
        bool offline;
        Expect expect;
        const char* what;
    };

    std::vector<TransportStep> transportScript (bool vst3)
    {
        std::vector<TransportStep> steps;
        juce::int64 position = 0;
        auto add = [&] (int blocks, bool playing, bool hasPosition, bool offline, Expect firstExpect, const char* what)
        {
            for (int b = 0; b < blocks; ++b)
            {
                steps.push_back ({ position, playing, hasPosition, offline, b == 0 ? firstExpect : Expect::nothing, what });
                if (playing)
                    position += blockSize;
            }
        };
        auto jumpTo = [&] (juce::int64 target) { position = target; };

        add (30, true, true, true, Expect::reset, "the first offline block");
        add (30, true, true, true, Expect::continuation, "an in-sync block");
        jumpTo (position + 48000);
        add (30, true, true, true, Expect::reset, "a jump forward by one second");
        // The same position twice, then on from where the repeat left the timeline.
        steps.push_back ({ position - blockSize, true, true, true, Expect::continuation, "a repeated position" });
        position += blockSize;   // the timeline a repeat leaves: the audio went on
        add (20, true, true, true, Expect::continuation, "the block after a repeated position");
        jumpTo (position + 1);
        add (20, true, true, true, Expect::continuation, "a position one sample ahead");
        jumpTo (position - 1);
        add (20, true, true, true, Expect::continuation, "a position one sample behind");
        jumpTo (position - 96000);
        add (30, true, true, true, Expect::reset, "a jump back by two seconds");
        add (20, false, true, true, Expect::continuation, "the transport stopping");
        add (30, true, true, true, Expect::reset, "playback starting");
        // JUCE's VST3 wrapper always reports a position, 0 and stopped when the host gives none:
        // there that is a jump after an in-sync block. LV2 passes the absence on.
        add (10, true, false, true, vst3 ? Expect::reset : Expect::continuation, "a host that stops giving a position");
        // Without a position the transport counts as stopped: its return starts playback.
        add (1, true, true, true, Expect::reset, "the position coming back");
        jumpTo (position + 10000);
        add (30, true, true, true, Expect::continuation, "a jump before the position was in sync again");
        jumpTo (position + 10000);
        add (30, true, true, true, Expect::reset, "a jump once in sync");
        add (20, true, true, false, Expect::continuation, "real-time rendering taking over");
        jumpTo (position + 20000);
        add (20, true, true, false, Expect::continuation, "a real-time jump (no offline reset)");
        add (30, true, true, true, Expect::reset, "offline rendering again");
        return steps;
    }

    void offlineTransportJumps (TrialContext& context)
    {
        auto instance = HostedInstance::create (context, rate, blockSize);
        if (instance == nullptr)
            return;
        ScriptedPlayHead playHead;
        instance->get().setPlayHead (&playHead);
        instance->setOffline (true);
        instance->prepare (rate, blockSize);

        juce::AudioBuffer<double> scratch (instance->getNumChannels(), blockSize);
        SignalSource source (context.seed, rate, instance->getNumChannels());
        RenderMonitor monitor (context, *instance, "scripted transport", blockSize);
        bool offline = true;
        for (const auto& step : transportScript (context.isVst3()))
        {
            if (step.offline != offline)
            {
                offline = step.offline;
                instance->setOffline (offline);
            }
            if (step.hasPosition)
                playHead.moveTo (step.position, step.playing, rate);
            else
                playHead.forget();

            if (step.expect == Expect::reset)
                monitor.restartAtNextBlock (true);
            else if (step.expect == Expect::continuation)
                monitor.expectContinuationAtNextBlock();

            // DRIVE and TRIM glide, so blocks are cut into sub-blocks: no jump either.
            moveGains (*instance, context.random);
            source.fill (scratch, blockSize, Material::noise);
            monitor.render (scratch, blockSize);
        }
        monitor.finish();
        instance->get().setPlayHead (nullptr);
    }

    /** A fixed offline script: input, play head and automation all decided by the seed. */
    juce::AudioBuffer<double> scriptedOfflineRender (TrialContext& context, HostedInstance& instance, bool doublePrecision,
                                                     const juce::String& where)
    {
        // The default values are delivered by one block before the last prepare, so that every
        // run starts from the same place. They are set again after the first prepare: JUCE's
        // LV2 host makes a new plug-in instance there and restores into it the state and port
        // values of the old one, which a change the old one has not yet rendered is not part of.
        instance.setDoublePrecision (doublePrecision);
        instance.setOffline (true);
        setDefaults (instance);
        instance.prepare (rate, blockSize);
        setDefaults (instance);
        {
            juce::AudioBuffer<double> silence (instance.getNumChannels(), blockSize);
            silence.clear();
            instance.render (silence, blockSize);
        }
        instance.release();
        instance.prepare (rate, blockSize);

        ScriptedPlayHead playHead;
        instance.get().setPlayHead (&playHead);
        const int blocks = context.quick ? 150 : 400;
        juce::AudioBuffer<double> result (instance.getNumChannels(), blocks * blockSize);
        juce::AudioBuffer<double> scratch (instance.getNumChannels(), blockSize);
        SignalSource source (context.seed, rate, instance.getNumChannels());
        juce::Random random ((juce::int64) context.seed);
        const auto& controls = instance.controls();
        {
            RenderMonitor monitor (context, instance, where, blockSize);
            juce::int64 position = 0;
            for (int b = 0; b < blocks; ++b)
            {
                // The first offline block and the timeline jumps restart the path from silence.
                if (b == 0)
                    monitor.restartAtNextBlock (true);
                if (b == blocks / 3 || b == 2 * blocks / 3)
                {
                    position += 12345;
                    monitor.restartAtNextBlock (true);
                }
                playHead.moveTo (position, true, rate);
                position += blockSize;

                moveGains (instance, random);
                if (b % 40 == 20)
                {
                    auto* mode = std::array<juce::AudioProcessorParameter*, 3> { controls.bypass, controls.match, controls.flavor }[(size_t) random.nextInt (3)];
                    HostedInstance::set (mode, randomAutomationValue (random));
                }
                source.fill (scratch, blockSize, b % 100 < 70 ? Material::hotMix : Material::noise);
                monitor.render (scratch, blockSize);
                for (int ch = 0; ch < instance.getNumChannels(); ++ch)
                    result.copyFrom (ch, b * blockSize, scratch, ch, 0, blockSize);
            }
        }
        instance.get().setPlayHead (nullptr);
        return result;
    }

    void compareRenders (TrialContext& context, const juce::String& what, const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
    {
        if (! context.check (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples(), what + ": renders of different sizes"))
            return;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int k = 0; k < a.getNumSamples(); ++k)
            {
                const auto x = a.getSample (ch, k), y = b.getSample (ch, k);
                if (std::memcmp (&x, &y, sizeof (double)) != 0)
                {
                    context.fail (what + ": the renders first differ at sample " + juce::String (k) + " (block " + juce::String (k / blockSize)
                                  + "), channel " + juce::String (ch) + ": " + juce::String (x, 17) + " and " + juce::String (y, 17));
                    return;
                }
            }
    }

    void offlineRendersIdentical (TrialContext& context)
    {
        for (const bool doublePrecision : { false, true })
        {
            if (doublePrecision && ! context.isVst3())
                continue;
            const auto precision = juce::String (doublePrecision ? "double" : "float");

            auto first = HostedInstance::create (context, rate, blockSize);
            auto second = HostedInstance::create (context, rate, blockSize);
            if (first == nullptr || second == nullptr)
                return;
            const auto a = scriptedOfflineRender (context, *first, doublePrecision, "first instance, " + precision);
            const auto b = scriptedOfflineRender (context, *second, doublePrecision, "second instance, " + precision);
            const auto c = scriptedOfflineRender (context, *first, doublePrecision, "first instance prepared again, " + precision);
            for (const auto* render : { &a, &b, &c })
            {
                juce::String head;
                for (int k = 0; k < 8; ++k)
                    head << juce::String (render->getSample (0, k), 6) << " ";
                context.note (precision + " render starts " + head);
            }
            compareRenders (context, precision + ", two fresh instances", a, b);
            compareRenders (context, precision + ", an instance prepared again", a, c);
        }
    }

    void realTimeLateBlock (TrialContext& context)
    {
        constexpr int size = 512;
        auto instance = HostedInstance::create (context, rate, size);
        if (instance == nullptr)
            return;
        instance->setOffline (false);
        instance->prepare (rate, size);

        juce::AudioBuffer<double> scratch (instance->getNumChannels(), size);
        SignalSource source (context.seed, rate, instance->getNumChannels());
        RenderMonitor monitor (context, *instance, "real time", size);
        auto renderBlocks = [&] (int count)
        {
            for (int b = 0; b < count; ++b)
            {
                source.fill (scratch, size, Material::noise);
                monitor.render (scratch, size);
            }
        };

        const int rounds = context.quick ? 2 : 4;
        for (int round = 0; round < rounds; ++round)
        {
            renderBlocks (40);
            // A short pause after blocks that came early is no break in the stream.
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            monitor.expectContinuationAtNextBlock();
            renderBlocks (20);
            // Far beyond the 50 ms grace and the 250 ms of earliness a host may bank.
            std::this_thread::sleep_for (std::chrono::milliseconds (400));
            monitor.restartAtNextBlock (true);
            renderBlocks (40);
        }
        monitor.finish();
        context.check (monitor.getCeilingSamplesChecked() > 0, "nothing was steady enough to check against the ceiling");
    }

    const TrialRegistration jumpsTrial ({ "offline-transport-jumps", "offline rendering with timeline jumps, repeats, stops, starts and missing positions",
                                          bothFormats(), offlineTransportJumps });
    const TrialRegistration identicalTrial ({ "offline-renders-identical", "the same offline input and automation give bit-identical output run to run",
                                              bothFormats(), offlineRendersIdentical });
    const TrialRegistration lateTrial ({ "real-time-late-block", "a real-time block 400 ms late restarts from silence, a short pause does not",
                                         bothFormats(), realTimeLateBlock });
}
}
