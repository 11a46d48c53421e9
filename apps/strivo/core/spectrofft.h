#pragma once
// The spectrogram's own forward FFTs. They follow the classic radix-2 method of the suite's
// signal maths (bit reversal, butterfly stages with a double-precision twiddle recurrence, the
// real transform's post-processing with the packed layout: element 0 the DC term, element 1 the
// Nyquist term) with one difference: in each butterfly the real part of the product stays in
// double precision and only the imaginary part is rounded to single precision before use.
// Free functions, no state; any thread.

namespace strivo {

// n complex points (2n floats, interleaved), n a power of two >= 1; kernel exp(+2 pi i jk/n);
// no scaling.
void SpectroComplexFft(float* values, int n);

// 2n real samples in, packed spectrum out (n a power of two >= 2); kernel exp(+2 pi i jk/(2n)).
void SpectroRealFft(float* values, int n);

}  // namespace strivo
