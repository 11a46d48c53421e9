#include "wavemeasure.h"

#include <cmath>
#include <cstdio>

namespace brisko {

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

std::string rmsText(double rms) {
  char text[32];
  std::snprintf(text, sizeof text, "%1.3fVrms", rms);
  return text;
}

std::string timeText(int shown, int mouseX, int sampleRate, int width) {
  char text[32];
  const double ms = width > 0 ? 1000.0 * shown * mouseX / (static_cast<double>(sampleRate) * width) : 0.0;
  std::snprintf(text, sizeof text, "%2.1fms", ms);
  return text;
}

}  // namespace brisko
