/*
 * Designs a single resonator section from its frequency and bandwidth, then scales it by its own
 * measured gain.
 */
#include "dcresonator.h"

#include <cmath>
#include <numbers>

#include "cascadealloc.h"
#include "filter/response.h"

namespace lamello {

filtercascade* MakeDcResonator(double f, double bw, double fs) {
  filtercascade* cascade = AllocCascade(1, 3);
  if (!cascade) return nullptr;
  filtersection& section = cascade->sections[0];
  const double r = 1.0 - std::numbers::pi * bw / fs;
  section.den[0] = 1.0;
  section.den[1] = -2.0 * r * std::cos(2.0 * std::numbers::pi * f / fs);
  section.den[2] = r * r;
  section.num[0] = 1.0;
  // The numerator must already be 1 here, since the response is measured on this same cascade.
  section.num[0] /= filterresponse(cascade, 0.0, fs);
  return cascade;
}

}  // namespace lamello
