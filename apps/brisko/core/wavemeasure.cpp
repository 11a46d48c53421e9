/*
 * Formats the waveform pane's level and time readouts.
 */
#include "wavemeasure.h"

#include <cstdio>

namespace brisko {

std::string rmsText(double rms) {
  char text[32];
  std::snprintf(text, sizeof text, "%1.3fVrms", rms);
  return text;
}

std::string timeText(int shown, int mouseX, int sampleRate, int width) {
  char text[32];
  // Column 512 of 1024, showing 1024 samples at 11025 Hz, gives 46.4 ms; a zero width gives 0.
  const double ms = width > 0 ? 1000.0 * shown * mouseX / (static_cast<double>(sampleRate) * width) : 0.0;
  std::snprintf(text, sizeof text, "%2.1fms", ms);
  return text;
}

}  // namespace brisko
