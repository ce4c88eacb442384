// Validation of the built plug-in as hosts drive it: loads the VST3 or LV2 bundle through JUCE's
// own hosting and runs a bounded set of stress trials against it, with checks on every render.
// One line per trial, then "N passed, M failed". Exit code 0 when every trial passed, 1 when one
// failed (a trial disabled without its entry in DisabledTrials.h counts as failed), 2 on a
// command-line error.

#include "AllocationWatch.h"
#include "DisabledTrials.h"
#include "ValidationTrial.h"
#include "tests/host/CommandLine.h"
#include "tests/host/PluginUnderTest.h"
#include "tests/host/Sandbox.h"
#include "tests/support/CrashReporter.h"

#include <chrono>
#include <iostream>

namespace
{
    constexpr std::uint32_t defaultSeed = 85;

    void printUsage()
    {
        std::cout << "usage: q85_validate --list\n"
                     "       q85_validate --format vst3|lv2 --plugin BUNDLE [--trial NAME[,NAME...]] [--seed N]\n"
                     "                    [--quick] [--verbose]\n";
    }

    /** Each trial draws from its own stream, so selecting trials never changes what one sees. */
    std::uint32_t trialSeed (std::uint32_t seed, const juce::String& name)
    {
        // An FNV-1a hash over the characters of the name, with the seed XORed into its start
        // value. The multiplication wraps at 32 bits, which unsigned arithmetic allows, and the
        // same seed and name give the same number on every run.
        std::uint32_t hash = 2166136261u ^ seed;
        for (auto c : name)
            hash = (hash ^ (std::uint32_t) c) * 16777619u;
        return hash;
    }
}

int main (int argc, char** argv)
{
    const q85host::CommandLine args (argc, argv);

    if (args.has ("--list"))
    {
        // Answered before any other argument is read, so listing needs neither a bundle nor JUCE's
        // start-up. A trial that runs on both formats is printed twice, once under each.
        for (const auto format : { q85host::Format::vst3, q85host::Format::lv2 })
            for (const auto& trial : q85validate::trialRegistry())
                if (trial.appliesTo (format))
                    std::cout << q85host::formatKey (format) << ' ' << trial.name
                              << (trial.disabled.isNotEmpty() ? " (disabled)" : "") << '\n';
        return 0;
    }

    const auto format = q85host::formatFromKey (args.valueOf ("--format"));
    const auto bundlePath = args.valueOf ("--plugin");
    const auto seedText = args.valueOf ("--seed");
    // The text is read as a 64-bit number and cut to 32 bits, so 4294967297 becomes 1. Text that
    // doesn't start with a number gives 0; the default applies only when there is no text.
    const auto seed = seedText.isNotEmpty() ? (std::uint32_t) seedText.getLargeIntValue() : defaultSeed;
    const bool quick = args.has ("--quick");
    const bool verbose = args.has ("--verbose");
    if (! format || ! juce::File::isAbsolutePath (bundlePath))
    {
        printUsage();
        return 2;
    }

    // Pointers into the registry's own vector, not copies: nothing may register or remove a trial
    // until the loop below has finished with them.
    std::vector<const q85validate::Trial*> trials;
    const auto selection = args.valueOf ("--trial");
    for (const auto& trial : q85validate::trialRegistry())
    {
        if (! trial.appliesTo (*format))
            continue;
        // No selection takes every trial of the format. Names must match whole and in the same
        // case, and the tokens aren't trimmed, so a space after a comma becomes part of the name.
        if (selection.isEmpty() || juce::StringArray::fromTokens (selection, ",", "").contains (trial.name))
            trials.push_back (&trial);
    }
    if (trials.empty())
    {
        std::cout << "no trial \"" << selection << "\" for " << q85host::formatKey (*format) << " (see --list)\n";
        return 2;
    }

    // Before anything loads the plug-in or JUCE's LV2 world reads the user's folders.
    q85host::Sandbox sandbox;
    if (! sandbox.isValid())
    {
        std::cout << "FAILED: could not create a temporary folder\n";
        return 1;
    }

    q85test::installCrashReporter();
    q85test::setCrashStage ("the plug-in scan");

    // Declared before the plug-in and after the sandbox. Destruction runs in reverse, so JUCE
    // outlives the plug-in, and the temporary folder outlives both.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    q85validate::AllocationWatch::warmUp();
    q85validate::AllocationWatch::findLoader();

    q85host::PluginUnderTest plugin (*format, juce::File (bundlePath));
    juce::String error;
    // A failed scan ends the run before any trial, yet still prints a tally, so whoever reads the
    // last line sees a failure as after a normal run.
    if (! plugin.scan (error))
    {
        std::cout << "FAILED: " << q85host::formatKey (*format) << " bundle " << bundlePath << ": " << error << '\n';
        std::cout << "0 passed, 1 failed" << std::endl;
        return 1;
    }

    // Shows the seed after conversion; passing this number to --seed repeats the random streams of
    // the run.
    std::cout << "validating " << plugin.getDescription().name << " " << plugin.getDescription().version << " ("
              << q85host::formatKey (*format) << ", seed " << seed << (quick ? ", quick" : "")
              << (q85validate::AllocationWatch::watchesMalloc() ? "" : ", allocations seen through operator new only") << ")"
              << std::endl;

    // A trial disabled on record counts neither as passed nor as failed. Of ten trials with two
    // such and one failing, the end reads "7 passed, 1 failed" and the exit code is 1.
    int passed = 0, failed = 0, disabled = 0;
    const auto started = std::chrono::steady_clock::now();
    for (const auto* trial : trials)
    {
        const auto label = juce::String (q85host::formatKey (*format)) + "/" + trial->name;
        if (trial->disabled.isNotEmpty())
        {
            if (q85validate::isDisabledOnRecord (trial->name, trial->disabled))
            {
                ++disabled;
                std::cout << "DISABLED " << label << ": " << trial->disabled << std::endl;
            }
            else
            {
                ++failed;
                std::cout << "FAIL " << label << " - disabled without this reason in DisabledTrials.h: "
                          << trial->disabled << std::endl;
            }
            continue;
        }

        q85test::setCrashStage (label.toRawUTF8());
        // A fresh context for each trial starts its failure count, notes and random stream anew,
        // while the scanned plug-in is shared by all of them.
        q85validate::TrialContext context (plugin, trialSeed (seed, trial->name), quick);
        const auto trialStart = std::chrono::steady_clock::now();
        q85test::runTrial (*trial, context);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - trialStart).count();

        // The verdict rests only on the failures recorded in the context. This number can exceed
        // the details printed below: 40 differences are counted as 40 but give 13 entries, the
        // last saying that more were left out.
        const auto failures = context.getNumFailures();
        if (failures == 0)
        {
            ++passed;
            std::cout << "PASS " << label << " - " << trial->summary << " (" << ms << " ms)" << std::endl;
        }
        else
        {
            ++failed;
            std::cout << "FAIL " << label << " - " << trial->summary << " (" << failures << " difference(s), " << ms << " ms)" << std::endl;
            // Indents the later lines of a multi-line detail like its first. Trimming comes after
            // the replacement, since a detail ending in a line break would otherwise leave a line
            // of bare padding.
            for (const auto& detail : context.getDetails())
                std::cout << "    " << detail.replace ("\n", "\n    ").trimEnd() << '\n';
        }
        if (verbose)
            for (const auto& line : context.getNotes())
                std::cout << "    note: " << line << '\n';
    }
    q85test::setCrashStage ("shutdown");

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::cout << "validation of " << q85host::formatKey (*format) << " took " << juce::String (seconds, 1) << " s";
    if (disabled > 0)
        std::cout << ", " << disabled << " trial(s) disabled";
    std::cout << '\n' << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
