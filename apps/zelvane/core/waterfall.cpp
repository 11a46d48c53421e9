/*
 * Turns sound blocks into bin levels and a tracked peak. AddBlock slides a half-overlapping sample
 * window and runs Analyse, which reuses one buffer for the transform's input and output.
 */
#include "waterfall.h"

#include <algorithm>
#include <cmath>

#include "signalmath/realfft.h"

namespace zelvane {

void RealFft2048(float* values) { signalmath::RealFft(values, kFftSize / 2, +1); }

WaterfallAnalysis::WaterfallAnalysis() {
  const double pi = 3.14159265358979323846;
  for (int k = 0; k < kFftSize; ++k)
    window_[k] = static_cast<float>(0.54 - 0.46 * std::cos(2.0 * pi * k / (kFftSize - 1)));
}

void WaterfallAnalysis::AddBlock(const std::int16_t* block, int count) {
  std::copy(samples_.begin() + kBlockSize, samples_.end(), samples_.begin());
  const int n = std::clamp(count, 0, kBlockSize);
  std::copy(block, block + n, samples_.begin() + kBlockSize);
  std::fill(samples_.begin() + kBlockSize + n, samples_.end(), std::int16_t{0});
  Analyse();
}

void WaterfallAnalysis::Analyse() {
  // The first sample has no predecessor to subtract.
  spectrum_[0] = 0.0f;
  for (int k = 1; k < kFftSize; ++k)
    spectrum_[k] = (samples_[k] - 0.95f * samples_[k - 1]) * window_[k];
  RealFft2048(spectrum_.data());
  // Element 1 is not the imaginary part of bin 0, so it is cleared before the pairs are read.
  spectrum_[1] = 0.0f;
  for (int k = 0; k < kBins; ++k) {
    const float re = spectrum_[2 * k], im = spectrum_[2 * k + 1];
    // 20 log10 of the power, as the display's scale expects; a silent bin gives -infinity,
    // which the painting treats as the lowest level.
    level_[k] = 20.0f * std::log10(re * re + im * im);
  }
  level_[0] = level_[1] = 0.0f;

  // Starting from 0 keeps -infinity out of the tracked level. From 150, a peak of 200 moves it to
  // 155, a peak of 100 only to 149.5.
  float peak = 0.0f;
  for (int k = 1; k < kBins; ++k) peak = std::max(peak, level_[k]);
  if (peak > trackedLevel_)
    trackedLevel_ = 0.9f * trackedLevel_ + 0.1f * peak;
  else
    trackedLevel_ = 0.99f * trackedLevel_ + 0.01f * peak;
}

}  // namespace zelvane
