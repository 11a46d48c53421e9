/*
 * Maps hertz to Bark and back through inverse hyperbolic sine formulas.
 */
#include "barkscale.h"

#include <cmath>

namespace muffeo {

double HzToBark(double f) { return 6.0 * std::asinh(f / 600.0); }

double BarkToHz(double z) { return 600.0 * std::sinh(z / 6.0); }

}  // namespace muffeo
