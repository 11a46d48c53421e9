#pragma once
// In-place FFT of 2n real values through one n-point complex transform, packed spectrum layout.
//
// Lifecycle: a free function with no state visible between calls; call it from any thread.

namespace signalmath {

// values: 2n floats.
// n:      number of complex points (half the number of real values), a power of two,
//         1 <= n <= 2^30.
// sign:   +1 forward: 2n real samples in, packed spectrum out, with the kernel
//         exp(+2 pi i j k / (2n));
//         -1 inverse: packed spectrum in, real sequence out, n times the original samples
//         (not scaled: divide by n, half the number of real values).
// Packed spectrum: values[0] = X_0 (real DC term), values[1] = X_n (real Nyquist term),
// values[2k], values[2k+1] = real and imaginary part of X_k for k = 1 .. n-1.
// Throws std::invalid_argument, leaving values untouched, when n or sign is outside its range.
void RealFft(float* values, int n, int sign);

}  // namespace signalmath
