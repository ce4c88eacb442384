/*
 * Indexes the preset bank on a low-priority thread and brings the result back to the message
 * thread. startPass() stores the inputs and starts the thread, run() builds the index and posts a
 * PollResult, and its callback hands the result to the browser, or counts it as dropped when the
 * browser is gone. A thread that outlives its owner is parked in a mutex-guarded list, and
 * finishKeptThreads() waits for those still there.
 */
#include "ui/browser/FingerprintThread.h"

#include "presets/BankFolder.h"
#include "processor/ProcessTeardown.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/VTBankBrowser.h"

#include <mutex>
#include <vector>

FingerprintThread::FingerprintThread()
    : juce::Thread (q85p::browsertext::pollThreadName)
{
}

FingerprintThread::~FingerprintThread()
{
    // Owners hand a running pass to the keeper instead of deleting it.
    jassert (! isThreadRunning());
}

bool FingerprintThread::startPass (juce::Component& owner, BankIndexPtr index, int removals, int rescans)
{
    // run() reads these members without a lock, so they are written only while no pass is running
    // and before the thread starts.
    if (isThreadRunning())
        return false;
    browser = &owner;
    previousIndex = std::move (index);
    removalGeneration = removals;
    rescanGeneration = rescans;
    return startThread (juce::Thread::Priority::low);
}

std::function<void()>& FingerprintThread::passHook()
{
    static std::function<void()> hook;
    return hook;
}

void FingerprintThread::run()
{
    const auto root = q85p::getBankRoot();
    auto index = std::make_shared<BankIndex>();
    const bool built = q85p::buildBankIndex (root, this, *index, previousIndex.get());
    // A pass asked to stop posts nothing, so its owner must not wait for a result.
    if (threadShouldExit())
        return;
    // Runs on the pass's own thread, between building and posting.
    if (const auto& hook = passHook())
        hook();

    // Read before the next statement moves the index away. A failed build still posts, with
    // fingerprint 0 and a null index.
    const auto fingerprint = built ? index->fingerprint : 0;
    (new PollResult (browser, fingerprint, built ? BankIndexPtr (std::move (index)) : nullptr,
                     removalGeneration, rescanGeneration))->post();
}

//==============================================================================
PollResult::PollResult (juce::WeakReference<juce::Component> target, juce::int64 passFingerprint, BankIndexPtr passIndex,
                        int removals, int rescans)
    : browser (std::move (target)), fingerprint (passFingerprint), index (std::move (passIndex)),
      removalGeneration (removals), rescanGeneration (rescans)
{
}

void PollResult::messageCallback()
{
    // Components are deleted on the message thread, where this runs, so the browser cannot vanish
    // between the check and the call.
    if (auto* owner = dynamic_cast<VTBankBrowser*> (browser.get()))
        owner->adoptPollResult (fingerprint, index, removalGeneration, rescanGeneration);
    else
        ++droppedCount();
}

std::atomic<int>& PollResult::droppedCount()
{
    static std::atomic<int> count { 0 };
    return count;
}

//==============================================================================
namespace q85p
{
namespace
{
    struct Keeper
    {
        std::mutex lock;
        std::vector<std::unique_ptr<juce::Thread>> threads;
    };

    Keeper& keeper()
    {
        static Keeper instance;
        return instance;
    }

    void deleteEnded (std::vector<std::unique_ptr<juce::Thread>>& threads)
    {
        // Erasing deletes the thread objects. Callers hold the keeper's lock.
        threads.erase (std::remove_if (threads.begin(), threads.end(),
                                       [] (const auto& thread) { return ! thread->isThreadRunning(); }),
                       threads.end());
    }
}

    void keepUntilFinished (std::unique_ptr<juce::Thread> thread)
    {
        if (thread == nullptr)
            return;
        setLastProcessorTeardown (finishKeptThreads);

        auto& k = keeper();
        const std::lock_guard<std::mutex> held (k.lock);
        deleteEnded (k.threads);
        k.threads.push_back (std::move (thread));
    }

    void finishKeptThreads()
    {
        std::vector<std::unique_ptr<juce::Thread>> threads;
        {
            auto& k = keeper();
            const std::lock_guard<std::mutex> held (k.lock);
            // Taking the list out under the lock lets the long wait below happen without blocking
            // other users of the keeper.
            threads.swap (k.threads);
        }
        for (auto& thread : threads)
            thread->waitForThreadToExit (-1);   // never stopThread: on a timeout it cancels the thread
    }

    int numKeptThreads()
    {
        auto& k = keeper();
        const std::lock_guard<std::mutex> held (k.lock);
        // Ended threads are removed first, so the count covers those still running.
        deleteEnded (k.threads);
        return (int) k.threads.size();
    }
}
