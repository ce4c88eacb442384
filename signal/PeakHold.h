#pragma once

namespace q85p
{
    /** A peak that holds for a number of samples, then decays by a per-sample factor.
        Audio thread; plain data. */
    struct PeakHold
    {
        double value = 0.0;
        int counter = 0;   // samples of hold left

        /** A block of n samples whose peak is x: a new peak jumps and restarts the hold;
            otherwise the hold runs down, then the value decays by release^n (never below x). */
        void update (double x, int n, int hold, double release) noexcept;

        /** As update(), but a rising peak is approached by attack^n instead of jumped to. */
        void updateWithAttack (double x, int n, double attack, int hold, double release) noexcept;

        void clear() noexcept { value = 0.0; counter = 0; }
    };
}
