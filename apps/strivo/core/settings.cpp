/*
 * Turns settings into sample counts: the defaults give a window of 85, a step of 32, and 50
 * columns raised to 56, so 1792 samples.
 */
#include "settings.h"

#include <algorithm>

#include "framering.h"

namespace strivo {

DerivedSettings Derive(const SpectrogramSettings& s) {
  DerivedSettings d;
  d.winlen = std::clamp(static_cast<int>(s.rate * 1.6 / std::max(s.bandwidth, 1)), 1, kMaxWindow);
  d.step = std::max((s.tenths * s.rate) / 10000, 1);
  d.columns = (s.rate / 10) / d.step;
  if (d.columns % 8 != 0) d.columns += 8 - d.columns % 8;
  d.columns = std::max(d.columns, 8);
  d.bufsamples = d.columns * d.step;
  return d;
}

}  // namespace strivo
