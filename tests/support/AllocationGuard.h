#pragma once

#include <cstddef>

// Proves that code allocates nothing from the heap: while a guard is alive on a thread, every
// heap allocation made on that thread is counted (through the allocation hook,
// AllocationHook.h). Under a sanitizer, which brings its own allocator, malloc is not watched
// and isAvailable() says so.
namespace q85test
{
    class AllocationGuard
    {
    public:
        AllocationGuard() noexcept;
        ~AllocationGuard();

        AllocationGuard (const AllocationGuard&) = delete;
        AllocationGuard& operator= (const AllocationGuard&) = delete;

        /** Allocations on this thread since the guard was armed. */
        long count() const noexcept;

        /** The size asked for by the first counted allocation (0 when none). */
        std::size_t firstSize() const noexcept;

        /** False when the build cannot see allocations (a sanitizer owns malloc). */
        static bool isAvailable() noexcept;

    private:
        long countBefore = 0;
    };
}
