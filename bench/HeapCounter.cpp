// The heap hooks of HeapCounter: the C library's allocation calls forward to glibc's own
// allocator and, while a counter is alive, add or take off the size of each block. The
// standard library's operator new and delete (plain and aligned) allocate through these same
// calls, so replacing them here counts every C++ allocation too. Defined in this one file so
// that the counter and the replacements always come together.

#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define Q85_HEAP_HOOKS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define Q85_HEAP_HOOKS 0
 #endif
#endif
#if ! defined(Q85_HEAP_HOOKS) && defined(__GLIBC__)
 #define Q85_HEAP_HOOKS 1
#endif
#ifndef Q85_HEAP_HOOKS
 #define Q85_HEAP_HOOKS 0
#endif

#if Q85_HEAP_HOOKS
 #include <malloc.h>
#endif

namespace
{
    // Process-wide and constant-initialised, so the hooks never allocate to count.
    std::atomic<int> armedCounters { 0 };
    std::atomic<std::int64_t> liveBytes { 0 };
    std::atomic<std::int64_t> calls { 0 };

    inline bool armed() noexcept { return armedCounters.load (std::memory_order_relaxed) > 0; }

#if Q85_HEAP_HOOKS
    inline void noteAllocated (void* pointer) noexcept
    {
        if (pointer != nullptr && armed())
        {
            liveBytes.fetch_add ((std::int64_t) ::malloc_usable_size (pointer), std::memory_order_relaxed);
            calls.fetch_add (1, std::memory_order_relaxed);
        }
    }

    inline void noteFreed (void* pointer) noexcept
    {
        if (pointer != nullptr && armed())
            liveBytes.fetch_sub ((std::int64_t) ::malloc_usable_size (pointer), std::memory_order_relaxed);
    }
#endif
}

namespace q85bench
{
    HeapCounter::HeapCounter() noexcept
    {
        armedCounters.fetch_add (1, std::memory_order_relaxed);
        bytesBefore = liveBytes.load (std::memory_order_relaxed);
        callsBefore = calls.load (std::memory_order_relaxed);
    }

    HeapCounter::~HeapCounter() { armedCounters.fetch_sub (1, std::memory_order_relaxed); }

    std::int64_t HeapCounter::heldBytes() const noexcept { return liveBytes.load (std::memory_order_relaxed) - bytesBefore; }
    std::int64_t HeapCounter::allocations() const noexcept { return calls.load (std::memory_order_relaxed) - callsBefore; }
    bool HeapCounter::isAvailable() noexcept { return Q85_HEAP_HOOKS != 0; }
}

#if Q85_HEAP_HOOKS
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        void* p = __libc_malloc (size);
        noteAllocated (p);
        return p;
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        void* p = __libc_calloc (count, size);
        noteAllocated (p);
        return p;
    }

    void* realloc (void* pointer, std::size_t size)
    {
        noteFreed (pointer);
        void* p = __libc_realloc (pointer, size);
        // A failed realloc keeps the old block.
        noteAllocated (p != nullptr || size == 0 ? p : pointer);
        return p;
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        void* p = __libc_memalign (alignment, size);
        noteAllocated (p);
        return p;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) { return memalign (alignment, size); }

    void* valloc (std::size_t size)
    {
        void* p = __libc_valloc (size);
        noteAllocated (p);
        return p;
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* p = memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }

    void free (void* pointer)
    {
        noteFreed (pointer);
        __libc_free (pointer);
    }
}
#endif
