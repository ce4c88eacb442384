#pragma once

#include "signal/Oversampler.h"
#include "signal/StabilizingClipper.h"

namespace q85p
{
    /** Audio thread: upsamples the listed channels of the block to 8x, clips them (listed
        channel k is clipper channel k) and brings them back down in place, one lane group and
        a few dozen samples at a time, so that the 8x signal never leaves the cache. The result
        is the same, to the bit, as Oversampler::upsample, StabilizingClipper::process and
        Oversampler::downsample on those channels; unlisted channels are left untouched and the
        8x buffer is not used (the oversampler may be prepared for the one pass only). samples <= the prepared block size; driveCurve: 8 x samples gains
        or null. */
    void processOversampledClip (Oversampler& oversampler, StabilizingClipper& clipper,
                                 juce::AudioBuffer<double>& block, const int* channels, int count, int samples,
                                 const double* driveCurve) noexcept;
}
