/*
 * Puts fake command-line tools in front of the code under test and reads back how they were
 * called. While a FakeTools object lives, PATH names only its own folder and the working directory
 * is a fresh one; the destructor restores both. Installed scripts append their calls to a shared
 * log, which calls() parses.
 */
#include "FakeTools.h"

#include "platform/Folders.h"
#include "platform/Spawn.h"
#include "support/MessagePump.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

namespace q85test
{
namespace
{
    juce::File freshFakeFolder()
    {
        static int count = 0;
        // The counter gives each object its own folder within a run; deleting first removes what
        // an earlier run left under the same number.
        auto folder = platform::redirectRoot().getChildFile ("fake-tools").getChildFile (juce::String (++count));
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    juce::String singleQuoted (const juce::String& text)
    {
        // Closes the quote, adds an escaped one and reopens: it's becomes 'it'\''s'.
        return "'" + text.replace ("'", "'\\''") + "'";
    }
}

FakeTools::FakeTools()
    : bin (freshFakeFolder()),
      cwd (bin.getSiblingFile (bin.getFileName() + "-cwd")),
      log (bin.getSiblingFile (bin.getFileName() + ".log")),
      previousCwd (juce::File::getCurrentWorkingDirectory())
{
    if (const char* path = std::getenv ("PATH"))
        previousPath = path;
    ::setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);

    cwd.deleteRecursively();
    cwd.createDirectory();
    cwd.setAsCurrentWorkingDirectory();
}

FakeTools::~FakeTools()
{
    previousCwd.setAsCurrentWorkingDirectory();
    // An unset PATH is restored as unset, not as empty.
    if (previousPath)
        ::setenv ("PATH", previousPath->c_str(), 1);
    else
        ::unsetenv ("PATH");
}

void FakeTools::install (const juce::String& tool, int exitStatus, const juce::String& extraLines)
{
    const auto script = bin.getChildFile (tool);
    // Each call logs its pid, argument count, tool name and arguments, every field ended by a NUL,
    // so spaces, newlines and empty arguments survive. Logging comes before extraLines, so a call
    // is recorded even if those exit early.
    script.replaceWithText ("#!/bin/sh\n"
                            "printf '%s\\0' \"$$\" \"$#\" " + singleQuoted (tool) + " \"$@\" >> " + singleQuoted (log.getFullPathName()) + "\n"
                            + extraLines + "\n"
                            "exit " + juce::String (exitStatus) + "\n",
                            false, false, "\n");
    ::chmod (script.getFullPathName().toRawUTF8(), 0755);
}

std::vector<ToolCall> FakeTools::calls() const
{
    const auto fields = readNulSeparated (log);
    std::vector<ToolCall> result;
    for (int i = 0; i + 2 < fields.size();)
    {
        ToolCall call;
        call.pid = fields[i].getIntValue();
        const auto count = fields[i + 1].getIntValue();
        call.tool = fields[i + 2];
        for (int a = 0; a < count && i + 3 + a < fields.size(); ++a)
            call.arguments.add (fields[i + 3 + a]);
        result.push_back (call);
        // Three header fields plus the arguments: a call with 2 arguments moves i from 0 to 5.
        i += 3 + count;
    }
    return result;
}

juce::StringArray FakeTools::toolsCalled() const
{
    juce::StringArray tools;
    for (const auto& call : calls())
        tools.add (call.tool);
    return tools;
}

juce::StringArray readNulSeparated (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);

    juce::StringArray fields;
    const auto* bytes = static_cast<const char*> (data.getData());
    size_t start = 0;
    // Only terminated fields count, so an unfinished last one is dropped; a missing file gives an
    // empty list.
    for (size_t i = 0; i < data.getSize(); ++i)
        if (bytes[i] == 0)
        {
            fields.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
            start = i + 1;
        }
    return fields;
}

bool pumpUntil (const std::function<bool()>& done, juce::uint32 timeoutMs)
{
    return q85test::pumpMessagesWithin ((int) timeoutMs, done);
}

bool pumpUntilReaped()
{
    return pumpUntil ([] { return platform::childrenAwaitingReaping() == 0; });
}

bool processIsGone (int pid)
{
    // Signal 0 only tests for existence. Zero and negative pids would address process groups, and
    // an unreaped child still counts as present.
    return pid > 0 && ::kill (pid, 0) != 0 && errno == ESRCH;
}
}
