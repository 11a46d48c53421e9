#pragma once
// The waterfall's block analysis: the newest 2048 samples, pre-emphasised, Hamming-windowed and
// transformed into 1024 bin levels (20 log10 of the power; bin k is k x 7.8125 Hz at 16 kHz), and
// a peak level that follows the loudest bin (fast attack, slow decay).
//
// Lifecycle: the child view owns one; for every captured block of 1024 left-channel samples it
// calls AddBlock, then paints from level() and trackedLevel(). No window, no sound, one thread.

#include <array>
#include <cstdint>

namespace zelvane {

constexpr int kFftSize = 2048;
constexpr int kBlockSize = 1024;
constexpr int kBins = 1024;
constexpr float kInitialTrackedLevel = 150.0f;

// The forward 2048-point real transform (1024 complex points, kernel exp(+2 pi i jk/2048)) with
// the packed layout: element 0 the 0 Hz term, element 1 the 8000 Hz term, then bins 1..1023.
void RealFft2048(float* values);

class WaterfallAnalysis {
 public:
  WaterfallAnalysis();

  // Shifts the newest 1024 samples to the front and appends `block` (count capped at 1024; a
  // short block leaves zeros at the end), then analyses the 2048.
  void AddBlock(const std::int16_t* block, int count);

  const std::array<std::int16_t, kFftSize>& samples() const { return samples_; }
  const std::array<float, kBins>& level() const { return level_; }
  float trackedLevel() const { return trackedLevel_; }
  const std::array<float, kFftSize>& window() const { return window_; }

 private:
  void Analyse();

  std::array<std::int16_t, kFftSize> samples_{};
  std::array<float, kFftSize> spectrum_{};
  std::array<float, kFftSize> window_{};
  std::array<float, kBins> level_{};
  float trackedLevel_ = kInitialTrackedLevel;
};

}  // namespace zelvane
