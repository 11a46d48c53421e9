#pragma once
// One radix-2 butterfly stage of the complex FFT, with a vectorised variant chosen at run time.

#include <cstddef>

namespace signalmath::detail {

// values: n interleaved complex points; half: distance between the two inputs of a butterfly;
// twiddles: half interleaved (wr, wi) factors for sign +1; wiSign: +1 or -1, applied to wi.
// For each butterfly with top point a and bottom point b and factor w:
//   t = w * b, each part computed in double and rounded to float;  b = a - t;  a = a + t.
void butterflyStage(float* values, std::size_t n, std::size_t half, const double* twiddles,
                    double wiSign);

}  // namespace signalmath::detail
