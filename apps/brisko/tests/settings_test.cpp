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

TEST(BriskoSettings, DamagedValuesAreBroughtIntoTheOptionsRanges) {
  Settings bad;
  bad.SampleRate = 0;
  bad.FFTSize = 100000;
  bad.PreEmp = 7;
  bad.Channels = 9;
  bad.DBRange = 0;
  bad.DType = -3;
  const Settings s = sanitised(bad);
  EXPECT_EQ(s.SampleRate, 8000);
  EXPECT_EQ(s.FFTSize, 16384);
  EXPECT_EQ(s.PreEmp, 1);
  EXPECT_EQ(s.Channels, 3);
  EXPECT_EQ(s.DBRange, 10);
  EXPECT_EQ(s.DType, Spectrum);

  bad = Settings{};
  bad.SampleRate = 96000;
  bad.FFTSize = 1000;  // not a power of two
  bad.Channels = 0;
  bad.DBRange = 500;
  bad.DType = 12;
  const Settings t = sanitised(bad);
  EXPECT_EQ(t.SampleRate, 44100);
  EXPECT_EQ(t.FFTSize, 1024);
  EXPECT_EQ(t.Channels, 1);
  EXPECT_EQ(t.DBRange, 100);
  EXPECT_EQ(t.DType, AuditoryFilterbank);

  Settings good;
  good.SampleRate = 22050;
  good.FFTSize = 512;
  good.PreEmp = 0;
  good.Channels = 2;
  good.DBRange = 70;
  good.DType = Filterbank;
  const Settings u = sanitised(good);
  EXPECT_EQ(u.SampleRate, 22050);
  EXPECT_EQ(u.FFTSize, 512);
  EXPECT_EQ(u.PreEmp, 0);
  EXPECT_EQ(u.Channels, 2);
  EXPECT_EQ(u.DBRange, 70);
  EXPECT_EQ(u.DType, Filterbank);
}

}  // namespace
}  // namespace brisko
