// Offline renders of a test signal through the plug-in. Each leaves its input and output as WAV
// files in the output folder, named <format>-<trial>-input.wav and -output.wav, for comparisons
// of the signal itself; here only the shape of the result is checked.

#include "PluginUnderTest.h"
#include "RenderFiles.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    constexpr double renderRate = 48000.0;
    constexpr int renderBlockSize = 512;
    // 48123 samples make 93 full blocks of 512 and a last one of 507.
    constexpr int renderLength = 48000 + 123; // not a whole number of blocks: the last one is short

    // Does the work for the three trials below. The input stays untouched while a copy is
    // processed in place, then both are written and the output is read back from disk. A failed
    // check that later steps depend on ends the render; the result of the other checks does not
    // stop it, so one run can report several differences.
    void render (TrialContext& context, const juce::String& trialName, const juce::AudioChannelSet& layout, bool doublePrecision)
    {
        auto instance = createInstanceWithLayout (context, layout, renderRate, renderBlockSize);
        if (instance == nullptr)
            return;

        if (doublePrecision)
        {
            // Support is asked first because JUCE allows this precision only on a processor that
            // offers it. The choice has to come before prepare, since the instance sets itself up
            // for the precision in force at that time.
            if (! context.check (instance->supportsDoublePrecisionProcessing(), "the plug-in does not offer double precision"))
                return;
            instance->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        }

        prepare (*instance, renderRate, renderBlockSize);
        const auto channels = layout.size();
        // JUCE processes in place, so one buffer must hold the larger of the two totals. These
        // count all enabled buses: 5.1 should give 6, and an extra bus left enabled would raise
        // the number and fail the check.
        context.checkEqual ("channels the instance processes", channels,
                            juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()));

        const auto input = makeTestSignal (channels, renderRate, renderLength);
        juce::AudioBuffer<float> output;
        if (doublePrecision)
        {
            // The signal is widened to double for processing and narrowed again for the float WAV
            // file. Finite values are counted before narrowing, so the check sees the samples as
            // the plug-in produced them.
            juce::AudioBuffer<double> audio;
            audio.makeCopyOf (input);
            processInBlocks (*instance, audio, renderBlockSize);
            context.checkEqual ("non-finite output samples (double)", 0, countNonFinite (audio));
            output.makeCopyOf (audio);
        }
        else
        {
            output.makeCopyOf (input);
            processInBlocks (*instance, output, renderBlockSize);
            context.checkEqual ("non-finite output samples", 0, countNonFinite (output));
        }
        instance->releaseResources();

        const auto stem = juce::String (formatKey (context.getFormat())) + "-" + trialName;
        const auto inputFile = context.outputFolder.getChildFile (stem + "-input.wav");
        const auto outputFile = context.outputFolder.getChildFile (stem + "-output.wav");
        juce::String error;
        // If the input file fails, the output file is not attempted.
        if (! context.check (writeWav (inputFile, input, renderRate, layout, error), error)
            || ! context.check (writeWav (outputFile, output, renderRate, layout, error), error))
            return;

        const auto written = readWav (outputFile);
        if (! context.check (written.has_value(), "cannot read back " + outputFile.getFullPathName()))
            return;
        // These checks use the file rather than the buffer in memory, so a wrong header or a
        // truncated write shows up too.
        context.checkEqual ("rendered length in samples", renderLength, written->audio.getNumSamples());
        context.checkEqual ("rendered channels", channels, written->audio.getNumChannels());
        // No tolerance is needed: a WAV header stores the rate as an integer, and 48000 survives
        // that unchanged.
        context.checkNear ("rendered sample rate", renderRate, written->sampleRate, 0.0);
        context.checkEqual ("non-finite samples in the written file", 0, countNonFinite (written->audio));
        context.note ("wrote " + outputFile.getFullPathName());
    }

    // The name appears twice, once for the registration and once for the file names. Keep the two
    // equal, and different from those of the other trials, or one render overwrites another's
    // files.
    const TrialRegistration stereoRenderTrial ({ "render-stereo", "a stereo render: finite output of the input's length, as WAV",
                                                 { Format::vst3, Format::lv2 },
                                                 [] (TrialContext& c) { render (c, "render-stereo", juce::AudioChannelSet::stereo(), false); } });
    const TrialRegistration surroundRenderTrial ({ "render-5.1", "a 5.1 render: finite output of the input's length, as WAV",
                                                   { Format::vst3 },
                                                   [] (TrialContext& c) { render (c, "render-5.1", juce::AudioChannelSet::create5point1(), false); } });
    // Uses the same layout, rate and length as the stereo trial, so the two sets of files can be
    // compared directly.
    const TrialRegistration doubleRenderTrial ({ "render-double", "a stereo render in double precision",
                                                 { Format::vst3 },
                                                 [] (TrialContext& c) { render (c, "render-double", juce::AudioChannelSet::stereo(), true); } });
}
}
