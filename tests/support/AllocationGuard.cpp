// The heap hooks of AllocationGuard: malloc, calloc, realloc, free and the global operator
// new and delete forward to the C library's own allocator and, on a thread with an armed
// guard, count the call. Defined in this one file so that the guard and the replacements
// always come together.

#include "support/AllocationGuard.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define Q85_ALLOCATION_HOOKS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define Q85_ALLOCATION_HOOKS 0
 #endif
#endif
#if ! defined(Q85_ALLOCATION_HOOKS) && defined(__GLIBC__)
 #define Q85_ALLOCATION_HOOKS 1
#endif
#ifndef Q85_ALLOCATION_HOOKS
 #define Q85_ALLOCATION_HOOKS 0
#endif

namespace
{
    // Constant-initialised, so reading them never allocates.
    thread_local int armedGuards = 0;
    thread_local long counted = 0;
    thread_local std::size_t firstCountedSize = 0;

    inline void note (std::size_t size) noexcept
    {
        if (armedGuards > 0)
        {
            if (counted++ == 0)
                firstCountedSize = size;
        }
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
        }
        countBefore = counted;
    }

    AllocationGuard::~AllocationGuard() { --armedGuards; }

    long AllocationGuard::count() const noexcept { return counted - countBefore; }
    std::size_t AllocationGuard::firstSize() const noexcept { return firstCountedSize; }
    bool AllocationGuard::isAvailable() noexcept { return Q85_ALLOCATION_HOOKS != 0; }
}

#if Q85_ALLOCATION_HOOKS
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        note (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        note (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        note (size);
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        __libc_free (pointer);
    }
}

namespace
{
    void* allocate (std::size_t size) noexcept
    {
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
    {
        note (size);
        auto a = static_cast<std::size_t> (alignment);
        if (a < sizeof (void*))
            a = sizeof (void*);
        void* p = nullptr;
        return ::posix_memalign (&p, a, size == 0 ? 1 : size) == 0 ? p : nullptr;
    }

    template <typename Pointer>
    Pointer orThrow (Pointer p)
    {
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }
}

void* operator new (std::size_t size)                                   { return orThrow (allocate (size)); }
void* operator new[] (std::size_t size)                                 { return orThrow (allocate (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a)               { return orThrow (allocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return orThrow (allocateAligned (size, a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

void operator delete (void* p) noexcept                                  { std::free (p); }
void operator delete[] (void* p) noexcept                                { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept           { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept         { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept   { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
#endif
