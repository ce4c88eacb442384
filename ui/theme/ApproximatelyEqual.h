#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace q85p
{
    /** True when two floats differ by at most one epsilon, absolutely or relative to the larger
        magnitude. JUCE 7's approximatelyEqual is relative only, so near zero it says "equal"
        only for identical values. */
    inline bool approximatelyEqual (float a, float b) noexcept
    {
        constexpr auto epsilon = std::numeric_limits<float>::epsilon();
        const auto difference = std::abs (a - b);
        return difference <= epsilon || difference <= epsilon * std::max (std::abs (a), std::abs (b));
    }
}
