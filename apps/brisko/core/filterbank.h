#pragma once
// The 16 half-overlapping triangular bands of brisko's two filterbank analyses, as bin ranges of the
// power spectrum: evenly spaced in frequency (Filterbank) or on the ERB-rate scale from 100 Hz to half
// the sample rate (Auditory Filterbank).

#include <array>

namespace brisko {

constexpr int kBandCount = 16;

struct Band {
  int lo = 0;        // first bin summed
  int ctr = 0;       // centre bin, weight 1
  int hi = 0;        // one past the last bin summed
  double width = 1;  // the weight falls by |bin - ctr| / width
};

using Bands = std::array<Band, kBandCount>;

// halfSize = FFTSize / 2 bins; sampleRate in Hz.
Bands linearBands(int halfSize);
Bands auditoryBands(int halfSize, int sampleRate);

// Level in dB of one band of the smoothed linear power `power` (halfSize entries).
float bandLevel(const Band& band, const double* power);

}  // namespace brisko
