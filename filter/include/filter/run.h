#pragma once
// Running signals through a cascade (direct form II sections, state kept in the cascade).
//
// Lifecycle: call after filterdesign / filterresonator; successive calls continue the same
// signal until filterclear.

#include "filter/cascade.h"

#include <cstdint>

// Runs x through every section in turn and returns the last output in single precision
// (x itself for a cascade without sections).
float filtersample(filtercascade* cascade, double x);

// Filters count samples from input to output (which may be the same array). Each output is the
// filtered value truncated towards zero and saturated to -32768 .. 32767. Returns the largest
// absolute truncated output value before saturation, from which a caller can tell whether the
// block needed clipping.
double filterblock(filtercascade* cascade, const std::int16_t* input, std::int16_t* output,
                   int count);
