#pragma once

#include <cstddef>

// The one replacement of the heap functions that the tests watch allocations through: malloc,
// calloc, realloc, memalign, aligned_alloc, valloc, posix_memalign and every global operator
// new forward to the C library's allocator and, on a thread with an observer, tell it the size
// first. The unit tests count with it (AllocationGuard); the validation program, whose loaded
// plug-in's calls resolve to these replacements too, tells its own allocations from the
// plug-in's (AllocationWatch).
//
// A sanitizer brings its own allocator: then malloc and its relatives are not replaced, and
// operator new only where the program defines Q85_HOOK_NEW_UNDER_SANITIZERS (the validation
// program; the unit tests keep the sanitizer's own checks of new and delete).
namespace q85test
{
    /** Called on the allocating thread; it must not allocate, and sees its own allocations
        only if it allows that itself. */
    using AllocationObserver = void (*) (std::size_t size) noexcept;

    /** This thread's observer from now on; null stops it. */
    void setAllocationObserver (AllocationObserver observer) noexcept;

    /** True when malloc and its relatives are replaced (no sanitizer). */
    bool hooksMalloc() noexcept;

    /** True when the global operator new is replaced. */
    bool hooksOperatorNew() noexcept;
}
