// How the browser adopts a bank pass: the generations that tell a stale pass from a current
// one, the panels that hold a re-read back, own writes that must not come back as changes made
// on disk, and the 250 ms tick that starts passes and expires the status line.

#include "BrowserTestBank.h"

#include "presets/Favorites.h"
#include "ui/browser/BrowserTexts.h"

#include <atomic>

namespace
{
    using namespace browsertest;

    // Starts from two presets at the bank root, Pad and Keys. Most tests call adoptPollResult
    // directly with made-up arguments, so a stale, failed or changed pass can be played out
    // without timing a real thread.
    class BrowserAdoption : public BrowserTest
    {
    protected:
        void SetUp() override
        {
            BrowserTest::SetUp();
            writePreset (bankFile ("Pad.Q85Preset"), "A pad.");
            writePreset (bankFile ("Keys.Q85Preset"), "Keys.");
        }

        void TearDown() override
        {
            // The hook is reached through a static accessor and so outlives a test. One test
            // installs a lambda holding a reference to its local counter, which a pass in a later
            // test would otherwise write to after it is gone.
            FingerprintThread::passHook() = nullptr;
            BrowserTest::TearDown();
        }

        // Makes a new object on each call, so comparing pointers afterwards shows whether this
        // very index was adopted.
        static BankIndexPtr emptyIndex() { return std::make_shared<BankIndex>(); }

        bool saidBankChanged() const
        {
            // A zero deadline means that no status is showing. Testing it as well as the text lets
            // a test reset the state by clearing the deadline alone.
            return browser->statusDeadline != 0 && browser->statusText == q85p::browsertext::bankChanged;
        }

        // Calls the timer callback directly, so ticks are counted without real time passing. The
        // status expiry follows the test clock instead, which only moves when a test advances it.
        void tick (int times)
        {
            for (int i = 0; i < times; ++i)
                browser->timerCallback();
        }
    };
}

TEST_F (BrowserAdoption, OnlyACurrentPassWithANewFingerprintReReadsTheLists)
{
    struct Case
    {
        const char* what;
        int generationOffset;     // the pass's rescan generation against the browser's (or -1 absolute)
        bool sameFingerprint;
        const char* panel;        // "save", "warning" or none
        bool hidden;
        bool reReads;
    };
    // A re-read needs a visible browser, no panel showing, a new fingerprint and a generation that
    // is current or absent. Each row that expects none breaks just one of these.
    const Case cases[] = {
        { "current pass, bank changed", 0, false, nullptr, false, true },
        { "current pass, nothing changed", 0, true, nullptr, false, false },
        { "pass from before a rescan", -1, false, nullptr, false, false },
        { "a result without a generation", -100, false, nullptr, false, true },
        { "save panel showing", 0, false, "save", false, false },
        { "warning panel showing", 0, false, "warning", false, false },
        { "browser closed", 0, false, nullptr, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& b = makeBrowser();
        b.setVisible (! c.hidden);
        // The cast gives both branches one type, as the panels are of different classes.
        if (c.panel != nullptr)
            (juce::String (c.panel) == "save" ? static_cast<juce::Component&> (b.savePanel) : b.warningPanel).setVisible (true);

        // Read after the visibility is set, so that whatever opening does to these values is
        // already in the baseline.
        const auto generation = b.rescanGeneration;
        const auto fingerprint = b.lastBankFingerprint;
        writePreset (bankFile ("New.Q85Preset"));     // changed on disk meanwhile
        const auto index = emptyIndex();
        // With a browser generation of 5, offset 0 carries 5, offset -1 carries 4 and is stale,
        // and -100 carries -1, which means no generation at all.
        const auto carried = c.generationOffset == -100 ? -1 : generation + c.generationOffset;
        // The fingerprint is compared with the browser's last one, so adding 1 is enough to report
        // a change; it need not match the disk.
        b.adoptPollResult (c.sameFingerprint ? fingerprint : fingerprint + 1, index, b.removalGeneration, carried);

        EXPECT_EQ (b.bankIndex, index);                       // the index is always taken
        EXPECT_EQ (b.passRescanGeneration, -1);
        // A re-read raises the generation by one, which turns passes begun before it stale.
        EXPECT_EQ (b.rescanGeneration, generation + (c.reReads ? 1 : 0));
        EXPECT_EQ (saidBankChanged(), c.reReads);
        EXPECT_EQ (b.rowPaths.contains (bankFile ("New.Q85Preset").getFullPathName()), c.reReads);
        // Left in place, the file would be listed by the next row's new browser from the start,
        // and the rows that expect no re-read would fail.
        bankFile ("New.Q85Preset").deleteFile();
        browser.reset();
    }
}

// A pass carries the removal generation it started with. Pending paths are dropped only when that
// number is still current and the pass brought an index.
TEST_F (BrowserAdoption, PendingRemovalsLastUntilAPassThatStartedAfterThem)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    const auto removalsBefore = b.removalGeneration;
    b.addPendingRemovedPath (bankFile ("Pad.Q85Preset").getFullPathName());
    b.addPendingRemovedFolder (bankFile ("Gone"));
    EXPECT_EQ (b.removalGeneration, removalsBefore + 2);
    // A removed folder hides what lies inside it, not every path that begins with the same
    // letters: Gone2 is a different folder.
    EXPECT_TRUE (b.isPendingRemoved (bankFile ("Gone/Inside.Q85Preset").getFullPathName()));
    EXPECT_FALSE (b.isPendingRemoved (bankFile ("Gone2/Inside.Q85Preset").getFullPathName()));

    // This pass started two removals ago and may have seen the files before they went, so its
    // index is no proof that they are gone.
    b.adoptPollResult (b.lastBankFingerprint, emptyIndex(), removalsBefore, b.rescanGeneration);
    EXPECT_TRUE (b.isPendingRemoved (bankFile ("Pad.Q85Preset").getFullPathName()));

    b.adoptPollResult (b.lastBankFingerprint, nullptr, b.removalGeneration, b.rescanGeneration);
    EXPECT_TRUE (b.isPendingRemoved (bankFile ("Pad.Q85Preset").getFullPathName()));   // no index: nothing learnt

    b.adoptPollResult (b.lastBankFingerprint, emptyIndex(), b.removalGeneration, b.rescanGeneration);
    EXPECT_FALSE (b.isPendingRemoved (bankFile ("Pad.Q85Preset").getFullPathName()));
    EXPECT_FALSE (b.isPendingRemoved (bankFile ("Gone/Inside.Q85Preset").getFullPathName()));
}

TEST_F (BrowserAdoption, AVanishedBankIsReReadOnceAndKeepsTheLastIndex)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    runPass (b);
    const auto index = b.bankIndex;
    ASSERT_NE (index, nullptr);

    ASSERT_TRUE (q85p::getBankRoot().deleteRecursively());
    // A vanished bank arrives as fingerprint 0 with no index. The re-read follows from the changed
    // fingerprint, while the missing index leaves the last one in use.
    b.adoptPollResult (0, nullptr, b.removalGeneration, b.rescanGeneration);
    EXPECT_TRUE (saidBankChanged());
    EXPECT_EQ (b.bankIndex, index);
    EXPECT_TRUE (q85p::getBankRoot().isDirectory());          // the rescan made the root again
    EXPECT_EQ (b.folderPaths.size(), 1);
    EXPECT_FALSE (b.bankHasContent);

    // Clears the first report, so that a second one would show. The same result again must stay
    // silent, or each pass over a missing bank would repeat the message.
    b.statusDeadline = 0;
    b.adoptPollResult (0, nullptr, b.removalGeneration, b.rescanGeneration);
    EXPECT_FALSE (saidBankChanged());
}

TEST_F (BrowserAdoption, ASearchFollowsANewIndexKeepingTheSelectionAndItsInfo)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    runPass (b);
    // Passing false sends no change message, so the search runs exactly once, through the direct
    // call below.
    b.searchBox.setText ("pad", false);
    b.runSearch();
    ASSERT_EQ (b.rowPaths.size(), 1);
    b.files.selectRow (0);
    // Set by hand after the selection, so that a later difference could only come from the
    // adoption.
    b.infoText = "A pad.";

    // A pass that read one more preset (the lists were already re-read for it).
    auto grown = std::make_shared<BankIndex> (*b.bankIndex);
    // No such file is written to disk, so a second row can only have come from the new index.
    BankIndex::Entry another;
    another.path = bankFile ("A/Another Pad.Q85Preset").getFullPathName();
    another.searchText = "another pad a";
    // Inserting at the front can move Pad to another row, so the selection has to be found again
    // by path and not by row number.
    grown->entries.insert (grown->entries.begin(), another);
    b.adoptPollResult (b.lastBankFingerprint, grown, b.removalGeneration, b.rescanGeneration);
    EXPECT_EQ (b.rowPaths.size(), 2);
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], bankFile ("Pad.Q85Preset").getFullPathName());
    EXPECT_EQ (b.infoText, "A pad.");
    EXPECT_FALSE (saidBankChanged());

    // Hidden behind the save panel, the search waits.
    b.savePanel.setVisible (true);
    // An empty index would leave the search without rows, so the two that remain show that it was
    // not run.
    b.adoptPollResult (b.lastBankFingerprint, std::make_shared<BankIndex>(), b.removalGeneration, b.rescanGeneration);
    EXPECT_EQ (b.rowPaths.size(), 2);
}

TEST_F (BrowserAdoption, AnOwnWriteIsNotReportedAsAChangeOnDiskButAnOutsideOneIs)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    runPass (b);
    EXPECT_FALSE (saidBankChanged());

    // A write of the browser's own, without a rescan (a tag toggle, a description edit).
    const auto generationBefore = b.rescanGeneration;
    writePreset (bankFile ("Pad.Q85Preset"), "A pad, edited.");
    // Comes after the write and raises the generation, so a pass that began earlier is stale when
    // its result arrives.
    b.noteOwnBankWrite();
    EXPECT_EQ (b.rescanGeneration, generationBefore + 1);

    // A pass that was under way when the write happened saw the new file but reports nothing.
    b.adoptPollResult (b.lastBankFingerprint + 7, emptyIndex(), b.removalGeneration, generationBefore);
    EXPECT_FALSE (saidBankChanged());
    runPass (b);
    EXPECT_FALSE (saidBankChanged());
    // The silence covers only the message: the edited description must still reach the index.
    ASSERT_NE (b.bankIndex->find (bankFile ("Pad.Q85Preset").getFullPathName()), nullptr);
    EXPECT_EQ (b.bankIndex->find (bankFile ("Pad.Q85Preset").getFullPathName())->description, "A pad, edited.");

    // Touched from a shell.
    setWriteTimeMs (bankFile ("Keys.Q85Preset"), 1'600'000'000'123);
    runPass (b);
    EXPECT_TRUE (saidBankChanged());
}

TEST_F (BrowserAdoption, TheTickStartsAPassEverySixthTickUnlessTheSavePanelShows)
{
    std::atomic<int> passes { 0 };
    FingerprintThread::passHook() = [&passes] { ++passes; };

    auto& b = makeBrowser();
    b.setVisible (true);
    tick (5);
    // Waits without a limit, so a pass started too early would have been counted before the check.
    b.pollThread->waitForThreadToExit (-1);
    EXPECT_EQ (passes.load(), 0);
    // At 250 ms a tick, the sixth makes a pass due every 1.5 seconds.
    tick (1);
    b.pollThread->waitForThreadToExit (-1);
    EXPECT_EQ (passes.load(), 1);
    // The thread's result arrives as a message, so the index is there only once messages have been
    // delivered.
    deliverMessages();
    EXPECT_NE (b.bankIndex, nullptr);

    b.savePanel.setVisible (true);
    tick (6);
    b.pollThread->waitForThreadToExit (-1);
    EXPECT_EQ (passes.load(), 1);
    b.savePanel.setVisible (false);
    tick (6);
    b.pollThread->waitForThreadToExit (-1);
    EXPECT_EQ (passes.load(), 2);
    deliverMessages();
}

TEST_F (BrowserAdoption, TheFavoritesViewFollowsStarsSetElsewhere)
{
    auto& b = makeBrowser();
    b.setVisible (true);
    b.showFavorites();
    EXPECT_TRUE (b.rowPaths.isEmpty());

    juce::String error;
    // The browser is not told of the toggle; it has to notice it on its own within six ticks.
    q85p::toggleFavorite (bankFile ("Pad.Q85Preset"), error);   // another instance stars a preset
    tick (6);
    EXPECT_EQ (b.rowPaths, juce::StringArray (bankFile ("Pad.Q85Preset").getFullPathName()));
    b.files.selectRow (0);

    q85p::toggleFavorite (bankFile ("Keys.Q85Preset"), error);
    tick (6);
    EXPECT_EQ (b.rowPaths.size(), 2);
    EXPECT_EQ (b.rowPaths[b.files.getSelectedRow()], bankFile ("Pad.Q85Preset").getFullPathName());
    // The ticks also start bank passes, so the last one is finished and delivered before the test
    // ends.
    b.pollThread->waitForThreadToExit (-1);
    deliverMessages();
}

TEST_F (BrowserAdoption, AStatusShowsFourSecondsWhileOpenAndGoesToTheEditorWhileClosed)
{
    auto& b = makeBrowser();
    juce::StringArray sent;
    b.onMessage = [&sent] (const juce::String& text) { sent.add (text); };

    b.postMessage ("Closed.");
    EXPECT_EQ (sent, juce::StringArray ("Closed."));
    EXPECT_EQ (b.statusDeadline, 0u);

    b.setVisible (true);
    b.postMessage ("Open.");
    EXPECT_EQ (b.statusText, "Open.");
    // The limit is inclusive: at 4000 ms the text still shows, at 4001 ms the next tick clears it.
    clock.advanceMilliseconds (4000.0);
    tick (1);
    EXPECT_EQ (b.statusText, "Open.");
    clock.advanceMilliseconds (1.0);
    tick (1);
    EXPECT_EQ (b.statusText, "");
    EXPECT_EQ (b.statusDeadline, 0u);
    // Neither the message posted while open nor its expiry was passed on to the editor.
    EXPECT_EQ (sent.size(), 1);

    b.postMessage ("Again.");
    // Closing clears the status at once, without waiting for a tick.
    b.setOpen (false);
    EXPECT_EQ (b.statusText, "");
    EXPECT_EQ (b.statusDeadline, 0u);
    b.pollThread->waitForThreadToExit (-1);
}
