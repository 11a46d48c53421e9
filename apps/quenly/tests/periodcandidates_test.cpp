// The period candidates (windowed autocorrelation over the window's own) and the forward path
// search, against the formulas written out directly in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "periodcandidates.h"

namespace quenly {
namespace {

// r_x at lag k written out: the frame less its mean times a Hanning window, its correlation at k
// over its energy, divided by the window's correlation at k over the window's energy.
double DirectRx(const std::vector<double>& x, int k) {
  const int n = int(x.size());
  double mean = 0;
  for (double v : x) mean += v / n;
  std::vector<double> w(n), y(n);
  for (int i = 0; i < n; ++i) {
    w[i] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / n);
    y[i] = (x[i] - mean) * w[i];
  }
  double yy = 0, yk = 0, ww = 0, wk = 0;
  for (int i = 0; i < n; ++i) {
    yy += y[i] * y[i];
    ww += w[i] * w[i];
    if (i + k < n) {
      yk += y[i] * y[i + k];
      wk += w[i] * w[i + k];
    }
  }
  return (yk / yy) / (wk / ww);
}

TEST(PeriodCandidates, CorrelationIsTheWindowedOneOverTheWindows) {
  std::vector<double> x(2646);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = 300 + 4000 * std::sin(2 * M_PI * 131.7 * i / 44100) + 1500 * std::sin(2 * M_PI * 3 * 131.7 * i / 44100 + 1);
  PeriodCandidates c;
  const std::vector<Candidate>& found = c.Find(x.data(), int(x.size()), 88, 882);
  ASSERT_FALSE(found.empty());
  ASSERT_EQ(c.correlation().size(), x.size() / 2 + 1);
  for (int k : {1, 88, 200, 335, 600, 882, 1200, 1323}) EXPECT_NEAR(c.correlation()[k], DirectRx(x, k), 2e-4) << "lag " << k;
  // The strongest candidate is one period (44100 / 131.7 = 334.85 lags); strengths favour short
  // lags by 0.01 an octave, and run strongest first.
  EXPECT_NEAR(found.front().lag, 44100 / 131.7, 0.2);
  for (size_t i = 1; i < found.size(); ++i) EXPECT_GE(found[i - 1].strength, found[i].strength);
  EXPECT_DOUBLE_EQ(CandidateStrength(0.9, 441, 882), 0.9 + 0.01);
  EXPECT_DOUBLE_EQ(CandidateStrength(0.9, 882, 882), 0.9);
  // Three periods of the lowest pitch, at most what there is.
  EXPECT_EQ(CandidateWindowLength(882, 4096), 2646);
  EXPECT_EQ(CandidateWindowLength(1470, 4096), 4096);
  EXPECT_EQ(CandidateWindowLength(882, 2048), 2048);
  // A lag range beyond half the frame has no candidates.
  EXPECT_TRUE(c.Find(x.data(), 1000, 600, 882).empty());
}

TEST(PathSearch, JumpsCostPerOctaveAndAnUnvoicedFrameEndsThePath) {
  PathSearch path;
  // Alone, the strongest candidate wins.
  EXPECT_EQ(path.Next({{200, 0.90}, {100, 0.95}}), 100);
  path.Reset();
  EXPECT_EQ(path.Next({{200, 0.95}, {100, 0.90}}), 200);
  // After it, a frame whose one-octave-longer candidate is 0.3 stronger stays (a jump costs 0.35)...
  EXPECT_EQ(path.Next({{200, 0.60}, {400, 0.90}}), 200);
  // ... while one 0.45 stronger moves: 200 then 400 costs -0.95 + 0.35 - 0.95 = -1.55, staying
  // at 200 costs -0.95 - 0.5 = -1.45.
  path.Reset();
  path.Next({{200, 0.95}, {400, 0.50}});
  EXPECT_EQ(path.Next({{200, 0.50}, {400, 0.95}}), 400);
  // Costs add up along a path: two frames a little stronger at 400 do not outweigh a jump...
  path.Reset();
  path.Next({{200, 0.90}});
  EXPECT_EQ(path.Next({{200, 0.80}, {400, 0.95}}), 200);
  EXPECT_EQ(path.Next({{200, 0.80}, {400, 0.95}}), 200);
  // ... but a third does (0.45 over three frames against a jump of 0.35).
  EXPECT_EQ(path.Next({{200, 0.80}, {400, 0.95}}), 400);
  // An unvoiced frame ends every path.
  EXPECT_EQ(path.Next({}), 0);
  EXPECT_EQ(path.Next({{200, 0.90}, {100, 0.95}}), 100);
}

TEST(PeriodCandidates, OnlyPeaksAboveTheFloorAreCandidatesStrongestFirstUpToTheLimit) {
  // A voice with a weak third harmonic in noise: strong peaks at its periods, weak ones between.
  std::vector<double> x(2646);
  std::uint64_t state = 7;
  for (size_t i = 0; i < x.size(); ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double noise = double(state >> 11) / double(1ull << 53) - 0.5;
    x[i] = 4000 * std::sin(2 * M_PI * 181.3 * i / 44100) + 700 * std::sin(2 * M_PI * 3 * 181.3 * i / 44100) + 6000 * noise;
  }
  PeriodCandidates c;
  const std::vector<Candidate> all = c.Find(x.data(), int(x.size()), 44, 882, -1e300, 1000);
  const std::vector<double> rx = c.correlation();
  std::vector<Candidate> expected;
  for (const Candidate& k : all)
    if (rx[std::lround(k.lag)] > 0.225) expected.push_back(k);
  ASSERT_GT(expected.size(), 1u);
  ASSERT_LT(expected.size(), all.size());
  const std::vector<Candidate> kept = c.Find(x.data(), int(x.size()), 44, 882, 0.225, 1000);
  ASSERT_EQ(kept.size(), expected.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_DOUBLE_EQ(kept[i].lag, expected[i].lag);
    EXPECT_DOUBLE_EQ(kept[i].strength, expected[i].strength);
  }
  // At most maxCandidates, the strongest.
  const std::vector<Candidate> two = c.Find(x.data(), int(x.size()), 44, 882, 0.225, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_DOUBLE_EQ(two[0].lag, expected[0].lag);
  EXPECT_DOUBLE_EQ(two[1].lag, expected[1].lag);
}

TEST(PeriodCandidates, AHeightAboveOneIsReflectedAroundOne) {
  // A pulse train loud at both ends of the frame and quiet in its middle: the windowed correlation
  // over the window's exceeds 1 at the longer lags (1.1 to 1.3 from 588 on), where the window's
  // own correlation is small.
  std::vector<double> x(2646, 0.0);
  for (size_t i = 0; i < x.size(); i += 147) x[i] = 100.0 * (1 + 8 * std::pow(std::abs(2.0 * i / x.size() - 1), 4));
  PeriodCandidates c;
  const std::vector<Candidate> found = c.Find(x.data(), int(x.size()), 44, 882, -1e300, 1000);
  const std::vector<double> rx = c.correlation();
  int above = 0;
  for (const Candidate& k : found) {
    const int lag = int(std::lround(k.lag));
    // The refined height (parabola through the three values round the peak), reflected.
    const double a = rx[lag - 1], b = rx[lag], d = rx[lag + 1];
    const double offset = 0.5 * (a - d) / (a - 2 * b + d);
    const double height = b + 0.5 * offset * (d - a) + 0.5 * offset * offset * (a - 2 * b + d);
    above += height > 1;
    const double expected = (height > 1 ? 1 / height : height) - 0.01 * std::log2(k.lag / 882.0);
    EXPECT_NEAR(k.strength, expected, 1e-9) << "lag " << k.lag << ", height " << height;
  }
  EXPECT_GT(above, 0);
}

TEST(PathSearch, TheUnvoicedCandidateCostsTheVoicedUnvoicedCostPerTransition) {
  const Candidate unvoiced{0, 0.45};
  // Inside a voiced stretch a frame turns unvoiced when its candidate is weaker than the voicing
  // threshold less the transition cost: 0.45 - 0.14 = 0.31.
  for (const auto& [strength, lag] : {std::pair{0.30, 0.0}, std::pair{0.32, 200.0}}) {
    PathSearch path;
    path.Next({{200, 0.9}, unvoiced});
    path.Next({{200, 0.9}, unvoiced});
    EXPECT_EQ(path.Next({{200, strength}, unvoiced}), lag) << strength;
  }
  // After unvoiced frames a voice must be stronger than 0.45 + 0.14 = 0.59 to start.
  for (const auto& [strength, lag] : {std::pair{0.58, 0.0}, std::pair{0.60, 200.0}}) {
    PathSearch path;
    path.Next({unvoiced});
    path.Next({{200, 0.2}, unvoiced});
    EXPECT_EQ(path.Next({{200, strength}, unvoiced}), lag) << strength;
  }
  // The costs are the ones given: with a voiced/unvoiced cost of 0.04, 0.45 + 0.04 is enough.
  PathSearch cheap(kOctaveJumpCost, 0.04);
  cheap.Next({unvoiced});
  EXPECT_EQ(cheap.Next({{200, 0.50}, unvoiced}), 200);
  // A weak frame goes unvoiced (0.2 at 400 Hz, an octave from the path, against 0.45), and the
  // voice coming back at 400 pays one transition from there (0.14) rather than the jump (0.35).
  PathSearch path;
  path.Next({{200, 0.9}, unvoiced});
  EXPECT_EQ(path.Next({{400, 0.2}, unvoiced}), 0);
  EXPECT_EQ(path.Next({{400, 0.9}, {200, 0.3}, unvoiced}), 400);
}

TEST(PathSearch, TheCheapestPathBackMayLeaveAnEarlierFramesAnswer) {
  PathSearch path;
  // Alone, 100 wins the first frame; once the second frame has only 200, the cheapest path runs
  // through 200 in both: -0.8 - 0.95 = -1.75 against -0.9 + 0.35 - 0.95 = -1.5.
  EXPECT_EQ(path.Next({{100, 0.9}, {200, 0.8}}), 100);
  EXPECT_EQ(path.Next({{200, 0.95}}), 200);
  EXPECT_EQ(path.Path(5), (std::vector<double>{200, 200}));
  EXPECT_EQ(path.Path(1), (std::vector<double>{200}));
  // An unvoiced frame without candidates ends the path.
  path.Next({});
  EXPECT_TRUE(path.Path(5).empty());
  path.Next({{0, 0.45}});
  EXPECT_EQ(path.Path(5), (std::vector<double>{0}));
  // The path reaches back kPathFrames frames at most.
  for (int i = 0; i < PathSearch::kPathFrames + 5; ++i) path.Next({{200, 0.9}});
  EXPECT_EQ(path.Path(1000).size(), size_t(PathSearch::kPathFrames));
}


// The unvoiced candidate's strength against the paper's formula, worked by hand with the voicing
// threshold 0.45 and the silence threshold 0.03 (0.03 / 1.45 = 0.0206897): 0.45 + max(0, 2 -
// (local / global) / 0.0206897).
TEST(UnvoicedStrength, RisesAsTheFramesPeakFallsBelowTheSilenceThreshold) {
  const struct {
    double local, global, strength;
  } cases[] = {
      {0, 1000, 2.45},            // silence
      {10, 1000, 1.966667},       // 2 - 0.01 / 0.0206897 = 1.516667
      {20.6897, 1000, 1.45},      // at the silence threshold's share
      {41.3793, 1000, 0.45},      // at twice it the term reaches 0
      {500, 1000, 0.45},
      {1732, 32767, 0.45},        // the quietest frame the gate lets through
      {5, 0, 2.45},               // nothing louder yet
  };
  for (const auto& c : cases) EXPECT_NEAR(UnvoicedStrength(c.local, c.global), c.strength, 1e-5) << c.local << " of " << c.global;
}

}  // namespace
}  // namespace quenly
