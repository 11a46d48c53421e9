#include "settings.h"

#include <gtest/gtest.h>

namespace brisko {
namespace {

TEST(BriskoNearestFftSize, PicksNearestPowerOfTwoLargerOnTieWithinLimits) {
  struct Case { long long target; int size; };
  const Case cases[] = {
      {1002, 1024}, {192, 256}, {191, 128}, {160, 128}, {0, 128}, {-5, 128},
      {44100, 16384}, {16384, 16384}, {1LL << 40, 16384}, {5000, 4096}, {6144, 8192},
  };
  for (const Case& c : cases) EXPECT_EQ(nearestFftSize(c.target), c.size) << c.target;
}

TEST(BriskoSettings, FirstRunDefaultsShowTheCepstrum) {
  const Settings s;
  EXPECT_EQ(s.SampleRate, 11025);
  EXPECT_EQ(s.FFTSize, 1024);
  EXPECT_EQ(s.PreEmp, 1);
  EXPECT_EQ(s.Channels, 1);
  EXPECT_EQ(s.DBRange, 50);
  EXPECT_EQ(s.DType, Cepstrum);
}

Settings make(int rate, int fft, int preEmp, int channels, int range, int type) {
  Settings s;
  s.SampleRate = rate;
  s.FFTSize = fft;
  s.PreEmp = preEmp;
  s.Channels = channels;
  s.DBRange = range;
  s.DType = type;
  return s;
}

TEST(BriskoSettings, DamagedValuesAreBroughtIntoTheOptionsRanges) {
  struct Case { Settings read, used; };
  const Case cases[] = {
      {make(0, 100000, 7, 9, 0, -3), make(8000, 16384, 1, 3, 10, Spectrum)},
      {make(96000, 1000, 0, 0, 500, 12), make(44100, 1024, 0, 1, 100, AuditoryFilterbank)},
      {make(22050, 512, 0, 2, 70, Filterbank), make(22050, 512, 0, 2, 70, Filterbank)},  // valid: kept
      {make(-5, -1, -1, 3, 10, 4), make(8000, 128, 1, 3, 10, 4)},
  };
  for (const Case& c : cases) {
    const Settings s = sanitised(c.read);
    EXPECT_EQ(s.SampleRate, c.used.SampleRate);
    EXPECT_EQ(s.FFTSize, c.used.FFTSize);
    EXPECT_EQ(s.PreEmp, c.used.PreEmp);
    EXPECT_EQ(s.Channels, c.used.Channels);
    EXPECT_EQ(s.DBRange, c.used.DBRange);
    EXPECT_EQ(s.DType, c.used.DType);
  }
}

}  // namespace
}  // namespace brisko
