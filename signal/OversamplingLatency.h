#pragma once

namespace q85p
{
    /** The delay of the 8x up-and-down chain at low frequencies, in host samples, as the
        kernels are designed (tests check the measured delay against it). */
    constexpr double oversamplingLowFrequencyDelay() noexcept { return 3.335925; }

    /** The latency the host is told and the dry and LFE paths are delayed by: the chain's
        low-frequency delay rounded to the nearest whole sample, i.e. 3. */
    constexpr int oversamplingLatency() noexcept
    {
        return static_cast<int> (oversamplingLowFrequencyDelay() + 0.5);
    }
}
