// A plug-in host for tests: loads the built VST3 or LV2 bundle through JUCE's own hosting and
// runs named trials against it. Exit code 0 when every trial passed, 1 when one failed, 2 on a
// command-line error.

#include "CommandLine.h"
#include "HostTrial.h"
#include "PluginUnderTest.h"
#include "Sandbox.h"
#include "tests/support/CrashReporter.h"

#include <iostream>

namespace
{
    // Goes to standard output when the arguments are incomplete or malformed; main() then returns
    // 2.
    void printUsage()
    {
        std::cout << "usage: q85_plugin_host --list\n"
                     "       q85_plugin_host --format vst3|lv2 --plugin BUNDLE (--trial NAME[,NAME...]|all | --describe)\n"
                     "                       [--output-dir FOLDER] [--keep-sandbox]\n";
    }

    // Prints one line for each format a trial applies to, so a trial that names both formats shows
    // up twice, as "vst3 lifecycle" and "lv2 lifecycle". No plug-in is loaded for this.
    void listTrials()
    {
        for (const auto format : { q85host::Format::vst3, q85host::Format::lv2 })
            for (const auto& trial : q85host::trialRegistry())
                if (trial.appliesTo (format))
                    std::cout << q85host::formatKey (format) << ' ' << trial.name << '\n';
    }

    // Prints what the scan found first, then loads an instance for the parameters, so the scan's
    // facts are out even when no instance can be made.
    void describe (q85host::PluginUnderTest& plugin)
    {
        const auto& d = plugin.getDescription();
        std::cout << "name: " << d.name << "\nmanufacturer: " << d.manufacturerName << "\nversion: " << d.version
                  << "\ncategory: " << d.category << "\nidentifier: " << d.fileOrIdentifier
                  << "\nchannels: " << d.numInputChannels << " in, " << d.numOutputChannels << " out\n";

        // The scan's description holds no parameters, so an instance is needed to list them.
        juce::String error;
        auto instance = plugin.createInstance (48000.0, 512, error);
        if (instance == nullptr)
        {
            std::cout << "no instance: " << error << '\n';
            return;
        }
        for (auto* parameter : instance->getParameters())
        {
            std::cout << "parameter " << parameter->getParameterIndex() << ": \"" << parameter->getName (128) << "\"";
            // The ID belongs to JUCE's hosted parameter class; a parameter of another class gives
            // null here and is printed without one.
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                std::cout << " id " << hosted->getParameterID();
            // The default is the normalised value in 0..1, and the text is what the parameter
            // makes of that same value.
            std::cout << " default " << parameter->getDefaultValue() << " text \""
                      << parameter->getText (parameter->getDefaultValue(), 128) << "\" steps " << parameter->getNumSteps()
                      << (parameter == instance->getBypassParameter() ? " (host bypass)" : "") << '\n';
        }
    }
}

int main (int argc, char** argv)
{
    const q85host::CommandLine args (argc, argv);

    if (args.has ("--list"))
    {
        listTrials();
        return 0;
    }

    const auto format = q85host::formatFromKey (args.valueOf ("--format"));
    const auto bundlePath = args.valueOf ("--plugin");
    const auto trialNames = args.valueOf ("--trial");
    const bool describeOnly = args.has ("--describe");
    // juce::File expects an absolute path, so a relative or empty one is refused here, before a
    // File is made from it. A run needs trial names or --describe; with --describe alone, the list
    // of trials below stays empty.
    if (! format || ! juce::File::isAbsolutePath (bundlePath) || (trialNames.isEmpty() && ! describeOnly))
    {
        printUsage();
        return 2;
    }

    // Pointers into the registry, which the static registrations have filled before main() starts,
    // so its elements stay where they are during the run.
    std::vector<const q85host::Trial*> trials;
    if (trialNames == "all")
    {
        for (const auto& trial : q85host::trialRegistry())
            if (trial.appliesTo (*format))
                trials.push_back (&trial);
    }
    else
    {
        // "identity, latency" gives two trials, run in the order typed; the trim drops the blank
        // after the comma. Unlike "all", which skips trials of the other format, naming one that
        // does not apply ends the program with 2.
        for (const auto& name : juce::StringArray::fromTokens (trialNames, ",", ""))
        {
            const auto* trial = q85host::findTrial (name.trim());
            if (trial == nullptr || ! trial->appliesTo (*format))
            {
                std::cout << "no trial \"" << name << "\" for " << q85host::formatKey (*format) << " (see --list)\n";
                return 2;
            }
            trials.push_back (trial);
        }
    }

    // Before anything loads the plug-in or JUCE's LV2 world reads the user's folders.
    q85host::Sandbox sandbox;
    if (! sandbox.isValid())
    {
        std::cout << "FAILED: could not create a temporary folder\n";
        return 1;
    }
    if (args.has ("--keep-sandbox"))
    {
        sandbox.keep();
        std::cout << "sandbox: " << sandbox.getBase().getFullPathName() << '\n';
    }

    const auto outputPath = args.valueOf ("--output-dir");
    // A missing or relative --output-dir falls back to a folder inside the sandbox.
    const auto outputFolder = juce::File::isAbsolutePath (outputPath) ? juce::File (outputPath)
                                                                      : sandbox.getBase().getChildFile ("output");

    // In place before the scan, which is the first step that deals with the bundle. The stage text
    // is replaced by each trial's label later and by "shutdown" at the end.
    q85test::installCrashReporter();
    q85test::setCrashStage ("the plug-in scan");

    // JUCE's message manager has to exist before plug-ins and editors are used. Declared after the
    // sandbox and before the plug-in, it is destroyed between them: the plug-in goes first, then
    // JUCE, then the sandbox.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    q85host::PluginUnderTest plugin (*format, juce::File (bundlePath));
    juce::String error;
    if (! plugin.scan (error))
    {
        std::cout << "FAILED: " << q85host::formatKey (*format) << " bundle " << bundlePath << ": " << error << '\n';
        return 1;
    }

    if (describeOnly)
    {
        describe (plugin);
        return 0;
    }

    // Left until after --describe, which writes no files.
    if (! outputFolder.createDirectory())
    {
        std::cout << "FAILED: cannot create the output folder " << outputFolder.getFullPathName() << '\n';
        return 1;
    }

    int failedTrials = 0;
    for (const auto* trial : trials)
    {
        const auto label = juce::String (q85host::formatKey (*format)) + "/" + trial->name;
        // std::endl flushes, so the name of the running trial is already out if the process dies
        // inside it.
        std::cout << "[ RUN    ] " << label << " - " << trial->summary << std::endl;
        q85test::setCrashStage (label.toRawUTF8());
        // A new context for each trial starts its failure count at zero; a failed trial does not
        // keep the next ones from running.
        q85host::TrialContext context (plugin, sandbox, outputFolder);
        q85test::runTrial (*trial, context);

        if (context.getNumFailures() == 0)
        {
            std::cout << "[ PASSED ] " << label << std::endl;
        }
        else
        {
            ++failedTrials;
            std::cout << "[ FAILED ] " << label << " (" << context.getNumFailures() << " difference(s))" << std::endl;
        }
    }

    // Set before the return, because the plug-in, JUCE and the sandbox are torn down only after
    // it.
    q85test::setCrashStage ("shutdown");
    return failedTrials == 0 ? 0 : 1;
}
