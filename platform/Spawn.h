#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Starting helper programs (the file manager, a PDF viewer, the web browser) the safe way:
// an argument vector and never a shell, so no name can turn into a command; nothing of this
// process leaks into the child; and every child is collected when it ends, by a reaper that
// lives as long as the process's message thread, longer than any editor.
namespace platform
{
    /** How long after its start a child's end is still reported: a helper that fails does so
        within this time; one still running by then has done its job (a viewer is open). */
    inline constexpr juce::uint32 exitReportWindowMs = 5000;

    /** Told on the message thread how a started program ended: true for exit status 0. */
    using ExitHandler = std::function<void (bool succeeded)>;

    /** Message thread. Starts arguments[0], looked up on PATH, with these arguments: no shell,
        stdin, stdout and stderr on /dev/null, no other descriptor of this process inherited,
        signal dispositions reset, in a session of its own. Returns false, with nothing
        started, when the program cannot be found or run. onExit (optional) is called once
        when the child ends within exitReportWindowMs of its start, else dropped; either way
        the child is collected and never lingers as a zombie. Never blocks. */
    bool startProcess (const juce::StringArray& arguments, ExitHandler onExit = {});

    /** Message thread. Children started and not yet collected. */
    int childrenAwaitingReaping();

    /** Callbacks that fall silent once their scope is gone: an editor owns one and passes its
        callbacks through guard(), so a helper that fails after the editor closed reaches
        nobody and nothing dangles. Message thread only. */
    class CallbackScope
    {
    public:
        CallbackScope() = default;
        CallbackScope (const CallbackScope&) = delete;
        CallbackScope& operator= (const CallbackScope&) = delete;

        /** A callback that runs the given one only while this scope exists. */
        std::function<void()> guard (std::function<void()> callback) const;

    private:
        std::shared_ptr<const bool> alive = std::make_shared<const bool> (true);
    };
}
