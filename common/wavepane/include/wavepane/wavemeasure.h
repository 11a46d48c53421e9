#pragma once
// Measures of one captured buffer that a waveform pane draws from: the trigger (the first sample of
// largest magnitude, where the drawn stretch starts, so that successive buffers line up) and the
// RMS level. Windowless; the printouts of the capture programs use it too.

#include <cstdint>

namespace wavepane {

struct WaveMeasure {
  int trigger = 0;  // index of the first sample of largest magnitude among the first n
  double rms = 0;   // volts, full scale 32767 reading 5.0 V
};

// Trigger and RMS over samples[0 .. n-1], in one pass.
WaveMeasure measureWave(const std::int16_t* samples, int n);

}  // namespace wavepane
