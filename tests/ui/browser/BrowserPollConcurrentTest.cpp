// The bank poll thread against the message thread: opening and closing while passes run, and
// a browser destroyed while a pass cannot finish (a hung mount, held here by a test hook).
// Run under ThreadSanitizer by the concurrency stage.

#include "BrowserTestBank.h"

#include "processor/ProcessTeardown.h"

#include <atomic>

namespace
{
    using namespace browsertest;

    class BrowserPollConcurrent : public BrowserTest
    {
    protected:
        void SetUp() override
        {
            BrowserTest::SetUp();
            for (int i = 0; i < 40; ++i)
                writePreset (bankFile ("F" + juce::String (i % 4) + "/P" + juce::String (i) + ".Q85Preset"), "Preset " + juce::String (i));
        }

        void TearDown() override
        {
            FingerprintThread::passHook() = nullptr;
            BrowserTest::TearDown();
        }
    };
}

TEST_F (BrowserPollConcurrent, OpeningAndClosingWhilePassesRunEndsWithTheBankIndexed)
{
    std::atomic<int> passes { 0 };
    FingerprintThread::passHook() = [&passes] { ++passes; };

    auto& b = makeBrowser();
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        b.setOpen (true);                   // starts a pass unless one still runs
        for (int t = 0; t < cycle % 7; ++t)
            b.timerCallback();
        if (cycle % 3 == 0)
            deliverMessages();
        b.setOpen (false);                  // asks it to stop, without waiting
        if (cycle % 5 == 0)
            writePreset (bankFile ("F1/Added" + juce::String (cycle) + ".Q85Preset"));
    }
    b.pollThread->waitForThreadToExit (-1);
    deliverMessages();

    b.setOpen (true);
    runPass (b);
    EXPECT_GT (passes.load(), 0);
    ASSERT_NE (b.bankIndex, nullptr);
    EXPECT_EQ (b.bankIndex->entries.size(), 40u + 6u + 1u);   // with the Default
    EXPECT_EQ (b.bankIndex->unreadCount, 0);
    b.setOpen (false);
    b.pollThread->waitForThreadToExit (-1);
}

TEST_F (BrowserPollConcurrent, ABrowserDestroyedWhileAPassHangsReturnsAndTheLateResultIsDropped)
{
    juce::WaitableEvent entered, release;
    std::atomic<bool> passReturned { false };
    FingerprintThread::passHook() = [&] {
        entered.signal();
        release.wait (20000);               // a bound, so that a regression fails instead of hanging
        passReturned = true;
    };

    auto& b = makeBrowser();
    b.setOpen (true);
    ASSERT_TRUE (entered.wait (10000));
    const auto droppedBefore = PollResult::droppedCount().load();

    browser.reset();                        // returns although the pass cannot end
    EXPECT_FALSE (passReturned.load());    // the browser did not wait for the pass
    EXPECT_EQ (q85p::numKeptThreads(), 1);

    release.signal();
    processor.reset();                      // the last processor joins the kept pass
    EXPECT_EQ (q85p::numKeptThreads(), 0);
    EXPECT_TRUE (passReturned.load());

    deliverMessages();
    EXPECT_EQ (PollResult::droppedCount().load(), droppedBefore + 1);
}
