#pragma once
// Decimal logarithm floored at -5, for decibel values of powers (10 * Log10Floor(p) >= -50 dB).

namespace signalmath {

// x: any value. Returns -5.0 when x < 0.00001 (so zero and negative inputs too), else log10(x).
double Log10Floor(double x);

}  // namespace signalmath
