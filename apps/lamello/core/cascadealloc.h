#pragma once
// Cascades of the filter library's layout assembled by hand (the filters whose coefficients the
// program computes itself). Every array comes from calloc, so filterfree releases them.

#include "filter/cascade.h"

namespace lamello {

// A cascade of `sections` sections of `ncoef` coefficients, all zero (state included), or
// nullptr after writing "filter: out of memory\n" to standard error.
filtercascade* AllocCascade(int sections, int ncoef);

}  // namespace lamello
