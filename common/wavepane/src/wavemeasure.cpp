#include "wavepane/wavemeasure.h"

#include <cmath>

namespace wavepane {

WaveMeasure measureWave(const std::int16_t* samples, int n) {
  WaveMeasure m;
  int largest = 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const int s = samples[i];
    if (s > largest || s < -largest) {
      m.trigger = i;
      largest = s < 0 ? -s : s;
    }
    const double v = s / 6553.5;
    sum += v * v;
  }
  m.rms = n > 0 ? std::sqrt(sum / n) : 0;
  return m;
}

}  // namespace wavepane
