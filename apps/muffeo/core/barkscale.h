#pragma once
// The Bark scale of critical bands: Bark = 6 asinh(f / 600), and its inverse.

namespace muffeo {

// f in Hz (any sign). Returns 6 ln(f/600 + sqrt((f/600)^2 + 1)).
double HzToBark(double f);

// z in Bark. Returns 600 sinh(z / 6).
double BarkToHz(double z);

}  // namespace muffeo
