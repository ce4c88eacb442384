#pragma once

#include <functional>

// Work that must end before the plug-in's code can be unloaded, such as a bank scan that was
// still reading when its window closed. The interface registers it; the destructor of the last
// PluginProcessor in the process runs it, since a host unloads the library only after it has
// deleted every instance. Any thread.
namespace q85p
{
    /** Replaces the teardown work (an empty function removes it). */
    void setLastProcessorTeardown (std::function<void()> work);

    /** PluginProcessor's constructor and destructor count the live instances; the destructor
        that leaves none runs the teardown work (outside any lock, so it may block). */
    void processorCreated();
    void processorDestroyed();
}
