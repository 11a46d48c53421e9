#pragma once
// A two-pole resonator whose gain at 0 Hz is exactly 1, as the vowel signals use it.
//
// Lifecycle: returns a new one-section cascade of the filter library; the caller releases it with
// filterfree.

#include "filter/cascade.h"

namespace lamello {

// f: centre frequency, bw: bandwidth, fs: sampling rate, all in Hz. Denominator
// (1, -2 r cos(2 pi f / fs), r^2) with r = 1 - pi bw / fs; numerator (1, 0, 0) divided by the
// magnitude at 0 Hz. On an allocation failure writes "filter: out of memory\n" to standard error
// and returns nullptr.
filtercascade* MakeDcResonator(double f, double bw, double fs);

}  // namespace lamello
