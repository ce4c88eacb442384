#pragma once

namespace q85p
{
    /** The delay of the 8x up-and-down chain at low frequencies, in host samples. The host is
        told the nearest whole number; the dry and LFE paths are delayed by that much. */
    constexpr double oversamplingLatency() noexcept { return 3.335925; }
}
