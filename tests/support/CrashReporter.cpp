/*
 * Keeps the current stage in a static buffer, so that the signal handler can print it without
 * allocating or touching stdio.
 */
#include "CrashReporter.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace
{
    char runningStage[256] = {};

    void writeText (const char* text) noexcept
    {
        const auto ignored = ::write (STDOUT_FILENO, text, std::strlen (text));
        (void) ignored;
    }

    // Only async-signal-safe calls from here on.
    extern "C" void reportCrash (int signalNumber)
    {
        const char digits[3] = { (char) ('0' + signalNumber / 10 % 10), (char) ('0' + signalNumber % 10), 0 };
        writeText ("\nCRASHED: the plug-in or its host died with signal ");
        writeText (digits);
        writeText (" during ");
        writeText (runningStage);
        writeText ("\n");
        // The default action must be back before the raise, or the signal would enter this handler
        // again instead of ending the process.
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
}

namespace q85test
{
    void installCrashReporter() noexcept
    {
        for (const int signalNumber : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
            std::signal (signalNumber, reportCrash);
    }

    void setCrashStage (const char* stage) noexcept
    {
        std::strncpy (runningStage, stage, sizeof (runningStage) - 1);
        // strncpy writes no terminator when the stage has 255 bytes or more.
        runningStage[sizeof (runningStage) - 1] = 0;
    }
}
