#pragma once
// The first steps of every brisko analysis and of the printed spectrum: remove the mean of one
// buffer, apply the optional pre-emphasis, and transform to a packed spectrum (signalmath layout)
// whose Nyquist term is dropped, so that pair k is bin k for k = 0 .. n/2 - 1.

#include <cstdint>

namespace brisko {

// samples: n values; x: n floats, overwritten. n a power of two.
void preparedSpectrum(const std::int16_t* samples, int n, bool preEmphasis, float* x);

// Power of bin k of a packed spectrum.
inline double binPower(const float* x, int k) {
  return static_cast<double>(x[2 * k]) * x[2 * k] + static_cast<double>(x[2 * k + 1]) * x[2 * k + 1];
}

}  // namespace brisko
