/*
 * Gives the benchmarks a repeatable test signal, a CPU clock, a description of the machine and
 * their shared options. The options set the length callers ask of the mix and how often they time
 * it. Nothing here keeps state between calls, so the functions can be called in any order.
 */
#include "BenchSupport.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

namespace q85bench
{
    juce::AudioBuffer<double> makeMix (int channels, int samples)
    {
        juce::AudioBuffer<double> mix (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
        {
            // The seed depends on the channel alone, so adding channels leaves the noise of the
            // earlier ones unchanged.
            juce::Random random (1000 + ch);
            double lp = 0.0, peak = 0.0;
            auto* x = mix.getWritePointer (ch);
            for (int k = 0; k < samples; ++k)
            {
                // One-pole low-pass: each step moves lp 8% of the way towards fresh white noise in
                // [-1, 1).
                lp += 0.08 * ((2.0 * random.nextDouble() - 1.0) - lp);
                const double t = k / rate;
                // Time since the channel's last burst, staggered by 31 ms per channel: channel 2
                // starts 0.062 s into one.
                const double burstTime = std::fmod (t + 0.031 * ch, 0.5);
                const double burst = std::exp (-burstTime * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi * (55.0 + 30.0 * std::exp (-burstTime * 40.0)) * burstTime);
                x[k] = 1.6 * lp + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 17.0 * ch) * t) + 0.7 * burst;
                peak = std::max (peak, std::abs (x[k]));
            }
            // The peak covers the whole requested length, so a longer mix may scale the same
            // samples differently.
            juce::FloatVectorOperations::multiply (x, 1.0 / peak, samples);
        }
        return mix;
    }

    double processorSeconds() noexcept
    {
        timespec now {};
        ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    std::string machineLine()
    {
        std::string model = "unknown";
        std::ifstream cpuinfo ("/proc/cpuinfo");
        for (std::string line; std::getline (cpuinfo, line);)
            if (line.rfind ("model name", 0) == 0 && line.find (':') != std::string::npos)
            {
                // Skips the colon and the blank after it.
                model = line.substr (line.find (':') + 2);
                break;
            }
        std::string load;
        std::ifstream loadavg ("/proc/loadavg");
        std::string one, five, fifteen;
        if (loadavg >> one >> five >> fifteen)
            load = one + " " + five + " " + fifteen;
        return "CPU: " + model + ", " + std::to_string (std::thread::hardware_concurrency()) + " cores; load average "
               + (load.empty() ? std::string ("unknown") : load);
    }

    CommonOptions CommonOptions::parse (int argc, char** argv, int defaultRepeats)
    {
        CommonOptions options;
        options.repeats = defaultRepeats;
        // Stops before the last argument so that argv[i + 1] exists; an option at the very end is
        // ignored.
        for (int i = 1; i + 1 < argc; ++i)
        {
            const std::string option = argv[i];
            // Unreadable numbers convert to 0 and are raised to the minimum: "--repeat x" gives 1.
            if (option == "--seconds")
                options.audioSeconds = std::max (0.1, std::atof (argv[i + 1]));
            else if (option == "--repeat")
                options.repeats = std::max (1, std::atoi (argv[i + 1]));
            else if (option == "--only")
                options.only = argv[i + 1];
        }
        return options;
    }
}
