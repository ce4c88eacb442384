/*
 * Tracks a peak over blocks of samples, either jumping to a new maximum or easing up to it, with
 * all its state in value and counter.
 */
#include "signal/PeakHold.h"

#include <cmath>

namespace q85p
{
    void PeakHold::update (double x, int n, int hold, double release) noexcept
    {
        if (x >= value)
        {
            value = x;
            counter = hold;
        }
        else if (counter < 1)
        {
            value *= std::pow (release, n);
            if (x > value)
                value = x;
        }
        else
        {
            // counter may drop below zero here; the decay begins with the next block.
            counter -= n;
        }
    }

    void PeakHold::updateWithAttack (double x, int n, double attack, int hold, double release) noexcept
    {
        if (x >= value)
        {
            value = std::pow (attack, n) * (value - x) + x;
            counter = hold;
        }
        else
        {
            update (x, n, hold, release);
        }
    }
}
