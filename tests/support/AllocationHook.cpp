/*
 * Puts its own heap functions in front of the C library's: each allocating one passes the
 * requested size to the calling thread's observer, if there is one, and then forwards the request.
 * The macros at the top decide which replacements exist in this build, and hooksMalloc() and
 * hooksOperatorNew() report that choice. The malloc family and operator new reach the underlying
 * allocator by separate routes, so that one request is reported once.
 */
#include "AllocationHook.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC announces its sanitizers with these macros, Clang through __has_feature. That test is
 // nested because a compiler without __has_feature could not parse it in the same condition.
 #define Q85_UNDER_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define Q85_UNDER_SANITIZER 1
 #endif
#endif
#ifndef Q85_UNDER_SANITIZER
 #define Q85_UNDER_SANITIZER 0
#endif

#if ! Q85_UNDER_SANITIZER && defined(__GLIBC__)
 // The forwarding below needs the __libc_ entry points, which are glibc's own. __GLIBC__ comes
 // from the library's headers, so this test has to stay after the includes.
 #define Q85_HOOK_MALLOC 1
#else
 #define Q85_HOOK_MALLOC 0
#endif

#if ! Q85_UNDER_SANITIZER || defined(Q85_HOOK_NEW_UNDER_SANITIZERS)
 // This does not depend on glibc: where malloc cannot be replaced, operator new still reports.
 #define Q85_HOOK_NEW 1
#else
 #define Q85_HOOK_NEW 0
#endif

namespace
{
    // In the executable's static TLS and constant-initialised: reading it never allocates.
    thread_local __attribute__ ((tls_model ("initial-exec"))) q85test::AllocationObserver observer = nullptr;

    // Inlined into every replacement, so an observer's stack starts: observer, replacement, caller.
    __attribute__ ((always_inline)) inline void note (std::size_t size) noexcept
    {
        // The observer stays set while it runs, so one that allocates comes back in here.
        if (observer != nullptr)
            observer (size);
    }
}

namespace q85test
{
    void setAllocationObserver (AllocationObserver newObserver) noexcept { observer = newObserver; }
    bool hooksMalloc() noexcept { return Q85_HOOK_MALLOC != 0; }
    bool hooksOperatorNew() noexcept { return Q85_HOOK_NEW != 0; }
}

#if Q85_HOOK_MALLOC
extern "C"
{
    // Forwarding to these names instead of malloc and its relatives keeps the replacements from
    // calling themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)                         { note (size); return __libc_malloc (size); }
    // The product is only for the observer; the C library gets both factors and makes its own
    // overflow check.
    void* calloc (std::size_t count, std::size_t size)      { note (count * size); return __libc_calloc (count, size); }
    // The full new size is reported, not the growth: going from 16 to 32 bytes reports 32.
    void* realloc (void* pointer, std::size_t size)         { note (size); return __libc_realloc (pointer, size); }
    void* memalign (std::size_t alignment, std::size_t size) { note (size); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) { note (size); return __libc_memalign (alignment, size); }
    void* valloc (std::size_t size)                         { note (size); return __libc_valloc (size); }
    void free (void* pointer)                               { __libc_free (pointer); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        // x & (x - 1) is zero only for powers of two: 16 & 15 is 0, but 24 & 23 is 16, so 24 is
        // refused. A refused request returns before note() and is not reported. Errors come back
        // as the return value, and *result is written only on success.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        note (size);
        void* pointer = __libc_memalign (alignment, size);
        if (pointer == nullptr)
            return ENOMEM;
        *result = pointer;
        return 0;
    }
}

namespace
{
    // Going straight to the C library bypasses the malloc replacement above, which would report
    // each operator new a second time.
    inline void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
    inline void* rawAlignedAllocate (std::size_t alignment, std::size_t size) noexcept { return __libc_memalign (alignment, size); }
}
#else
namespace
{
    inline void* rawAllocate (std::size_t size) noexcept { return std::malloc (size); }
    inline void* rawAlignedAllocate (std::size_t alignment, std::size_t size) noexcept
    {
        void* pointer = nullptr;
        // posix_memalign refuses alignments below the size of a pointer, so smaller ones are
        // raised: with 8-byte pointers, 4 becomes 8. Its blocks can be released with plain free,
        // which the operator delete forms rely on.
        return ::posix_memalign (&pointer, alignment < sizeof (void*) ? sizeof (void*) : alignment, size) == 0 ? pointer : nullptr;
    }
}
#endif

#if Q85_HOOK_NEW
namespace
{
    __attribute__ ((always_inline)) inline void* newOrNull (std::size_t size) noexcept
    {
        note (size);
        // The observer has seen the size as asked, even 0, but one byte is allocated then: malloc
        // (0) may return null, which orThrow would take for a failure.
        return rawAllocate (size == 0 ? 1 : size);
    }

    __attribute__ ((always_inline)) inline void* alignedNewOrNull (std::size_t size, std::align_val_t alignment) noexcept
    {
        note (size);
        return rawAlignedAllocate (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
    }

    template <typename Pointer>
    __attribute__ ((always_inline)) inline Pointer orThrow (Pointer p)
    {
        // Only the throwing forms pass through here; the nothrow forms hand the null to their
        // caller.
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }
}

void* operator new (std::size_t size)                                   { return orThrow (newOrNull (size)); }
void* operator new[] (std::size_t size)                                 { return orThrow (newOrNull (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return newOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return newOrNull (size); }
void* operator new (std::size_t size, std::align_val_t a)               { return orThrow (alignedNewOrNull (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return orThrow (alignedNewOrNull (size, a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { return alignedNewOrNull (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return alignedNewOrNull (size, a); }

// One free serves every form, sized, aligned or nothrow, because plain and aligned blocks come
// from the same allocator. With malloc hooked, this call reaches the replacement free above.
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
