#pragma once

#include <cstdint>

// Counts what the heap hands out while a HeapCounter is alive: every malloc, calloc, realloc
// and aligned allocation of the process, which is also where operator new gets its memory
// (JUCE's buffers come from malloc, the standard containers from operator new), and what is
// freed again. The replacements live in HeapCounter.cpp; under a sanitizer (which brings its
// own allocator) nothing is replaced and isAvailable() says so.
namespace q85bench
{
    class HeapCounter
    {
    public:
        HeapCounter() noexcept;
        ~HeapCounter();

        HeapCounter (const HeapCounter&) = delete;
        HeapCounter& operator= (const HeapCounter&) = delete;

        /** Bytes allocated minus bytes freed since the counter started (as the allocator sized
            the blocks: at least what was asked for). */
        std::int64_t heldBytes() const noexcept;

        /** Allocation calls since the counter started. */
        std::int64_t allocations() const noexcept;

        /** False when the build cannot see allocations (a sanitizer owns malloc). */
        static bool isAvailable() noexcept;

    private:
        std::int64_t bytesBefore = 0, callsBefore = 0;
    };
}
