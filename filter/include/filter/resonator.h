#pragma once
// A single two-pole resonator with unity gain at its centre frequency.
//
// Lifecycle: returns a new one-section cascade (cascade.h), released with filterfree.

#include "filter/cascade.h"

// f:  centre frequency in Hz, 0 < f < fs / 2.
// bw: bandwidth in Hz, 0 < bw < fs / pi.
// fs: sampling rate in Hz.
// Denominator (1, -2 r cos(2 pi f / fs), r^2) with r = 1 - pi bw / fs, numerator (1, 0, -1)
// scaled so that the gain at f is 1. On failure prints to standard error and returns nullptr:
// "filter: out of memory\n", or "filter: resonator frequency must lie between 0 and half the
// sampling rate\n" (at 0 and fs / 2 the resonator has no gain to scale).
filtercascade* filterresonator(double f, double bw, double fs);
