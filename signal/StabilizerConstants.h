#pragma once

// The constants of the clip curves and of the stabiliser, in one place for the two versions
// that must compute the same: the scalar clipper (StabilizingClipper::processChannel) and its
// SIMD kernels (ClipperSimd.cpp).
namespace q85p::stabilizer
{
    // Knees of the clip curves: the identity below, a tanh bend towards 1 above.
    inline constexpr double vintageKneeUp = 0.89125;     // -1 dBFS, positive half-waves
    inline constexpr double vintageKneeDown = 0.8414;    // -1.5 dBFS, negative half-waves
    inline constexpr double modernKnee = 0.95499;        // -0.4 dBFS
    inline constexpr double sharpKnee = 0.94406;         // -0.5 dBFS

    /** SHARP's bump exp(-q^2) q^3 / 2 is left out from this q on, where it is 0 to double
        precision long since and huge inputs would make it 0 x infinity. */
    inline constexpr double sharpBumpLimit = 40.0;

    // The detector: on above -3 dBFS, off again below -3.5 dBFS.
    inline constexpr double detectorOnLevel = 0.70795;
    inline constexpr double detectorOffLevel = 0.66834;

    /** Rises count only from -9 dBFS up. */
    inline constexpr double riseFloorLevel = 0.353975;

    /** Anything louder is clipped to this first, and NaN taken as silence, so that no sample
        can turn the stabiliser's state into infinities or NaN. */
    inline constexpr double largestLevel = 1e30;

    /** The envelope's level in dB is taken above this. */
    inline constexpr double envelopeFloor = 1e-12;

    /** The controller moves only while the envelope is above this level, dB. */
    inline constexpr double controllerGateDb = -40.0;

    /** Ratios of levels are taken between levels of at least this. */
    inline constexpr double levelFloor = 1e-9;

    /** The rise over the window is capped at this, dB. */
    inline constexpr double largestWindowRiseDb = 6.0;

    // The over term of a steep rise between two samples: (rise in dB x 1000 - 1), at least 0,
    // times the flavour's transient factor x 0.05, capped at 3 dB.
    inline constexpr double overTermRiseScale = 1000.0;
    inline constexpr double overTermScale = 0.05;
    inline constexpr double largestOverTermDb = 3.0;
}
