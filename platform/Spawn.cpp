/*
 * Starts helpers with posix_spawnp, detached from this process's streams, descriptors and signal
 * settings, and enters each in a list of running children. A timer polls that list with waitpid,
 * removes the children that have ended and then calls the handlers still owed a report. The list
 * has no lock, so starting, polling and reporting must all stay on the message thread. The timer
 * runs only while there are children to wait for.
 */
#include "platform/Spawn.h"

#include "platform/Clock.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{
    constexpr int reapIntervalMs = 50;

    struct Child
    {
        pid_t pid;
        std::uint32_t startedMs;
        ExitHandler onExit;
    };

    // Outlives every reaper: when JUCE shuts down and starts again (a host closing the last
    // instance and opening a new one), the next reaper still collects the earlier children.
    std::vector<Child>& children()
    {
        static auto* list = new std::vector<Child>();
        return *list;
    }

    bool withinReportWindow (const Child& child, std::uint32_t nowMs)
    {
        // Unsigned subtraction stays right when the counter wraps: a start at 0xFFFFFF00 and a now
        // of 0x100 give 512 ms, well inside the window.
        return nowMs - child.startedMs < exitReportWindowMs;
    }

    // Polls its own children only (never waitpid (-1)), so a host's children stay the host's.
    class ChildReaper final : private juce::Timer,
                              public juce::DeletedAtShutdown
    {
    public:
        ~ChildReaper() override
        {
            stopTimer();
            // The returned reports are dropped, so no handler runs during shutdown. Children still
            // running stay in the list.
            collectEnded();
            for (auto& child : children())
                child.onExit = nullptr;   // whoever was listening goes with JUCE
            clearSingletonInstance();
        }

        void watch (pid_t pid, ExitHandler onExit)
        {
            // A new reaper starts its timer only here, so children left by an earlier one are
            // polled again from the next launch on.
            children().push_back ({ pid, millisecondCounter(), std::move (onExit) });
            if (! isTimerRunning())
                startTimer (reapIntervalMs);
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ChildReaper)

    private:
        void timerCallback() override
        {
            // Handlers run after the sweep: they may start further children.
            for (auto& [handler, succeeded] : collectEnded())
                handler (succeeded);
            // Tested after the handlers have run, since one of them may have started a child that
            // still needs the timer.
            if (children().empty())
                stopTimer();
        }

        // Makes one pass over the list and returns the handlers to call, each paired with its
        // result. A child killed by a signal counts as failed, because WIFEXITED is false for it.
        std::vector<std::pair<ExitHandler, bool>> collectEnded()
        {
            std::vector<std::pair<ExitHandler, bool>> reports;
            const auto now = millisecondCounter();
            auto& list = children();
            for (auto child = list.begin(); child != list.end();)
            {
                int status = 0;
                // With WNOHANG the result is 0 while the child runs, so the message thread is not
                // held up. An interrupted call is treated the same way and repeated at the next
                // tick.
                const auto result = ::waitpid (child->pid, &status, WNOHANG);
                if (result == 0 || (result < 0 && errno == EINTR))
                {
                    // Past the window the handler is released with all it captured, but the child
                    // stays listed until it can be collected.
                    if (! withinReportWindow (*child, now))
                        child->onExit = nullptr;
                    ++child;
                    continue;
                }
                // result < 0 (ECHILD): someone else collected it, its end is unknown.
                if (result == child->pid && child->onExit != nullptr && withinReportWindow (*child, now))
                    reports.emplace_back (std::move (child->onExit), WIFEXITED (status) && WEXITSTATUS (status) == 0);
                // The iterator holds only because nothing is added during the pass; a handler
                // called from here could start a child and reallocate the list.
                child = list.erase (child);
            }
            return reports;
        }
    };

    JUCE_IMPLEMENT_SINGLETON (ChildReaper)

    // The argument vector as execve wants it, valid while the strings live.
    struct ArgumentVector
    {
        explicit ArgumentVector (const juce::StringArray& arguments)
        {
            for (const auto& argument : arguments)
                strings.emplace_back (argument.toStdString());
            // A separate loop, because adding strings can move the earlier ones, and a short
            // string keeps its characters inside the object. Pointers taken before the last one
            // was added could dangle.
            for (auto& text : strings)
                pointers.push_back (text.data());
            pointers.push_back (nullptr);
        }

        std::vector<std::string> strings;
        std::vector<char*> pointers;
    };

    // Owns the two posix_spawn objects, which need their destroy calls, hence no copying. If a
    // setup step fails, valid ends up false and startProcess gives up before spawning.
    class SpawnSettings
    {
    public:
        SpawnSettings()
        {
            ::posix_spawn_file_actions_init (&actions);
            ::posix_spawnattr_init (&attributes);

            // The child performs these in the order added: stderr is copied from stdout once that
            // is on /dev/null, and everything from descriptor 3 up is closed last.
            valid = ::posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
                 && ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0
                 && ::posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO) == 0
                 && ::posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1) == 0;

            // A host may block signals or ignore some (SIGPIPE, SIGCHLD); the child starts clean.
            sigset_t noSignals, allSignals;
            sigemptyset (&noSignals);
            sigfillset (&allSignals);
            // The action of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set
            // to reset.
            sigdelset (&allSignals, SIGKILL);
            sigdelset (&allSignals, SIGSTOP);
            valid = valid
                 && ::posix_spawnattr_setsigmask (&attributes, &noSignals) == 0
                 && ::posix_spawnattr_setsigdefault (&attributes, &allSignals) == 0
                 && ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK
                                                                | POSIX_SPAWN_SETSIGDEF) == 0;
        }

        ~SpawnSettings()
        {
            ::posix_spawnattr_destroy (&attributes);
            ::posix_spawn_file_actions_destroy (&actions);
        }

        SpawnSettings (const SpawnSettings&) = delete;
        SpawnSettings& operator= (const SpawnSettings&) = delete;

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        bool valid = false;
    };
}

bool startProcess (const juce::StringArray& arguments, ExitHandler onExit)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    SpawnSettings settings;
    if (! settings.valid)
        return false;

    ArgumentVector argv (arguments);
    pid_t pid = -1;
    if (::posix_spawnp (&pid, argv.pointers[0], &settings.actions, &settings.attributes, argv.pointers.data(), environ) != 0)
        return false;

    // The failing returns above drop onExit uncalled, so a caller hears of a failure through false
    // or through the handler, not both.
    ChildReaper::getInstance()->watch (pid, std::move (onExit));
    return true;
}

int childrenAwaitingReaping()
{
    // Includes children past the report window, whose handlers are already gone.
    return (int) children().size();
}

std::function<void()> CallbackScope::guard (std::function<void()> callback) const
{
    // Holds only a weak reference, so a pending callback does not prolong the scope: when the
    // scope is destroyed the last share goes and expired() turns true.
    return [scope = std::weak_ptr<const bool> (alive), callback = std::move (callback)]
    {
        if (! scope.expired() && callback)
            callback();
    };
}
}
