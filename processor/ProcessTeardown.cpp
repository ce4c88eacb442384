/*
 * Keeps a process-wide count of live processors and one replaceable callback under the same mutex,
 * and calls the callback when the count falls to zero.
 */
#include "processor/ProcessTeardown.h"

#include <mutex>

namespace q85p
{
namespace
{
    std::mutex teardownLock;
    int liveProcessors = 0;

    std::function<void()>& teardownWork()
    {
        // Built on first use, so a registration made during static initialisation still finds it
        // ready.
        static std::function<void()> work;
        return work;
    }
}

    void setLastProcessorTeardown (std::function<void()> work)
    {
        const std::lock_guard<std::mutex> held (teardownLock);
        teardownWork() = std::move (work);
    }

    void processorCreated()
    {
        const std::lock_guard<std::mutex> held (teardownLock);
        ++liveProcessors;
    }

    void processorDestroyed()
    {
        std::function<void()> work;
        {
            const std::lock_guard<std::mutex> held (teardownLock);
            if (--liveProcessors > 0)
                return;
            // Copied rather than moved, so the work stays registered and runs again if the count
            // later rises and returns to zero.
            work = teardownWork();
        }
        if (work)
            work();
    }
}
