/*
 * Lays out 16 overlapping bands as bin ranges and sums power under their triangular weights. Both
 * layouts step by half a band, so a band's centre lies near the next one's start.
 */
#include "filterbank.h"

#include <cmath>
#include <cstdlib>

#include "signalmath/erbrate.h"
#include "signalmath/log10floor.h"

namespace brisko {

namespace {
// hi is exclusive, and the cap keeps bandLevel() inside the power array.
int lastBinLimit(int hi, int halfSize) { return hi >= halfSize ? halfSize - 1 : hi; }
}  // namespace

Bands linearBands(int halfSize) {
  Bands bands;
  // For halfSize 512, w is about 60.2: band 0 has lo 0, ctr 30, hi 60, and band 1 starts at 30.
  const float w = 2.0f * halfSize / 17;
  for (int j = 0; j < kBandCount; ++j) {
    Band& b = bands[j];
    b.lo = static_cast<int>(j * w / 2);
    b.ctr = static_cast<int>((j + 1) * w / 2 + 0.5);
    b.hi = lastBinLimit(static_cast<int>((j + 2) * w / 2), halfSize);
    b.width = w;
  }
  return bands;
}

Bands auditoryBands(int halfSize, int sampleRate) {
  Bands bands;
  const int nyquist = sampleRate / 2;
  const double e0 = signalmath::ErbRate(100);
  const double e1 = signalmath::ErbRate(nyquist);
  const float step = static_cast<float>(2 * (e1 - e0) / 17);
  auto binAt = [&](double erb) { return signalmath::ErbRateToHz(erb) * halfSize / nyquist; };
  for (int j = 0; j < kBandCount; ++j) {
    Band& b = bands[j];
    b.lo = static_cast<int>(binAt(e0 + j * step / 2));
    b.ctr = static_cast<int>(binAt(e0 + (j + 1) * step / 2) + 0.5);
    b.hi = lastBinLimit(static_cast<int>(binAt(e0 + (j + 2) * step / 2)), halfSize);
    // A band narrower than a bin can get lo == hi and width 0; bandLevel() then skips its loop and
    // never divides by it.
    b.width = b.hi - b.lo;
  }
  return bands;
}

float bandLevel(const Band& band, const double* power) {
  double sum = 0;
  for (int i = band.lo; i < band.hi; ++i) sum += (1 - std::abs(i - band.ctr) / band.width) * power[i];
  return static_cast<float>(10 * signalmath::Log10Floor(sum));
}

}  // namespace brisko
