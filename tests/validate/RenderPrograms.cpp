/*
 * Turns a render plan into checked audio: it sets up the instance, feeds it generated material
 * block by block through a RenderMonitor and checks that the rules had samples to work on. runPlan
 * is the full sequence, with BYPASS off, optionally on, then off again, and renderMaterial is the
 * block loop it shares with other trials. One signal source and one monitor span all segments of a
 * plan, so each switch happens within a continuous stream.
 */
#include "RenderPrograms.h"

#include <cmath>

namespace q85validate
{
    juce::String rateText (double sampleRate)
    {
        const auto khz = sampleRate / 1000.0;
        // 48000 gives "48 kHz" and 44100 gives "44.1 kHz"; the tolerance absorbs rounding in the
        // division.
        return (std::abs (khz - std::round (khz)) < 1.0e-9 ? juce::String ((int) std::round (khz)) : juce::String (khz, 1)) + " kHz";
    }

    int segmentLength (double sampleRate, int blockSize, double minimumSeconds)
    {
        const auto window = (int) std::lround (sampleRate * 0.065) + expectedLatency + 32;
        // At 48 kHz with blocks of 512 this is 2048 + 2 * 3155 = 8358 samples. A switch at the
        // start uses up 512 + 3155, and one at the end can cost the last block, which still leaves
        // over 4000 steady samples.
        return juce::jmax ((int) std::lround (sampleRate * minimumSeconds), 4 * blockSize + 2 * window);
    }

    float randomAutomationValue (juce::Random& random)
    {
        // Eight of twenty draws give an end, a value outside 0 to 1 or one very close to an end;
        // the rest are uniform.
        const auto pick = random.nextInt (20);
        switch (pick)
        {
            case 0: return 0.0f;
            case 1: return 1.0f;
            case 2: return -0.25f;
            case 3: return 1.25f;
            case 4: return -1.0e6f;
            case 5: return 1.0e6f;
            case 6: return 1.0e-7f;
            case 7: return 0.9999999f;
            default: return random.nextFloat();
        }
    }

    // The monitor does not treat gain moves as mode changes, so the ceiling is checked while they
    // happen.
    void moveGains (HostedInstance& instance, juce::Random& random)
    {
        // DRIVE wanders over its whole range; TRIM stays within a few dB of 0, where the output
        // comes closest to the ceiling. Now and then either jumps to an end or beyond it.
        auto* drive = instance.controls().drive;
        auto* trim = instance.controls().trim;
        if (random.nextInt (16) == 0)
        {
            HostedInstance::set (random.nextBool() ? drive : trim, randomAutomationValue (random));
            return;
        }
        // An earlier jump may have gone far outside the range; clamping first lets the walk move
        // inwards again at once.
        const auto current = juce::jlimit (0.0f, 1.0f, drive->getValue());
        // Moves by at most 0.05 per block, whereas TRIM is drawn afresh between 0 and 0.08 each
        // time.
        HostedInstance::set (drive, juce::jlimit (0.0f, 1.0f, current + (random.nextFloat() - 0.5f) * 0.1f));
        HostedInstance::set (trim, random.nextFloat() * 0.08f);
    }

    void setDefaults (HostedInstance& instance)
    {
        for (auto* parameter : instance.controls().all)
            HostedInstance::set (parameter, parameter->getDefaultValue());
        // Comes after the loop so that BYPASS ends up off whatever its default is.
        HostedInstance::set (instance.controls().bypass, 0.0f);
    }

    void renderMaterial (RenderMonitor& monitor, SignalSource& source, juce::AudioBuffer<double>& scratch,
                         juce::int64 samples, int blockSize, Material material, HostedInstance* gainsToMove,
                         juce::Random* random)
    {
        // `blockSize` must be above 0, or the loop never ends, and no larger than the scratch
        // buffer and the monitor's largest block. The last block takes the remainder: 8358 samples
        // in blocks of 512 end with one of 166.
        for (juce::int64 done = 0; done < samples;)
        {
            const auto n = (int) juce::jmin ((juce::int64) blockSize, samples - done);
            if (gainsToMove != nullptr && random != nullptr)
                moveGains (*gainsToMove, *random);
            source.fill (scratch, n, material);
            monitor.render (scratch, n);
            done += n;
        }
    }

    void runPlan (TrialContext& context, HostedInstance& instance, const RenderPlan& plan)
    {
        instance.setDoublePrecision (plan.doublePrecision);
        instance.setOffline (plan.offline);
        // Switched off before the monitor exists, so a plan that ended in BYPASS does not show up
        // as a change in this one.
        HostedInstance::set (instance.controls().bypass, 0.0f);
        instance.prepare (plan.sampleRate, plan.blockSize);

        // A quick run halves only the minimum; the room for settling stays.
        const auto segment = segmentLength (plan.sampleRate, plan.blockSize, context.quick ? plan.minimumSegmentSeconds * 0.5
                                                                                          : plan.minimumSegmentSeconds);
        juce::AudioBuffer<double> scratch (instance.getNumChannels(), plan.blockSize);
        SignalSource source (context.seed, plan.sampleRate, instance.getNumChannels());
        RenderMonitor monitor (context, instance, plan.where, plan.blockSize);
        auto* mover = plan.moveGains ? &instance : nullptr;

        renderMaterial (monitor, source, scratch, segment, plan.blockSize, plan.material, mover, &context.random);
        if (plan.bypassSegment)
        {
            HostedInstance::set (instance.controls().bypass, 1.0f);
            renderMaterial (monitor, source, scratch, segment, plan.blockSize, plan.material, mover, &context.random);
            HostedInstance::set (instance.controls().bypass, 0.0f);
        }
        renderMaterial (monitor, source, scratch, segment, plan.blockSize, plan.material, mover, &context.random);
        // Needed before the counts are read, as the last block is judged here.
        monitor.finish();

        // Without this, a plan whose samples were all unsteady would pass with nothing checked.
        context.check (monitor.getCeilingSamplesChecked() > 0, plan.where + ": no sample was steady enough for the ceiling rule");
        if (plan.bypassSegment)
            context.check (monitor.getBypassSamplesChecked() > 0, plan.where + ": no bypassed sample was steady enough to compare");
        instance.release();
    }
}
