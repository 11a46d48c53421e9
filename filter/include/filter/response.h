#pragma once
// Frequency response of a cascade.

#include "filter/cascade.h"

// The magnitude of the response at f Hz for sampling rate fs: the modulus of the product over
// the sections of N(w) / D(w), w = 2 pi f / fs; a section whose |N| or |D| is 0 contributes 0.
// 1 for a cascade without sections.
double filterresponse(const filtercascade* cascade, double f, double fs);

// out = a * b for complex numbers held as (re, im) pairs; out may be a or b.
void filtercmul(const double a[2], const double b[2], double out[2]);
