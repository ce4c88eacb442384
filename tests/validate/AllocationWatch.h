#pragma once

#include <cstddef>
#include <string>

namespace q85validate
{
    /** Counts heap allocations made on one thread while armed: the host process replaces the
        global operator new (and, outside sanitizer builds, malloc and its relatives), so an
        allocation inside the loaded plug-in is seen too. Arm it around a render call on the
        audio thread; other threads are never counted. */
    class AllocationWatch
    {
    public:
        /** Starts counting on the calling thread; nothing allocates here. */
        static void arm() noexcept;

        /** Stops counting; returns how many allocations were made since arm() with the plug-in
            on the call stack. */
        static long disarm() noexcept;

        /** Allocations since arm() with no plug-in code on the call stack: the host's own. */
        static long hostAllocations() noexcept;

        /** Allocations since arm() made by the dynamic loader for a thread's first use of a
            loaded library's thread-local variables: once per thread and library, not by
            operator new; counted apart from the plug-in's own. */
        static long loaderAllocations() noexcept;

        /** The size of the first plug-in allocation counted since the last arm(). */
        static std::size_t firstSize() noexcept;

        /** The call stack of the first plug-in allocation (or, with `host`, the first host
            allocation) since the last arm(), one frame a line; only while disarmed (it allocates). */
        static std::string firstStack (bool host = false);

        /** Message thread, whenever an instance was created: the loaded file whose name ends with
            `fileName` is the plug-in; allocations with its code on the stack are its own. */
        static void watchModule (const std::string& fileName);

        /** Finds the dynamic loader; called once before the first render. */
        static void findLoader();

        /** True when malloc is watched as well as operator new. */
        static bool watchesMalloc() noexcept;

        /** Loads what the stack capture needs before the first render, so that capturing a
            stack never allocates on its own. */
        static void warmUp();
    };

    /** Arms the watch for its lifetime and leaves the count in `result`. */
    class ScopedAllocationWatch
    {
    public:
        explicit ScopedAllocationWatch (long& resultToFill) noexcept : result (resultToFill) { AllocationWatch::arm(); }
        ~ScopedAllocationWatch() { result = AllocationWatch::disarm(); }

        ScopedAllocationWatch (const ScopedAllocationWatch&) = delete;
        ScopedAllocationWatch& operator= (const ScopedAllocationWatch&) = delete;

    private:
        long& result;
    };
}
