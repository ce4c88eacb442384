#pragma once

#include <cmath>

namespace q85p
{
    /** -0.01 dBFS: the last line of defence after the clipper's own flavour ceiling. */
    inline constexpr double outputCeiling = 0.9988493699365052;

    /** The largest float not above the ceiling. The nearest float to the ceiling lies above it,
        so a plain conversion would lift samples at the ceiling over it in a float host. */
    inline const float floatOutputCeiling = [] {
        const float nearest = static_cast<float> (outputCeiling);
        return nearest > outputCeiling ? std::nextafter (nearest, 0.0f) : nearest;
    }();

    /** Audio thread: a processed sample for a float host. Rounds like a plain conversion,
        except that a sample at or below the ceiling never comes out above it. */
    inline float toHostFloat (double sample) noexcept
    {
        const float rounded = static_cast<float> (sample);
        if (std::abs (rounded) > outputCeiling && std::abs (sample) <= outputCeiling)
            return std::copysign (floatOutputCeiling, rounded);
        return rounded;
    }
}
