#pragma once
// Butterworth design: a low-pass prototype of second-order sections and the bilinear transform;
// high-pass, band-pass and band-stop designs from the same prototype poles moved to the wanted
// type. Every design is held in second-order sections.
//
// Lifecycle: filterdesign returns a new cascade (cascade.h) that the caller releases with
// filterfree. The design work tables belong to the calling thread, so designs on different
// threads do not interfere.

#include "filter/cascade.h"

enum filtertype : int {
    FILTER_LOWPASS = 1,   // edge f1
    FILTER_HIGHPASS = 2,  // edge f1
    FILTER_BANDPASS = 3,  // edges f1 < f2
    FILTER_BANDSTOP = 4,  // edges f1 < f2
};

// type:   1 .. 4 (filtertype).
// order:  even, 0 .. 20. Every section has 3 coefficients: order / 2 sections for types 1 and
//         2; order sections for types 3 and 4 (band filters of twice the order in z, two
//         sections per pole pair of the prototype: the four poles of a narrow band, packed
//         close together, cannot be held stable in one fourth-order section).
// f1, f2: band edges in Hz, 0 < f < fs / 2 (f2 is used by types 3 and 4 only).
// fs:     sampling rate in Hz, above 0.
// The response is 1/sqrt(2) at every edge (within 1 %). Every cascade returned has finite
// coefficients, and every section (1, a1, a2) passes |a2| < 1 and |a1| < 1 + a2 exactly as
// stored, so that its poles lie strictly inside the unit circle. On bad parameters prints one
// of these to standard error and returns nullptr:
//   "filter: unknown filter type: %d\n", "filter: order of filter too large\n",
//   "filter: filter order must be even\n", "filter: filter order must not be negative\n",
//   "filter: lower band edge must be below upper band edge\n",
//   "filter: sampling rate must be positive\n",
//   "filter: edge frequencies must lie between 0 and half the sampling rate\n",
//   "filter: edges too close to 0, to half the sampling rate or to each other for a stable,
//    accurate design\n" (on one line), where the rounding of the coefficients would put a pole
//    on or outside the unit circle, or would move the gain at an edge more than 1 % from
//    1/sqrt(2) (measured: a low-pass or high-pass edge within 3e-8 fs of 0 or fs / 2; a band
//    edge within a few 1e-7 fs of them, or band edges less than about 1e-11 fs apart). Every
//    design with its edges at least 1e-6 fs from 0, from fs / 2 and from each other is held.
//   "filter: out of memory\n".
filtercascade* filterdesign(int type, int order, double f1, double f2, double fs);

// Whether 1 + a1 z^-1 + a2 z^-2 has both roots strictly inside the unit circle: |a2| < 1 and
// |a1| < 1 + a2, decided exactly on the doubles given, without rounding. False for a NaN or an
// infinity. Every section filterdesign returns passes it.
bool filterstablesection(double a1, double a2);
