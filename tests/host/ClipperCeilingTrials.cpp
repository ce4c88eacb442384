// The output ceiling holds through the loaded plug-in whatever the setting: at every DRIVE and
// FLAVOR, with input far above full scale (squares, noise bursts and steep onsets up to +30 dBFS),
// no sample of a main channel leaves [-0.9988493699365052, +0.9988493699365052] once the fade-in
// after the prepare is over. The LFE channel bypasses the clipper and is not checked.

#include "PluginUnderTest.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    // At 480 samples a block, 24000 samples make exactly 50 blocks, or half a second. They also
    // hold twelve of the signal's 2000-sample sections, so each channel meets each of the four
    // signal kinds three times.
    constexpr double renderRate = 48000.0;
    constexpr int renderBlockSize = 480;
    constexpr int renderLength = 24000;
    constexpr double outputCeiling = 0.9988493699365052;

    // The fixed seed makes the noise repeat from run to run, and every setting of one layout gets
    // identical input.
    juce::AudioBuffer<float> farAboveFullScale (int channels)
    {
        juce::Random random (85);
        juce::AudioBuffer<float> audio (channels, renderLength);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < renderLength; ++i)
            {
                // The channel number shifts the order of sections, so neighbouring channels carry
                // different signals at the same moment: at sample 4500, channel 0 is in section 2
                // and channel 1 in section 3.
                const int section = (i / 2000 + ch) % 4;
                // The half period grows with the channel: 40 samples on channel 0 (600 Hz at 48
                // kHz), 47 on channel 1.
                const double square = ((i / (40 + 7 * ch)) % 2 == 0) ? 1.0 : -1.0;
                const double value = section == 0 ? 31.6 * square                                // +30 dBFS square
                                   : section == 1 ? 20.0 * (2.0 * random.nextDouble() - 1.0)     // noise burst
                                   : section == 2 ? (i % 2000 < 1000 ? 0.0 : 10.0 * square)      // silence, then an onset
                                                  : 3.0 * std::sin (0.05 * i);
                audio.setSample (ch, i, (float) value);
            }
        return audio;
    }

    // Each pair of drive and flavour gets an instance of its own, so nothing left over from one
    // setting can hide or cause an excess in the next. Stereo runs 4 x 3 = 12 of them, 5.1 runs 2
    // x 3 = 6.
    void ceilingHolds (TrialContext& context, const juce::AudioChannelSet& layout, std::initializer_list<float> drives)
    {
        for (const float drive : drives)
            for (const float flavour : { 0.0f, 0.5f, 1.0f })
            {
                auto instance = createInstanceWithLayout (context, layout, renderRate, renderBlockSize);
                if (instance == nullptr)
                    return;
                auto* driveParameter = findParameterByName (*instance, context.getFormat(), "Drive");
                auto* flavourParameter = findParameterByName (*instance, context.getFormat(), "Flavor");
                if (! context.check (driveParameter != nullptr && flavourParameter != nullptr, "no Drive or Flavor parameter"))
                    return;
                // Both values are normalised, 0 to 1. They are set ahead of the prepare and its
                // ten silent blocks (4800 samples, 100 ms), so a change of setting has settled
                // before anything is measured.
                driveParameter->setValueNotifyingHost (drive);
                flavourParameter->setValueNotifyingHost (flavour);

                prepare (*instance, renderRate, renderBlockSize);
                processSilence (*instance, 10, renderBlockSize);   // the fade-in and any crossfade are over

                auto audio = farAboveFullScale (layout.size());
                processInBlocks (*instance, audio, renderBlockSize);
                instance->releaseResources();

                // The index is -1 for a layout without an LFE, which no channel equals, so in
                // stereo both channels are checked.
                const int lfe = layout.getChannelIndexForType (juce::AudioChannelSet::LFE);
                int above = 0;
                double peak = 0.0;
                for (int ch = 0; ch < layout.size(); ++ch)
                {
                    if (ch == lfe)
                        continue;
                    for (int i = 0; i < renderLength; ++i)
                    {
                        const double sample = audio.getSample (ch, i);
                        peak = std::max (peak, std::abs (sample));
                        // Written as a negated "within" so that a NaN counts as above; a plain
                        // "greater than" would let it pass. The peak ignores a NaN, so the count
                        // can be above zero beside a harmless peak.
                        if (! (std::abs (sample) <= outputCeiling))
                            ++above;
                    }
                }
                const auto setting = "DRIVE " + juce::String (drive) + ", FLAVOR " + juce::String (flavour) + ": ";
                context.check (above == 0, setting + juce::String (above) + " samples above the ceiling, peak " + juce::String (peak, 8));
                // Silence would meet any ceiling, so the output must also be loud.
                context.check (peak > 0.5, setting + "the signal did not come through");
            }
    }

    const TrialRegistration stereoCeilingTrial ({ "clipper-ceiling-stereo",
                                                  "input far above full scale, every DRIVE and FLAVOR: stereo output below the ceiling",
                                                  { Format::vst3, Format::lv2 },
                                                  [] (TrialContext& c) { ceilingHolds (c, juce::AudioChannelSet::stereo(), { 0.0f, 0.4f, 0.7f, 1.0f }); } });
    const TrialRegistration surroundCeilingTrial ({ "clipper-ceiling-5.1",
                                                    "input far above full scale, DRIVE 0 and 18 dB, every FLAVOR: 5.1 main channels below the ceiling",
                                                    { Format::vst3 },
                                                    [] (TrialContext& c) { ceilingHolds (c, juce::AudioChannelSet::create5point1(), { 0.0f, 1.0f }); } });
}
}
