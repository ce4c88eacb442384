/*
 * Checks how files and folders are shown or opened through the desktop's helper programs, with
 * fake tools in their place. A test installs tools with chosen exit statuses, launches through the
 * platform layer, pumps messages until the children are collected, and then reads the log of
 * calls. The pumping has to come first: a fallback starts after the tool before it has failed, and
 * failure reports arrive while messages are dispatched. The return value says whether a tool could
 * be started, while the failure handler tells later that the tools tried did not succeed.
 */
#include "FakeTools.h"

#include "platform/Folders.h"
#include "platform/Opener.h"
#include "platform/Spawn.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace
{
    // Marks a tool that is not on PATH at all. Exit statuses run from 0 to 255, so -1 cannot be
    // mistaken for a tool that runs and fails.
    constexpr int absent = -1;

    juce::File freshFolder (const juce::String& name)
    {
        auto folder = platform::redirectRoot().getChildFile ("opener").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    // Creates the parent folders as needed and returns the file, so a call can stand in an
    // initialiser. The explicit "\n" matters for scripts: JUCE writes "\r\n" by default, which
    // would spoil a "#!" line.
    juce::File writeFile (const juce::File& file, const juce::String& text = "x")
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // Builds the exact argument vector expected for dbus-send. With --print-reply the tool waits
    // for the answer, so a file manager that is missing or refuses shows up in the exit status,
    // which the fallback relies on.
    juce::StringArray askFileManager (const char* method, const juce::String& uri)
    {
        return { "--session", "--print-reply", "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                 juce::String ("org.freedesktop.FileManager1.") + method, "array:string:" + uri, "string:" };
    }

    void installPresent (q85test::FakeTools& tools, const char* tool, int exitStatus)
    {
        if (exitStatus != absent)
            tools.install (tool, exitStatus);
    }

    // Waits for the children and then checks each logged process id. It must run before a test
    // reads the log or its failure count. A failed ASSERT leaves this helper but not the test that
    // called it.
    void expectAllCollected (const q85test::FakeTools& tools)
    {
        ASSERT_TRUE (q85test::pumpUntilReaped());
        for (const auto& call : tools.calls())
            EXPECT_TRUE (q85test::processIsGone (call.pid)) << call.tool << " left as a zombie";
    }

    // Which fake helpers are on PATH (with their exit status), which ran, and what the caller heard.
    struct FallbackCase
    {
        // The three statuses stand in the order the tools are tried; each may be absent.
        int dbusSend, xdgOpen, gio;
        // Tool names joined by commas in the order they ran, empty when none did.
        const char* called;
        // These are independent: a launch can start and still report a failure later, and one that
        // could not start reports none.
        bool started, failureReported;
    };

    // Runs one row of a fallback table. The launch is passed in as a function so that revealing
    // and opening share the same checks, and "opened" is the path the general openers should
    // receive.
    void checkFallback (const FallbackCase& c, const std::function<bool (platform::LaunchFailureHandler)>& launch,
                        const juce::String& opened)
    {
        // Built anew for each row, so the log starts empty and no tool of the previous row is left
        // on PATH.
        q85test::FakeTools tools;
        installPresent (tools, "dbus-send", c.dbusSend);
        installPresent (tools, "xdg-open", c.xdgOpen);
        installPresent (tools, "gio", c.gio);

        int failures = 0;
        EXPECT_EQ (launch ([&] { ++failures; }), c.started) << c.called;
        expectAllCollected (tools);

        EXPECT_EQ (tools.toolsCalled().joinIntoString (","), c.called);
        // However many tools fail in turn, the handler runs once for the whole launch, not once
        // for each tool.
        EXPECT_EQ (failures, c.failureReported ? 1 : 0) << c.called;
        for (const auto& call : tools.calls())
        {
            // xdg-open takes the bare path, whereas gio needs its "open" subcommand in front of
            // it.
            if (call.tool == "xdg-open")
                EXPECT_EQ (call.arguments, juce::StringArray ({ opened }));
            if (call.tool == "gio")
                EXPECT_EQ (call.arguments, juce::StringArray ("open", opened));
        }
    }

    // The URIs below write the test root as it is, which holds only characters a URI keeps.
    bool rootIsPlain()
    {
        return platform::redirectRoot().getFullPathName().containsOnly (
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/-._~");
    }
}

TEST (Reveal, AsksTheFileManagerToSelectAFileOrOpenAFolder)
{
    ASSERT_TRUE (rootIsPlain());
    q85test::FakeTools tools;
    tools.install ("dbus-send", 0);
    tools.install ("xdg-open", 0);
    tools.install ("gio", 0);

    const auto folder = freshFolder ("reveal").getChildFile ("Bank");
    const auto preset = writeFile (folder.getChildFile ("Lead.Q85Preset"));
    int failures = 0;
    EXPECT_TRUE (platform::revealInFileManager (preset, [&] { ++failures; }));
    ASSERT_TRUE (q85test::pumpUntilReaped());   // one at a time, so the log keeps their order
    EXPECT_TRUE (platform::revealInFileManager (folder, [&] { ++failures; }));
    // A missing file is refused before a tool starts, which is why the log holds two calls and not
    // three.
    EXPECT_FALSE (platform::revealInFileManager (folder.getChildFile ("missing.Q85Preset")));
    expectAllCollected (tools);

    const auto calls = tools.calls();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].tool, "dbus-send");
    // A file is selected inside its folder with ShowItems; a folder is opened itself with
    // ShowFolders.
    EXPECT_EQ (calls[0].arguments, askFileManager ("ShowItems", "file://" + preset.getFullPathName()));
    EXPECT_EQ (calls[1].arguments, askFileManager ("ShowFolders", "file://" + folder.getFullPathName()));
    EXPECT_EQ (failures, 0);
}

TEST (Reveal, FallsBackInOrderAndReportsWhenEveryWayFailed)
{
    // A missing tool is skipped just as a failing one is. In the row { 1, absent, 0 }, dbus-send
    // exits with 1, xdg-open cannot start, and gio then succeeds, so nothing is reported. In { 1,
    // absent, absent } the launch returned true, but nothing is left to try, so the handler runs.
    // With no tool at all, false is the whole answer.
    const FallbackCase cases[] = {
        { 0,      0,      0,      "dbus-send",              true,  false },
        { 1,      0,      0,      "dbus-send,xdg-open",     true,  false },
        { 1,      absent, 0,      "dbus-send,gio",          true,  false },
        { absent, 4,      0,      "xdg-open,gio",           true,  false },
        { absent, absent, 0,      "gio",                    true,  false },
        { 1,      3,      2,      "dbus-send,xdg-open,gio", true,  true },
        { 1,      absent, absent, "dbus-send",              true,  true },
        { absent, absent, absent, "",                       false, false },
    };

    // The general openers cannot select a file, so the expected path is the preset's folder and
    // not the preset.
    const auto folder = freshFolder ("fallback");
    const auto preset = writeFile (folder.getChildFile ("Lead.Q85Preset"));
    for (const auto& c : cases)
        checkFallback (c, [&] (auto onFailure) { return platform::revealInFileManager (preset, onFailure); },
                       folder.getFullPathName());
}

TEST (Reveal, HostileNamesArriveAsOneArgumentAndRunNothing)
{
    ASSERT_TRUE (rootIsPlain());
    // The second column is the percent-encoded form expected in the URI, with non-ASCII text
    // encoded byte by byte as UTF-8. The comma must become %2C because dbus-send splits an array
    // argument at commas: "a,b" would arrive as two items. "-rf" needs no encoding, and as part of
    // an absolute path it cannot be taken for an option.
    const struct { const char* name; const char* encoded; } cases[] = {
        { "$(touch pwned)",         "%24%28touch%20pwned%29" },
        { "`touch pwned`",          "%60touch%20pwned%60" },
        { "it's",                   "it%27s" },
        { "say \"hi\"",             "say%20%22hi%22" },
        { "two\nlines",             "two%0Alines" },
        { "a,b",                    "a%2Cb" },
        { "-rf",                    "-rf" },
        { "\xc3\x9f & ;|*",         "%C3%9F%20%26%20%3B%7C%2A" },
    };

    q85test::FakeTools tools;
    // dbus-send fails on purpose, so a single reveal shows the name to both tools: encoded in a
    // URI for the first and as a raw path for the second.
    tools.install ("dbus-send", 1);
    tools.install ("xdg-open", 0);
    const auto base = freshFolder ("hostile");

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        const auto folder = base.getChildFile (name);
        const auto preset = writeFile (folder.getChildFile ("x.Q85Preset"));
        const auto guide = writeFile (folder.getChildFile (name + ".pdf"));
        // One log serves all names, so each round remembers where its own calls begin. It then
        // adds three: dbus-send and xdg-open for the reveal, and xdg-open for the guide.
        const auto before = tools.calls().size();

        ASSERT_TRUE (platform::revealInFileManager (preset)) << c.name;
        // Without this wait, the guide's xdg-open could run ahead of the reveal's fallback and the
        // fixed positions below would not hold.
        ASSERT_TRUE (q85test::pumpUntilReaped());
        ASSERT_TRUE (platform::openWithDefaultApplication (guide)) << c.name;
        expectAllCollected (tools);

        const auto calls = tools.calls();
        ASSERT_EQ (calls.size(), before + 3) << c.name;
        EXPECT_EQ (calls[before].arguments, askFileManager ("ShowItems", "file://" + base.getFullPathName() + "/"
                                                                         + c.encoded + "/x.Q85Preset")) << c.name;
        EXPECT_EQ (calls[before + 1].arguments, juce::StringArray ({ folder.getFullPathName() })) << c.name;
        EXPECT_EQ (calls[before + 2].arguments, juce::StringArray ({ guide.getFullPathName() })) << c.name;
    }

    EXPECT_EQ (tools.workingFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (platform::redirectRoot().findChildFiles (juce::File::findFilesAndDirectories, true, "pwned").isEmpty());
}

TEST (Open, TakesOnlyAnAbsolutePathOrAFullUrl)
{
    const auto folder = freshFolder ("targets");
    const auto guide = writeFile (folder.getChildFile ("Q85 Tarv User Guide-EN_D.pdf"));
    const auto quickGuide = writeFile (folder.getChildFile ("q85_tarv_quick_guide/index.html"));

    // Accepted are an existing absolute path and a URL with a scheme and something after it. The
    // rest fail for different reasons: relative paths, text a tool would read as an option, a "~"
    // that no shell expands, an empty scheme, a scheme with nothing behind it, one that begins
    // with a digit, and an absolute path to a missing file.
    const struct { juce::String target; bool opened; } cases[] = {
        { guide.getFullPathName(),                              true },
        { "https://example.invalid/q85_tarv_quick_guide/",      true },
        { "file://" + quickGuide.getFullPathName(),             true },
        { "",                                                   false },
        { "Q85 Tarv User Guide-EN_D.pdf",                       false },
        { "User Guides/Q85 Tarv User Guide-EN_D.pdf",           false },
        { "-n",                                                 false },
        { "--help",                                             false },
        { "~/guide.pdf",                                        false },
        { ":nothing",                                           false },
        { "https:",                                             false },
        { "1http://example.invalid/",                           false },
        { guide.getSiblingFile ("missing.pdf").getFullPathName(), false },
    };

    for (const auto& c : cases)
    {
        q85test::FakeTools tools;
        tools.install ("xdg-open", 0);
        EXPECT_EQ (platform::openWithDefaultApplication (c.target), c.opened) << c.target;
        expectAllCollected (tools);

        const auto calls = tools.calls();
        // A refused target must start no tool at all, not merely return false.
        ASSERT_EQ (calls.size(), c.opened ? 1u : 0u) << c.target;
        if (c.opened)
            EXPECT_EQ (calls[0].arguments, juce::StringArray ({ c.target }));
    }
}

TEST (Open, FallsBackToGioAndReportsFailures)
{
    // dbus-send is on PATH throughout: opening a document never asks the file manager.
    const FallbackCase cases[] = {
        { 0, 0,      0,      "xdg-open",     true,  false },
        { 0, absent, 0,      "gio",          true,  false },
        { 0, 3,      0,      "xdg-open,gio", true,  false },
        { 0, 3,      absent, "xdg-open",     true,  true },
        { 0, 4,      2,      "xdg-open,gio", true,  true },
        { 0, absent, absent, "",             false, false },
    };

    const auto guide = writeFile (freshFolder ("open-fallback").getChildFile ("Q85 Tarv User Guide-EN.pdf"));
    for (const auto& c : cases)
        checkFallback (c, [&] (auto onFailure) { return platform::openWithDefaultApplication (guide, onFailure); },
                       guide.getFullPathName());
}

TEST (Open, AProgramFileIsOpenedNotRun)
{
    q85test::FakeTools tools;
    tools.install ("xdg-open", 0);

    const auto ran = tools.workingFolder().getChildFile ("ran");
    const auto guide = writeFile (freshFolder ("executable").getChildFile ("Q85 Tarv User Guide-EN_D.pdf"),
                                  "#!/bin/sh\ntouch '" + ran.getFullPathName() + "'\n");
    // The file now has both a "#!" line and execute permission, so the system could run it
    // directly. It must still reach xdg-open as a plain argument.
    ASSERT_EQ (::chmod (guide.getFullPathName().toRawUTF8(), 0755), 0);

    EXPECT_TRUE (platform::openWithDefaultApplication (guide));
    expectAllCollected (tools);

    ASSERT_EQ (tools.calls().size(), 1u);
    EXPECT_EQ (tools.calls()[0].arguments, juce::StringArray ({ guide.getFullPathName() }));
    EXPECT_FALSE (ran.exists());
}

TEST (Open, AFailureAfterItsOwnerClosedReachesNobody)
{
    const auto guide = writeFile (freshFolder ("closed").getChildFile ("Q85 Tarv User Guide-DE.pdf"));

    // The first round keeps the owner and proves that the reports do arrive; without it, the zero
    // of the second round would show nothing.
    for (const bool ownerCloses : { false, true })
    {
        q85test::FakeTools tools;
        tools.install ("dbus-send", 1);
        tools.install ("xdg-open", 3);
        tools.install ("gio", 3);

        // Declared before the owner because the guarded handlers hold a reference to it.
        int failures = 0;
        auto owner = std::make_unique<platform::CallbackScope>();
        ASSERT_TRUE (platform::openWithDefaultApplication (guide, owner->guard ([&] { ++failures; })));
        // Both launches may be under way together, so the order in the log is not fixed and only
        // the number of calls is checked.
        ASSERT_TRUE (platform::revealInFileManager (guide, owner->guard ([&] { ++failures; })));
        // The owner goes before messages are pumped, so both handlers are still waiting when their
        // scope ends.
        if (ownerCloses)
            owner.reset();

        expectAllCollected (tools);
        // Opening runs xdg-open and gio, revealing runs dbus-send first as well: 2 + 3 = 5. The
        // count is the same in both rounds, so closing the owner silences the reports but does not
        // stop the fallbacks.
        EXPECT_EQ (tools.calls().size(), 5u);
        EXPECT_EQ (failures, ownerCloses ? 0 : 2);
    }
}
