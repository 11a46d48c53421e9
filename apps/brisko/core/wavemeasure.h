#pragma once
// Measures of one captured buffer that the waveform pane and the printout draw from: the trigger (the
// first sample of largest magnitude, where the drawn stretch starts), the RMS level, and the texts of
// the pane's readouts.

#include <string>

#include "wavepane/wavemeasure.h"

namespace brisko {

// Trigger and RMS over samples[0 .. n-1], as the shared waveform pane measures them.
using wavepane::WaveMeasure;
using wavepane::measureWave;

// "%1.3fVrms"
std::string rmsText(double rms);

// "%2.1fms": time of column mouseX in a pane `width` wide showing `shown` samples at sampleRate.
std::string timeText(int shown, int mouseX, int sampleRate, int width);

}  // namespace brisko
