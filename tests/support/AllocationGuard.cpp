// The counting side of AllocationGuard: while a guard is armed on a thread, the allocation
// hook tells this thread's counter of every heap allocation.

#include "support/AllocationGuard.h"

#include "support/AllocationHook.h"

namespace
{
    // Constant-initialised, so reading them never allocates.
    thread_local int armedGuards = 0;
    thread_local long counted = 0;
    thread_local std::size_t firstCountedSize = 0;

    void countAllocation (std::size_t size) noexcept
    {
        if (counted++ == 0)
            firstCountedSize = size;
    }
}

namespace q85test
{
    AllocationGuard::AllocationGuard() noexcept
    {
        if (armedGuards++ == 0)
        {
            counted = 0;
            firstCountedSize = 0;
            setAllocationObserver (countAllocation);
        }
        countBefore = counted;
    }

    AllocationGuard::~AllocationGuard()
    {
        if (--armedGuards == 0)
            setAllocationObserver (nullptr);
    }

    long AllocationGuard::count() const noexcept { return counted - countBefore; }
    std::size_t AllocationGuard::firstSize() const noexcept { return firstCountedSize; }
    bool AllocationGuard::isAvailable() noexcept { return hooksMalloc(); }
}
