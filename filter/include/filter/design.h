#pragma once
// Butterworth design: a low-pass prototype of second-order sections, the bilinear transform
// and, for the other types, a spectral transformation of the prototype.
//
// Lifecycle: filterdesign returns a new cascade (cascade.h) that the caller releases with
// filterfree. The design work tables belong to the calling thread, so designs on different
// threads do not interfere; filtertransform works on the tables filterdesign has just filled.

#include "filter/cascade.h"

enum filtertype : int {
    FILTER_LOWPASS = 1,   // edge f1
    FILTER_HIGHPASS = 2,  // edge f1
    FILTER_BANDPASS = 3,  // edges f1 < f2
    FILTER_BANDSTOP = 4,  // edges f1 < f2
};

// type:   1 .. 4 (filtertype).
// order:  even, 0 .. 20; the cascade has order / 2 sections, of 3 coefficients for types 1
//         and 2 and of 5 for types 3 and 4 (band filters of twice the order in z).
// f1, f2: band edges in Hz, 0 < f < fs / 2 (f2 is used by types 3 and 4 only).
// fs:     sampling rate in Hz, above 0.
// The response is 1/sqrt(2) at every edge. On bad parameters prints one of these to standard
// error and returns nullptr:
//   "filter: unknown filter type: %d\n", "filter: order of filter too large\n",
//   "filter: filter order must be even\n", "filter: filter order must not be negative\n",
//   "filter: lower band edge must be below upper band edge\n",
//   "filter: sampling rate must be positive\n",
//   "filter: edge frequencies must lie between 0 and half the sampling rate\n",
//   "filter: out of memory\n".
// Every design within these limits is stable: the sections are formed from the poles and zeros.
filtercascade* filterdesign(int type, int order, double f1, double f2, double fs);

// The spectral transformation of the prototype sections in the calling thread's work tables,
// in place: m the prototype edge, e1 and e2 the wanted edges, all as fractions of the sampling
// rate; sections the number of sections; type 2, 3 or 4. Returns the number of coefficients
// per section afterwards (3 for type 2, 5 for types 3 and 4; 3 unchanged for any other type).
int filtertransform(double m, double e1, double e2, int sections, int type);
