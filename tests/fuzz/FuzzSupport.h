#pragma once

// What the fuzz targets share: the stop on a broken promise, and a temporary root for every
// folder the plug-in uses, so that a run never touches a real user's files.

#include "platform/Folders.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace q85fuzz
{
    /** Reports what the target found broken and stops the run, so the fuzzer keeps the input. */
    [[noreturn]] inline void stop (const char* target, const char* what)
    {
        std::fprintf (stderr, "%s fuzz: %s\n", target, what);
        std::abort();
    }

    /** Points every folder the plug-in uses below a new temporary folder, and names it. */
    inline std::string useTemporaryRoot (const char* target)
    {
        const char* tmp = std::getenv ("TMPDIR");
        std::string root = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/q85-fuzz-XXXXXX";
        if (::mkdtemp (root.data()) == nullptr)
            stop (target, "no temporary root");
        ::setenv (platform::rootVariableName(), root.c_str(), 1);
        return root;
    }
}
