#pragma once
// Radix-2 decimation-in-time FFT on Complex values. The forward transform zero-pads to a power of
// two and divides by the number of input samples; the inverse does not scale.
//
// Lifecycle: stateless; each call allocates its result and one bit-reversal table.

#include <memory>

#include "sigclass/complex.h"
#include "sigclass/signals.h"

namespace sigclass {

// Doublings of 1 needed to reach at least n (0 for n <= 1).
int Log2Ceil(int n);
// 2^k (1 for k <= 0).
int Pow2(int k);
// Entry i is i with its low Log2Ceil(n) bits reversed.
std::unique_ptr<int[]> BitReverseTable(int n);
// t = b w; b = a - t; a = a + t.
void Butterfly(Complex& a, Complex& b, const Complex& w);

// X[k] = (1/L) sum x_n e^{-j2pi kn/N}, N the power of two at or above L = x's length; the result's
// period is the bin spacing x's rate / N. An empty input gives one zero bin.
Spectrum FFT(const ComplexWaveform& x);
// y_n = sum X[k] e^{+j2pi kn/L}; an inverse transform only when L is a power of two.
ComplexWaveform IFFT(const Spectrum& X);

}  // namespace sigclass
