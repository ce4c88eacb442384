#pragma once

// A crash inside a hosted plug-in would otherwise leave only a signal number: the test hosts
// install this reporter, which says which stage the process was in when it died, and then lets
// the signal take its course (so the exit status stays that of the signal).
namespace q85test
{
    /** From now on SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL print "CRASHED: the plug-in or
        its host died with signal N during <stage>" on the standard output first. */
    void installCrashReporter() noexcept;

    /** What the process does now, for the report; copied (up to 255 bytes), never allocates. */
    void setCrashStage (const char* stage) noexcept;
}
