#pragma once
// In-place radix-2 complex FFT on interleaved single-precision data.
//
// Lifecycle: a free function with no state visible between calls; call it from any thread.
// Internally it keeps per-size twiddle and bit-reversal tables that are built on the first
// call for a size and shared, read-only, by every later call.

namespace signalmath {

// values: n complex points as 2n floats, real part of point k at 2k, imaginary part at 2k+1.
// n:      number of complex points, a power of two, 1 <= n <= 2^30.
// sign:   +1 or -1, the sign of the exponent of the kernel.
// Afterwards point k holds X_k = sum_j x_j exp(sign * 2 pi i j k / n). Neither direction is
// scaled: a transform with +1 followed by one with -1 returns n times the input.
// Throws std::invalid_argument, leaving values untouched, when n or sign is outside its range.
void ComplexFft(float* values, int n, int sign);

}  // namespace signalmath
