#pragma once
// The analysis pane's maths: one captured buffer of one channel in, the smoothed per-bin quantity S,
// the 16 band levels, the peak and the readout texts out. Five analyses (DisplayType): power spectrum,
// cepstrum, cepstrally smoothed spectrum, linear and auditory 16-band filterbanks. S is smoothed over
// successive buffers (20 % new, 80 % old) until reset().
//
// Lifecycle: the analysis view owns one. While capture runs, each paint calls run() with the
// document's samples; reset() follows the Options command. All storage is allocated at construction
// for the largest FFTSize, so run() allocates nothing. Not thread-safe; the user-interface thread
// calls it.

#include <cstdint>
#include <string>
#include <vector>

#include "filterbank.h"
#include "settings.h"

namespace brisko {

struct Readout {
  std::string frequency;
  std::string level;
};

class Analysis {
 public:
  Analysis();

  // Clears S, the band levels and the peak.
  void reset();

  // Analyses the first FFTSize samples of `samples` (which holds at least that many).
  void run(const std::int16_t* samples, const Settings& s);

  // The readouts of the last run: the peak's frequency and level.
  Readout peakReadout(const Settings& s) const;

  // The readouts while capture is stopped and the mouse is at column mouseX of a pane `width` wide;
  // outside 0 <= mouseX < width they describe the peak instead.
  Readout mouseReadout(int mouseX, int width, const Settings& s) const;

  const double* smoothed() const { return smoothed_.data(); }  // S, FFTSize / 2 entries
  const float* bandLevels() const { return bandLevels_; }
  double peakValue() const { return peakValue_; }  // top of the scale
  int peakIndex() const { return peakIndex_; }     // bin, quefrency or band-centre bin
  int peakBand() const { return peakBand_; }       // filterbanks: band of the peak

  // Cepstrum: false when the pitch window (2 .. 20 ms) held no quefrency index of this buffer size.
  bool pitchFound() const { return pitchFound_; }

 private:
  void spectrum(int half);
  void filterbank(const Bands& bands, int half);
  void foldLogSpectrum(int half);
  void cepstrum(const Settings& s, int half);
  void smoothedSpectrum(const Settings& s, int half);

  std::vector<float> transform_;  // prepared samples, then their packed spectrum
  std::vector<double> smoothed_;  // S
  std::vector<float> cepstrum_;   // Y
  float bandLevels_[kBandCount] = {};
  double peakValue_ = 0;
  int peakIndex_ = 0;
  int peakBand_ = 0;
  bool pitchFound_ = true;
};

}  // namespace brisko
