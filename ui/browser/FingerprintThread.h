#pragma once

#include "ui/browser/BankIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The browser's bank poll thread, "Q85 preset bank poll": one pass over the bank per start,
    building a new BankIndex from the previous one and posting it to the message thread as a
    PollResult. A pass holds only copies, shared pointers and a weak reference to the browser,
    so it may outlive its browser (see q85p::keepUntilFinished). */
class FingerprintThread : public juce::Thread
{
public:
    FingerprintThread();
    ~FingerprintThread() override;

    /** Message thread: writes the start values and starts a pass, unless a pass is running (a
        start would then do nothing and leave the exit request set). True when one started.
        The weak reference is made here: JUCE makes a component's weak-reference master
        lazily and without a lock, so only the message thread may make the first one. */
    bool startPass (juce::Component& browser, BankIndexPtr previousIndex, int removalGeneration, int rescanGeneration);

    // The start values: written by the message thread only while no pass runs.
    juce::WeakReference<juce::Component> browser;
    BankIndexPtr previousIndex;
    int removalGeneration = 0;
    int rescanGeneration = 0;

    /** Tests only: runs on the poll thread when a pass that was not asked to exit is about
        to post its result (it may block there). Set and cleared only while no pass runs. */
    static std::function<void()>& passHook();

private:
    void run() override;
};

/** What one pass hands to the message thread. Delivered to a browser that is gone, it does
    nothing. */
class PollResult : public juce::MessageManager::MessageBase
{
public:
    PollResult (juce::WeakReference<juce::Component> browser, juce::int64 fingerprint, BankIndexPtr index,
                int removalGeneration, int rescanGeneration);

    void messageCallback() override;

    juce::WeakReference<juce::Component> browser;
    juce::int64 fingerprint = 0;       // 0 when the root was not a folder
    BankIndexPtr index;                // null when the root was not a folder
    int removalGeneration = 0, rescanGeneration = 0;

    /** Tests only: results delivered after their browser was gone. */
    static std::atomic<int>& droppedCount();
};

namespace q85p
{
    /** How long a closing browser waits for a pass in progress before handing it over. */
    inline constexpr int pollThreadExitWaitMs = 500;

    /** Any thread: takes a thread whose owner could not wait for it (a pass blocked on a slow
        mount, say) and deletes it once it has ended. Kept threads are joined by the last
        PluginProcessor's destructor, before the host may unload the plug-in's code. */
    void keepUntilFinished (std::unique_ptr<juce::Thread> thread);

    /** Waits for every kept thread to end and deletes it. */
    void finishKeptThreads();

    /** Kept threads not yet deleted. */
    int numKeptThreads();
}
