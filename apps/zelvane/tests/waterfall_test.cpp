// The waterfall's block analysis: window, bins, the zero-power case and the tracked peak level.
#include "waterfall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zelvane {
namespace {

std::vector<std::int16_t> tone(double hz, int count, double amplitude, int start = 0) {
  std::vector<std::int16_t> s(count);
  for (int i = 0; i < count; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * (start + i) / 16000.0)));
  return s;
}

int loudestBin(const WaterfallAnalysis& a) {
  int best = 2;
  for (int k = 2; k < kBins; ++k)
    if (a.level()[k] > a.level()[best]) best = k;
  return best;
}

TEST(WaterfallAnalysis, HammingWindowOverTheWhole2048Points) {
  WaterfallAnalysis a;
  EXPECT_NEAR(a.window()[0], 0.08f, 1e-6);
  EXPECT_NEAR(a.window()[2047], 0.08f, 1e-6);
  EXPECT_NEAR(a.window()[1023], 1.0f, 1e-5);
  EXPECT_EQ(a.trackedLevel(), 150.0f);
}

TEST(WaterfallAnalysis, ToneLandsInItsBinOf7Point8125Hz) {
  for (const double hz : {1000.0, 3007.8125, 250.0}) {
    SCOPED_TRACE(hz);
    WaterfallAnalysis a;
    const auto first = tone(hz, 1024, 8000), second = tone(hz, 1024, 8000, 1024);
    a.AddBlock(first.data(), 1024);
    a.AddBlock(second.data(), 1024);
    EXPECT_EQ(loudestBin(a), static_cast<int>(std::lround(hz / 7.8125)));
    EXPECT_EQ(a.level()[0], 0.0f);
    EXPECT_EQ(a.level()[1], 0.0f);
  }
}

TEST(WaterfallAnalysis, BlocksMoveThroughTheSampleHistoryOldestFirst) {
  WaterfallAnalysis a;
  std::vector<std::int16_t> one(1024, 1), two(1024, 2);
  a.AddBlock(one.data(), 1024);
  EXPECT_EQ(a.samples()[1023], 0);
  EXPECT_EQ(a.samples()[1024], 1);
  a.AddBlock(two.data(), 1024);
  EXPECT_EQ(a.samples()[0], 1);
  EXPECT_EQ(a.samples()[1023], 1);
  EXPECT_EQ(a.samples()[1024], 2);
  EXPECT_EQ(a.samples()[2047], 2);
}

TEST(WaterfallAnalysis, SilenceGivesZeroPowerBinsAndTheTrackedLevelDecaysOnePercentPerBlock) {
  WaterfallAnalysis a;
  const std::vector<std::int16_t> silence(1024, 0);
  a.AddBlock(silence.data(), 1024);
  EXPECT_EQ(a.level()[5], -std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(a.trackedLevel(), 148.5f);  // 0.99 x 150 + 0.01 x max(0, levels)
  a.AddBlock(silence.data(), 1024);
  EXPECT_FLOAT_EQ(a.trackedLevel(), 0.99f * 148.5f);
}

TEST(WaterfallAnalysis, LoudBinsLiftTheTrackedLevelByATenthOfTheDifference) {
  WaterfallAnalysis a;
  const auto loud = tone(2000, 1024, 30000);
  a.AddBlock(loud.data(), 1024);
  float peak = 0;
  for (int k = 1; k < kBins; ++k) peak = std::max(peak, a.level()[k]);
  ASSERT_GT(peak, 150.0f);  // 20 log10 of the power of a loud tone
  EXPECT_FLOAT_EQ(a.trackedLevel(), 0.9f * 150.0f + 0.1f * peak);
}

TEST(WaterfallAnalysis, RealFft2048OfAConstantIsItsSumAtZeroHertz) {
  std::vector<float> v(2048, 0.5f);
  RealFft2048(v.data());
  EXPECT_NEAR(v[0], 1024.0f, 1e-3);
  for (int k = 1; k < 2048; ++k) EXPECT_NEAR(v[k], 0.0f, 1e-3) << k;
}

}  // namespace
}  // namespace zelvane
