#pragma once
// Measures of one captured buffer that the waveform pane and the printout draw from: the trigger (the
// first sample of largest magnitude, where the drawn stretch starts), the RMS level, and the texts of
// the pane's readouts.

#include <cstdint>
#include <string>

namespace brisko {

struct WaveMeasure {
  int trigger = 0;  // index of the first sample of largest magnitude among the first n
  double rms = 0;   // volts, full scale 32767 reading 5.0 V
};

// Trigger and RMS over samples[0 .. n-1].
WaveMeasure measureWave(const std::int16_t* samples, int n);

// "%1.3fVrms"
std::string rmsText(double rms);

// "%2.1fms": time of column mouseX in a pane `width` wide showing `shown` samples at sampleRate.
std::string timeText(int shown, int mouseX, int sampleRate, int width);

}  // namespace brisko
