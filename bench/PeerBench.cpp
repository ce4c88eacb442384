// The built plug-in beside its Linux peers, each hosted through JUCE's plug-in hosting the way
// tests/host loads it, on the same stereo programme at 48 kHz in blocks of 512: the full-scale
// mix driven +18 dB into the plug-in (the peers' input gain raised by the same 18 dB), and
// the mix at -20 dBFS without drive or gain. The peers are Debian's lsp-plugins-lv2 (LSP
// Limiter Stereo, oversampling "Full x8(3L)") and x42-plugins (x42-dpl stereo, "True Peak"
// on); one that is not installed is reported and left out. The LV2 bundle declares stereo
// only, so the 9.1.6 figures come from the built VST3 bundle. All cases run in turn in each
// round, so that changing load on a shared machine falls on all of them; the best of the
// rounds counts (nine unless --repeat says otherwise: on a machine whose other load comes and
// goes for tens of seconds, enough for every case to meet a quiet spell). Prints each
// real-time factor and the ratios the speed goals are set in.
// --lv2 BUNDLE and --vst3 BUNDLE load other bundles than the build tree's.

#include "BenchSupport.h"

#include "tests/host/PluginUnderTest.h"
#include "tests/host/Sandbox.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
    using q85bench::blockSize;
    using q85bench::rate;

    constexpr const char* lspUri = "http://lsp-plug.in/plugins/lv2/limiter_stereo";
    constexpr const char* x42Uri = "http://gareus.org/oss/lv2/dpl#stereo";

    /** A parameter, found by its name, set through its own text conversion. */
    struct Setting
    {
        juce::String name, text;
    };

    /** Where an instance comes from: the built bundle of one format, or an installed LV2 URI. */
    struct Source
    {
        q85host::PluginUnderTest* built = nullptr;
        juce::AudioPluginFormatManager* installed = nullptr;
        juce::String uri, package;
    };

    /** One row of the table: a plug-in, its layout and what is set for each level. */
    struct Row
    {
        std::string label;
        Source source;
        juce::AudioChannelSet layout;
        std::vector<Setting> always, heavy, quiet;
    };

    std::unique_ptr<juce::AudioPluginInstance> createInstance (const Source& source, juce::String& error)
    {
        if (source.built != nullptr)
            return source.built->createInstance (rate, blockSize, error);

        auto* format = source.installed->getFormat (0);
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, source.uri);
        if (found.isEmpty())
        {
            error = "not installed (Debian package " + source.package + ")";
            return nullptr;
        }
        return source.installed->createPluginInstance (*found.getFirst(), rate, blockSize, error);
    }

    /** Applies the settings; the applied values as the plug-in shows them, or why one failed. */
    bool apply (juce::AudioPluginInstance& instance, const std::vector<Setting>& settings, juce::String& shown)
    {
        for (const auto& setting : settings)
        {
            juce::AudioProcessorParameter* parameter = nullptr;
            for (auto* candidate : instance.getParameters())
                if (candidate->getName (256) == setting.name && candidate != instance.getBypassParameter())
                    parameter = candidate;
            if (parameter == nullptr)
            {
                shown = "no parameter \"" + setting.name + "\"";
                return false;
            }
            parameter->setValueNotifyingHost (parameter->getValueForText (setting.text));
            shown << (shown.isEmpty() ? "" : ", ") << setting.name << " = " << parameter->getText (parameter->getValue(), 64);
        }
        return true;
    }

    /** One timed run of a row at one level: a fresh instance, set up and warmed up on the start
        of the programme (which also carries every setting in), then the whole programme. Empty,
        with the reason in note, when it cannot run; else note says what was set. */
    std::optional<double> runRow (const Row& row, bool heavy, const juce::AudioBuffer<double>& mix, juce::String& note)
    {
        juce::String error;
        auto instance = createInstance (row.source, error);
        if (instance == nullptr)
        {
            note = error;
            return {};
        }
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (row.layout);
        buses.outputBuses.add (row.layout);
        // LV2 plug-ins without port groups show discrete channels: the count is what matters.
        const bool sameCount = instance->getTotalNumInputChannels() == row.layout.size()
                            && instance->getTotalNumOutputChannels() == row.layout.size();
        if (! sameCount && ! instance->setBusesLayout (buses))
        {
            note = "refuses the layout " + row.layout.getDescription();
            return {};
        }

        instance->setRateAndBufferSizeDetails (rate, blockSize);
        instance->prepareToPlay (rate, blockSize);

        // After prepareToPlay: JUCE's LV2 hosting makes a new plug-in instance there and
        // restores into it the port values from before, so earlier settings would be lost.
        auto settings = row.always;
        for (const auto& s : heavy ? row.heavy : row.quiet)
            settings.push_back (s);
        note.clear();
        if (! apply (*instance, settings, note))
            return {};

        const int channels = row.layout.size();
        const double level = heavy ? 1.0 : 0.1;
        auto audio = q85bench::scaledCopy<float> (mix, channels, level);
        juce::AudioBuffer<float> warmUp (channels, (int) (0.5 * rate));
        for (int ch = 0; ch < channels; ++ch)
            warmUp.copyFrom (ch, 0, audio, ch, 0, warmUp.getNumSamples());
        q85bench::renderInBlocks (*instance, warmUp, blockSize);

        const double seconds = q85bench::renderInBlocks (*instance, audio, blockSize);
        instance->releaseResources();
        const float peak = audio.getMagnitude (0, audio.getNumSamples());
        note << "; output peak " << juce::String (juce::Decibels::gainToDecibels (peak), 1) << " dBFS";
        return seconds;
    }

    std::vector<Row> makeRows (q85host::PluginUnderTest* lv2, q85host::PluginUnderTest* vst3,
                               juce::AudioPluginFormatManager& installed)
    {
        using Set = juce::AudioChannelSet;
        const char* flavourNames[] { "VINTAGE", "MODERN", "SHARP" };
        const std::vector<Setting> driven { { "Drive", "18" } }, undriven { { "Drive", "0" } };
        const auto flavourSetting = [] (int flavour) { return std::vector<Setting> { { "Flavor", juce::String (flavour) } }; };
        const Source builtLv2 { lv2, nullptr, {}, {} }, builtVst3 { vst3, nullptr, {}, {} };
        const juce::String plus18 (juce::Decibels::decibelsToGain (18.0));

        std::vector<Row> rows;
        for (int flavour = 0; flavour < 3; ++flavour)
            rows.push_back ({ std::string ("Q85 Tarv ") + flavourNames[flavour] + " (LV2, stereo)", builtLv2, Set::stereo(),
                              flavourSetting (flavour), driven, undriven });
        rows.push_back ({ "LSP Limiter Stereo, Full x8(3L) (LV2)", { nullptr, &installed, lspUri, "lsp-plugins-lv2" },
                          Set::stereo(), { { "Oversampling", "Full x8(3L)" } }, { { "Input gain", plus18 } },
                          { { "Input gain", "1" } } });
        rows.push_back ({ "x42-dpl Stereo, True Peak (LV2)", { nullptr, &installed, x42Uri, "x42-plugins" },
                          Set::stereo(), { { "True Peak", "1" } }, { { "Input Gain", "18" } }, { { "Input Gain", "0" } } });
        rows.push_back ({ "Q85 Tarv MODERN (VST3, stereo)", builtVst3, Set::stereo(), flavourSetting (1), driven, undriven });
        for (int flavour = 0; flavour < 3; ++flavour)
            rows.push_back ({ std::string ("Q85 Tarv ") + flavourNames[flavour] + " (VST3, 9.1.6)", builtVst3,
                              Set::create9point1point6(), flavourSetting (flavour), driven, undriven });
        return rows;
    }

    struct Best
    {
        std::optional<double> heavy, quiet;
        juce::String note;
    };

    void keepBest (std::optional<double>& best, std::optional<double> t)
    {
        if (t && (! best || *t < *best))
            best = t;
    }

    /** The largest best figure among the rows whose label holds all the given words. */
    std::optional<double> worst (const std::vector<Row>& rows, const std::vector<Best>& best, bool heavy,
                                 std::initializer_list<const char*> words)
    {
        std::optional<double> result;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            bool matches = true;
            for (const char* w : words)
                matches = matches && rows[i].label.find (w) != std::string::npos;
            const auto& t = heavy ? best[i].heavy : best[i].quiet;
            if (matches && t && (! result || *t > *result))
                result = t;
        }
        return result;
    }

    void printRatio (const char* what, std::optional<double> ours, std::optional<double> peer, double goal)
    {
        if (! ours || ! peer)
        {
            std::printf ("  %-58s   n/a (not measured)\n", what);
            return;
        }
        const double ratio = *ours / *peer;
        if (goal > 0.0)
            std::printf ("  %-58s %6.2f  (goal <= %.1f: %s)\n", what, ratio, goal, ratio <= goal ? "met" : "not met");
        else
            std::printf ("  %-58s %6.2f\n", what, ratio);
    }
}

int main (int argc, char** argv)
{
    const auto options = q85bench::CommonOptions::parse (argc, argv, 9);
    juce::String lv2Path = Q85_BENCH_LV2_BUNDLE, vst3Path = Q85_BENCH_VST3_BUNDLE;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::string (argv[i]) == "--lv2")
            lv2Path = juce::String::fromUTF8 (argv[i + 1]);
        if (std::string (argv[i]) == "--vst3")
            vst3Path = juce::String::fromUTF8 (argv[i + 1]);
    }

    // Before anything is loaded: the plug-ins' files and JUCE's LV2 folders stay out of the
    // user's home.
    q85host::Sandbox sandbox;
    if (! sandbox.isValid())
    {
        std::printf ("could not create a temporary folder\n");
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    q85host::PluginUnderTest lv2 (q85host::Format::lv2, juce::File (lv2Path));
    q85host::PluginUnderTest vst3 (q85host::Format::vst3, juce::File (vst3Path));
    juce::String error;
    if (! lv2.scan (error))
        std::printf ("the built LV2 bundle cannot be loaded: %s\n", error.toRawUTF8());
    if (! vst3.scan (error))
        std::printf ("the built VST3 bundle cannot be loaded: %s\n", error.toRawUTF8());

    juce::AudioPluginFormatManager installed;
    installed.addFormat (new juce::LV2PluginFormat());

    const auto rows = makeRows (&lv2, &vst3, installed);
    int channels = 0;
    for (const auto& row : rows)
        if (options.wants (row.label))
            channels = std::max (channels, row.layout.size());
    const auto mix = q85bench::makeMix (channels, (int) (options.audioSeconds * rate));

    std::printf ("Peers, %.1f s at 48 kHz, blocks of %d, hosted through JUCE, best of %d rounds\n",
                 options.audioSeconds, blockSize, options.repeats);
    std::printf ("%s\n", q85bench::machineLine().c_str());
    std::printf ("real-time factor = processor time / audio duration (1.0 = one full core)\n\n");

    std::vector<Best> best (rows.size());
    for (int round = 0; round < options.repeats; ++round)
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (! options.wants (rows[i].label) || (round > 0 && ! best[i].heavy && ! best[i].quiet))
                continue;
            keepBest (best[i].heavy, runRow (rows[i], true, mix, best[i].note));
            juce::String quietNote;
            keepBest (best[i].quiet, runRow (rows[i], false, mix, quietNote));
        }

    std::printf ("%-42s %10s %10s   %s\n", "plug-in (host, layout)", "+18 dB", "-20 dBFS", "settings at +18 dB");
    const auto rtf = [&options] (std::optional<double> t)
    {
        return t ? juce::String (q85bench::realTimeFactor (*t, options), 4) : juce::String ("-");
    };
    for (size_t i = 0; i < rows.size(); ++i)
        if (options.wants (rows[i].label))
            std::printf ("%-42s %10s %10s   %s\n", rows[i].label.c_str(), rtf (best[i].heavy).toRawUTF8(),
                         rtf (best[i].quiet).toRawUTF8(), best[i].note.toRawUTF8());

    const auto lsp = worst (rows, best, true, { "LSP" });
    const auto x42 = worst (rows, best, true, { "x42" });
    std::printf ("\nratios (the slowest flavour; LSP and x42 at +18 dB):\n");
    printRatio ("stereo +18 dB (LV2) / LSP", worst (rows, best, true, { "Q85", "LV2" }), lsp, 0.7);
    printRatio ("9.1.6 +18 dB (VST3) / LSP", worst (rows, best, true, { "Q85", "9.1.6" }), lsp, 2.0);
    printRatio ("9.1.6 -20 dBFS (VST3) / LSP", worst (rows, best, false, { "Q85", "9.1.6" }), lsp, 1.0);
    printRatio ("stereo +18 dB (LV2) / x42-dpl", worst (rows, best, true, { "Q85", "LV2" }), x42, 0.0);
    printRatio ("stereo +18 dB: VST3 / LV2 (MODERN, the two hostings)", worst (rows, best, true, { "MODERN", "VST3, stereo" }),
                worst (rows, best, true, { "MODERN", "LV2" }), 0.0);
    std::printf ("\n%s\n", q85bench::machineLine().c_str());
    return 0;
}
