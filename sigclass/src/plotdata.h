#pragma once
// The values that the array classes hand to a Graph when they plot, kept apart for tests.

#include <vector>

#include "sigclass/waveclasses.h"

namespace sigclass {

// (minimum, maximum) pairs of groups of length / 3000 + 1 samples (that group size is stored in
// `group`); trailing samples that do not fill a group are left out.
std::vector<double> EnvelopeOf(const WaveShort& w, int& group);
// 20 log10 of each magnitude above 0.00001, -100 for the others.
WaveDouble DecibelsOf(const WaveComplex& w);

}  // namespace sigclass
