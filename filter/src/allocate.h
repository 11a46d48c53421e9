#pragma once
// Allocation of a zeroed cascade for the design functions.

#include "filter/cascade.h"

namespace filter::detail {

// nsections zeroed sections of ncoef coefficients each (calloc, as filterfree expects), or,
// on failure, "filter: out of memory\n" on standard error, nothing left allocated, nullptr.
filtercascade* allocateCascade(int nsections, int ncoef);

}  // namespace filter::detail
