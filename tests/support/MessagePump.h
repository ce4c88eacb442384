#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own Linux message dispatch, which runDispatchLoopUntil uses where modal loops are
    // permitted; this build forbids them, so the trials call it themselves.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace q85test
{
    /** Set once a test window has been open (GuiDisplay.cpp): makes JUCE read window events
        that Xlib has already queued, which it otherwise leaves until the next byte arrives. */
    inline void (*nudgeWindowEvents)() = nullptr;

    /** Message thread: dispatches pending messages until `done` returns true, calling `between`
        after each pass (the host's own message-thread work, e.g. LV2 state calls). */
    inline void pumpMessagesUntil (const std::function<bool()>& done, const std::function<void()>& between = {})
    {
        while (! done())
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }
            if (between)
                between();
            if (nudgeWindowEvents != nullptr)
                nudgeWindowEvents();
            juce::Thread::sleep (1);
        }
    }

    /** Message thread: as pumpMessagesUntil, giving up after about this many milliseconds of
        real time (a window server answering, say); true when `done` came true. */
    inline bool pumpMessagesWithin (int milliseconds, const std::function<bool()>& done,
                                    const std::function<void()>& between = {})
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        pumpMessagesUntil ([&] { return done() || juce::Time::getMillisecondCounter() >= end; }, between);
        return done();
    }

    /** Message thread: dispatches pending messages for about this long. */
    inline void pumpMessagesFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        pumpMessagesUntil ([end] { return juce::Time::getMillisecondCounter() >= end; });
    }
}
