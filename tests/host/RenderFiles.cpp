/*
 * Makes the signal that the render trials feed to the plug-in, and moves whole buffers to and from
 * WAV files. The signal depends on nothing but its arguments, so equal calls give equal samples.
 */
#include "RenderFiles.h"

namespace q85host
{
    juce::AudioBuffer<float> makeTestSignal (int numChannels, double sampleRate, int numSamples)
    {
        juce::AudioBuffer<float> signal (numChannels, numSamples);
        const auto gapStart = numSamples / 2;
        // The gap lasts 50 ms. For 48123 samples at 48000 Hz it starts at 24061 and ends before
        // 26461, which is 2400 samples.
        const auto gapEnd = gapStart + (int) (sampleRate * 0.05);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Gives 237 Hz, 457 Hz, 677 Hz and so on, up to 1337 Hz for the sixth channel.
            const auto frequency = 220.0 * (channel + 1) + 17.0;
            const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
            for (int i = 0; i < numSamples; ++i)
                signal.setSample (channel, i, i >= gapStart && i < gapEnd ? 0.0f : (float) (0.5 * std::sin (step * i)));
        }
        return signal;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   const juce::AudioChannelSet& layout, juce::String& error)
    {
        // JUCE opens an existing file for appending, so without this the new WAV would land behind
        // the old contents.
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> output (stream.release());
        // The stream keeps its owner here until a writer exists. If none can be made, the early
        // return still closes the stream; releasing it before the null check would leak it.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (output.get(), sampleRate, layout, 32, {}, 0));
        if (writer == nullptr)
        {
            error = "no WAV writer for " + juce::String (audio.getNumChannels()) + " channels at " + juce::String (sampleRate) + " Hz";
            return false;
        }
        output.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = "writing " + file.getFullPathName() + " failed";
            return false;
        }
        return true;
    }

    std::optional<WavContents> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The reader owns the stream on success, and the true argument has it deleted on failure,
        // so the released pointer has an owner either way.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return std::nullopt;

        WavContents contents;
        contents.sampleRate = reader->sampleRate;
        contents.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        if (! reader->read (&contents.audio, 0, (int) reader->lengthInSamples, 0, true, true))
            return std::nullopt;
        return contents;
    }
}
