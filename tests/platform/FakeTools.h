#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace juce
{
    // Argument vectors in test failures, one quoted argument after another.
    inline void PrintTo (const StringArray& arguments, std::ostream* out)
    {
        *out << "{ \"" << arguments.joinIntoString ("\", \"") << "\" }";
    }
}

// Stand-ins for the desktop's helper programs (dbus-send, xdg-open, gio): small scripts in a
// folder that is the whole PATH while the fixture lives, so the real programs are never
// reached. Each logs its process id and its argument vector (NUL-separated, so a newline in
// an argument stays one argument) and exits with the status it was given.
namespace q85test
{
    struct ToolCall
    {
        int pid = 0;
        juce::String tool;
        juce::StringArray arguments;
    };

    class FakeTools
    {
    public:
        FakeTools();
        ~FakeTools();

        FakeTools (const FakeTools&) = delete;
        FakeTools& operator= (const FakeTools&) = delete;

        /** Puts a tool on PATH that logs its call, runs the extra shell lines, then exits. */
        void install (const juce::String& tool, int exitStatus, const juce::String& extraLines = {});

        /** Every call so far, in the order the tools ran. */
        std::vector<ToolCall> calls() const;

        /** The tools' names in the order they ran. */
        juce::StringArray toolsCalled() const;

        /** The working folder of this process (and so of every child) while the fixture lives:
            a shell that ran "$(touch x)" would leave a file here. */
        const juce::File& workingFolder() const noexcept { return cwd; }

        const juce::File& folder() const noexcept { return bin; }

    private:
        juce::File bin, cwd, log, previousCwd;
        std::optional<std::string> previousPath;
    };

    /** The NUL-terminated fields of a file, each read as UTF-8. */
    juce::StringArray readNulSeparated (const juce::File& file);

    /** Message thread: dispatches messages until done() holds or timeoutMs of real time passed
        (children are real processes, so this waits for them rather than for a clock). */
    bool pumpUntil (const std::function<bool()>& done, juce::uint32 timeoutMs = 20000);

    /** Message thread: pumps until the reaper has collected every child it started. */
    bool pumpUntilReaped();

    /** True when no process has this id any more: it was collected, not left a zombie. */
    bool processIsGone (int pid);
}
