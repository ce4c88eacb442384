#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// What both benchmark programs share: the programme they render, the clock they time it
// with, the machine line they print and their common options.
namespace q85bench
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A dense, full-scale programme per channel: pinkish noise, a low tone, and decaying
        bursts every half second, peak-normalised to 1. Channel k is the same in every layout. */
    juce::AudioBuffer<double> makeMix (int channels, int samples);

    /** The mix scaled by level, in the sample type a case renders. */
    template <typename Sample>
    juce::AudioBuffer<Sample> scaledCopy (const juce::AudioBuffer<double>& mix, int channels, double level)
    {
        juce::AudioBuffer<Sample> result (channels, mix.getNumSamples());
        for (int ch = 0; ch < channels; ++ch)
        {
            const double* in = mix.getReadPointer (ch);
            Sample* out = result.getWritePointer (ch);
            for (int k = 0; k < mix.getNumSamples(); ++k)
                out[k] = (Sample) (level * in[k]);
        }
        return result;
    }

    /** Processor time of the whole process (all its threads) in seconds, nanosecond
        resolution: work of other programs on a shared machine does not count as ours. */
    double processorSeconds() noexcept;

    struct ProcessorTime
    {
        double start = processorSeconds();
        double elapsed() const noexcept { return processorSeconds() - start; }
    };

    /** Runs the audio through the processor in place, in host blocks of at most `block`
        samples; the processor time it took. The processor is prepared. */
    template <typename Sample>
    double renderInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<Sample>& audio, int block)
    {
        juce::MidiBuffer midi;
        const ProcessorTime time;
        for (int pos = 0; pos < audio.getNumSamples(); pos += block)
        {
            const int n = std::min (block, audio.getNumSamples() - pos);
            juce::AudioBuffer<Sample> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), pos, n);
            processor.processBlock (view, midi);
            midi.clear();
        }
        return time.elapsed();
    }

    /** "CPU: <model>, <n> cores; load average <1 min> <5 min> <15 min>" from /proc. */
    std::string machineLine();

    /** The options both programs take: --seconds N (audio per case), --repeat N (best of N),
        --only TEXT (cases whose label holds TEXT). */
    struct CommonOptions
    {
        double audioSeconds = 10.0;
        int repeats = 3;
        std::string only;

        /** Reads them from argv; other arguments are left to the caller. */
        static CommonOptions parse (int argc, char** argv, int defaultRepeats);

        bool wants (const std::string& label) const { return only.empty() || label.find (only) != std::string::npos; }
    };

    /** The real-time factor of a best time: processor seconds per second of audio. */
    inline double realTimeFactor (double seconds, const CommonOptions& options) noexcept
    {
        return seconds / options.audioSeconds;
    }
}
