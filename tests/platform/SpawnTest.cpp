/*
 * Starts real child processes from fake tools and checks what they inherit, how their end is
 * reported and that none stays behind as a zombie. Starting returns at once; the child is
 * collected and its handler called later, while the test pumps messages. A start that fails
 * returns false and leaves no child to collect.
 */
#include "FakeTools.h"

#include "platform/Spawn.h"
#include "support/ManualClock.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

TEST (Spawn, ChildStartsCleanInASessionOfItsOwn)
{
    q85test::FakeTools tools;
    const auto report = tools.folder().getChildFile ("probe.report");

    // A descriptor this process leaves open across exec, numbered above anything a shell uses.
    const int opened = ::open ("/dev/zero", O_RDONLY);
    const int leaked = ::fcntl (opened, F_DUPFD, 60);
    ::close (opened);
    ASSERT_GE (leaked, 60);

    // A host may block signals and ignore SIGPIPE; none of that reaches the child.
    sigset_t blocked, previousMask;
    // Blocked and ignored signals both survive exec, so the child would inherit them unless the
    // start resets them.
    sigemptyset (&blocked);
    sigaddset (&blocked, SIGUSR1);
    ::pthread_sigmask (SIG_BLOCK, &blocked, &previousMask);
    const auto previousPipe = ::signal (SIGPIPE, SIG_IGN);

    const auto out = " >> '" + report.getFullPathName() + "'";
    // The script appends one field for each thing it finds: descriptors 0 to 2 on /dev/null, the
    // leaked descriptor, a session id (field 6 of stat) equal to its own process id, and the two
    // signal masks.
    tools.install ("probe", 0,
                   "for fd in 0 1 2; do [ /proc/$$/fd/$fd -ef /dev/null ] && printf 'null%s\\0' $fd" + out + "; done\n"
                   "[ -e /proc/$$/fd/" + juce::String (leaked) + " ] && printf 'leaked\\0'" + out + "\n"
                   "read -r stat < /proc/$$/stat; set -- $stat; [ \"$6\" = \"$$\" ] && printf 'leader\\0'" + out + "\n"
                   "while read -r key value; do case $key in SigBlk:|SigIgn:) printf '%s\\0' \"$key$value\"" + out + ";; esac; done < /proc/$$/status");

    // The result is kept and asserted after the signal state is restored, so a failure cannot
    // leave this process with signals blocked.
    const bool started = platform::startProcess ({ "probe" });

    ::signal (SIGPIPE, previousPipe);
    ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
    ::close (leaked);

    ASSERT_TRUE (started);
    ASSERT_TRUE (q85test::pumpUntilReaped());
    auto fields = q85test::readNulSeparated (report);
    // Three null fields, "leader" and two masks make six; an inherited descriptor would add a
    // seventh.
    ASSERT_EQ (fields.size(), 6) << ::testing::PrintToString (fields);
    EXPECT_EQ (juce::StringArray (fields.begin(), 4), juce::StringArray ({ "null0", "null1", "null2", "leader" }));

    // Signals 1 to 31 only: glibc's spawn leaves its own two internal signals (32, 33) ignored.
    for (const auto& [index, key] : { std::pair<int, const char*> { 4, "SigBlk:" }, std::pair<int, const char*> { 5, "SigIgn:" } })
    {
        ASSERT_TRUE (fields[index].startsWith (key)) << fields[index];
        // Skips the seven characters of the key. Signal n is bit n - 1 of the mask, so SIGPIPE,
        // 13, would show as 0x1000.
        EXPECT_EQ (fields[index].substring (7).getHexValue64() & 0x7fffffff, 0) << fields[index];
    }
}

TEST (Spawn, AnEndIsReportedOnTheMessageThreadAndTheChildCollected)
{
    // The last child kills itself before it reaches its exit status of 0, so an end by signal must
    // count as a failure too.
    const struct { const char* extraLines; int exitStatus; bool succeeded; } cases[] = {
        { "",           0, true },
        { "",           3, false },
        { "kill -9 $$", 0, false },
    };

    for (const auto& c : cases)
    {
        q85test::FakeTools tools;
        tools.install ("helper", c.exitStatus, c.extraLines);

        // Stays empty until the handler runs, which keeps "never reported" apart from "reported as
        // failed".
        std::optional<bool> reported;
        bool onMessageThread = false;
        ASSERT_TRUE (platform::startProcess ({ "helper", "one argument" }, [&] (bool succeeded)
        {
            reported = succeeded;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }));
        // No message has been dispatched since the start, so the child still counts even if it has
        // already ended.
        EXPECT_EQ (platform::childrenAwaitingReaping(), 1);

        ASSERT_TRUE (q85test::pumpUntilReaped());
        EXPECT_EQ (reported, std::optional<bool> (c.succeeded)) << c.exitStatus << c.extraLines;
        EXPECT_TRUE (onMessageThread);

        const auto calls = tools.calls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].arguments, juce::StringArray ({ "one argument" }));
        EXPECT_TRUE (q85test::processIsGone (calls[0].pid)) << "left as a zombie";
    }
}

TEST (Spawn, AChildStillRunningAfterItsWindowIsCollectedButNotReported)
{
    q85test::ManualClock clock;
    q85test::FakeTools tools;
    const auto release = tools.folder().getChildFile ("release");
    // The viewer runs until the release file appears and then exits with 3, a failure that would
    // be reported inside the window. The full path to sleep is needed because PATH holds nothing
    // but the fakes.
    tools.install ("viewer", 3, "while [ ! -e '" + release.getFullPathName() + "' ]; do /bin/sleep 0.02; done");

    int reports = 0;
    ASSERT_TRUE (platform::startProcess ({ "viewer" }, [&] (bool) { ++reports; }));
    // The call is logged before the waiting loop begins, so one entry means the child is running.
    ASSERT_TRUE (q85test::pumpUntil ([&] { return tools.calls().size() == 1; }));

    // One millisecond past the window, moved by the manual clock instead of real waiting.
    clock.advanceMilliseconds (platform::exitReportWindowMs + 1);
    q85test::pumpMessagesFor (300);   // a few reaper rounds while it still runs
    release.create();

    ASSERT_TRUE (q85test::pumpUntilReaped());
    EXPECT_EQ (reports, 0);
    EXPECT_TRUE (q85test::processIsGone (tools.calls()[0].pid));
}

TEST (Spawn, NothingStartsThatCannotBeRunAsItIs)
{
    q85test::FakeTools tools;

    // An executable text file without "#!" is not handed to a shell instead.
    const auto noInterpreter = tools.folder().getChildFile ("no-interpreter");
    noInterpreter.replaceWithText ("touch ran\n", false, false, "\n");
    ::chmod (noInterpreter.getFullPathName().toRawUTF8(), 0755);
    tools.folder().getChildFile ("not-executable").replaceWithText ("#!/bin/sh\ntouch ran\n", false, false, "\n");

    // In turn: no arguments, an empty program name, a tool that is not on PATH, a script without
    // an interpreter line and one without execute permission.
    for (const auto& arguments : { juce::StringArray(), juce::StringArray ({ "" }), juce::StringArray ({ "xdg-open", "/x" }),
                                   juce::StringArray ({ "no-interpreter" }), juce::StringArray ({ "not-executable" }) })
        EXPECT_FALSE (platform::startProcess (arguments)) << arguments.joinIntoString (" ");

    EXPECT_EQ (platform::childrenAwaitingReaping(), 0);
    EXPECT_FALSE (tools.workingFolder().getChildFile ("ran").exists());
}
