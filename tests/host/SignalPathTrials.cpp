// Audio through the plug-in as a host runs it: with BYPASS on, the output is the input delayed
// by the reported latency of 3 samples, exactly; with the path running it stays below the
// output ceiling.

#include "PluginUnderTest.h"
#include "RenderFiles.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    constexpr double renderRate = 48000.0;
    constexpr int renderBlockSize = 512;
    // 24077 samples make 47 full blocks of 512 and a last one of 13.
    constexpr int renderLength = 24000 + 77;
    constexpr int expectedLatency = 3;

    // Turns the bypass on, lets it settle on silence, then compares a render with its input sample
    // by sample. The comparison has no tolerance, so the slightest gain change or a rest of the
    // crossfade on any channel counts as a mismatch.
    void bypassedRender (TrialContext& context, const juce::AudioChannelSet& layout)
    {
        auto instance = createInstanceWithLayout (context, layout, renderRate, renderBlockSize);
        if (instance == nullptr)
            return;

        // The host's own bypass: under VST3 the plug-in's Bypass parameter, under LV2 the
        // lv2:enabled port, which the plug-in turns into its Bypass parameter every block.
        auto* bypass = instance->getBypassParameter();
        if (! context.check (bypass != nullptr, "the host has no bypass for the plug-in"))
            return;

        prepare (*instance, renderRate, renderBlockSize);
        bypass->setValueNotifyingHost (1.0f);
        // Ten blocks are 5120 samples, about 107 ms at 48 kHz. The silence also fills the delay
        // with zeros, which the comparison below relies on for the first samples.
        processSilence (*instance, 10, renderBlockSize);   // longer than the 30 ms crossfade
        context.checkEqual ("reported latency", expectedLatency, instance->getLatencySamples());

        const auto channels = layout.size();
        const auto input = makeTestSignal (channels, renderRate, renderLength);
        juce::AudioBuffer<float> output;
        // Processing overwrites its buffer, so it gets a copy and the input stays available as the
        // reference.
        output.makeCopyOf (input);
        processInBlocks (*instance, output, renderBlockSize);
        instance->releaseResources();

        int mismatches = 0, firstMismatch = -1;
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < renderLength; ++i)
            {
                // Output samples 0 to 2 must be 0 and sample 3 must equal input sample 0. The last
                // three input samples are not compared, because the render ends before they come
                // out.
                const float expected = i < expectedLatency ? 0.0f : input.getSample (channel, i - expectedLatency);
                if (output.getSample (channel, i) != expected)
                {
                    // Only the first hit stores its index. Channels are the outer loop, so this is
                    // the earliest difference in the first channel that has one, and another
                    // channel may differ sooner.
                    if (mismatches++ == 0)
                        firstMismatch = i;
                }
            }
        context.checkEqual ("samples that differ from the input delayed by 3", 0, mismatches);
        if (mismatches > 0)
            context.note ("first difference at sample " + juce::String (firstMismatch));
    }

    // Pushes a loud signal through full drive and checks the peak from both sides. The lower bound
    // is needed because a silent output would pass the ceiling check.
    void processedRender (TrialContext& context)
    {
        auto instance = createInstanceWithLayout (context, juce::AudioChannelSet::stereo(), renderRate, renderBlockSize);
        if (instance == nullptr)
            return;
        auto* drive = findParameterByName (*instance, context.getFormat(), "Drive");
        if (! context.check (drive != nullptr, "no \"Drive\" parameter"))
            return;

        prepare (*instance, renderRate, renderBlockSize);
        drive->setValueNotifyingHost (1.0f);   // 18 dB
        // Lets the drive change reach the plug-in and settle before the measured signal starts.
        processSilence (*instance, 10, renderBlockSize);

        auto audio = makeTestSignal (2, renderRate, renderLength);
        // Raises the sine peaks from 0.5 to 0.9. A plain gain of 18 dB, a factor of about 7.9,
        // would then reach about 7.1, so the ceiling is really put to work.
        audio.applyGain (1.8f);
        processInBlocks (*instance, audio, renderBlockSize);
        instance->releaseResources();

        context.checkEqual ("non-finite output samples", 0, countNonFinite (audio));
        // The largest absolute value over both channels, so negative peaks count as well.
        const auto peak = audio.getMagnitude (0, renderLength);
        // -0.01 dB is 10 to the power of -0.0005, about 0.998849; the limit is that value rounded
        // up slightly.
        context.check (peak <= 0.99885f, "output peak " + juce::String (peak, 6) + " above the -0.01 dBFS ceiling");
        context.check (peak > 0.5f, "output peak " + juce::String (peak, 6) + ": the signal did not come through");
    }

    const TrialRegistration bypassStereoTrial ({ "bypass-stereo", "BYPASS on: a stereo render is the input delayed by 3 samples",
                                                 { Format::vst3, Format::lv2 },
                                                 [] (TrialContext& c) { bypassedRender (c, juce::AudioChannelSet::stereo()); } });
    const TrialRegistration bypassSurroundTrial ({ "bypass-5.1", "BYPASS on: a 5.1 render is the input delayed by 3 samples",
                                                   { Format::vst3 },
                                                   [] (TrialContext& c) { bypassedRender (c, juce::AudioChannelSet::create5point1()); } });
    const TrialRegistration ceilingTrial ({ "processed-ceiling", "DRIVE 18 dB on a hot signal: finite output below the ceiling",
                                            { Format::vst3, Format::lv2 },
                                            [] (TrialContext& c) { processedRender (c); } });
}
}
