/*
 * Allocates a vector slightly larger than asked and exposes the part that begins at its first
 * aligned address. Element access goes through data(), which adds the offset found by assign, so
 * that offset holds only for the current allocation.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace q85p
{
    /** A resizable array of doubles that starts on a 64-byte boundary (a cache line, and the
        widest SIMD vector), so that rows of 8 doubles never straddle two cache lines. */
    class AlignedDoubles
    {
    public:
        AlignedDoubles() = default;
        AlignedDoubles (const AlignedDoubles& other) { *this = other; }
        AlignedDoubles& operator= (const AlignedDoubles& other)
        {
            /* The offset is worked out afresh rather than copied, because the new block may start
               at a different distance from a boundary. */
            assign (other.count, 0.0);
            std::copy (other.begin(), other.end(), begin());
            return *this;
        }

        /** Allocates. */
        void assign (std::size_t size, double value)
        {
            /* The 64 / 8 = 8 spare doubles leave room for the largest possible offset, 7. */
            storage.assign (size + alignment / sizeof (double), value);
            const auto address = reinterpret_cast<std::uintptr_t> (storage.data());
            /* An address 16 bytes past a boundary gives (64 - 16) / 8 = 6 doubles to skip. The
               outer modulo turns 64 into 0 when the address is already aligned. */
            offset = ((alignment - address % alignment) % alignment) / sizeof (double);
            count = size;
        }

        void fill (double value) noexcept        { std::fill (begin(), end(), value); }
        double* data() noexcept                  { return storage.data() + offset; }
        const double* data() const noexcept      { return storage.data() + offset; }
        double* begin() noexcept                 { return data(); }
        double* end() noexcept                   { return data() + count; }
        const double* begin() const noexcept     { return data(); }
        const double* end() const noexcept       { return data() + count; }
        std::size_t size() const noexcept        { return count; }

    private:
        static constexpr std::size_t alignment = 64;
        std::vector<double> storage;
        std::size_t offset = 0, count = 0;
    };
}
