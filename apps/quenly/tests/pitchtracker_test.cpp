// The pitch tracker: the correlation and its correction, the loudness gate, the lag range, the
// per-buffer track update and the smoothing for drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "pitchtracker.h"

namespace quenly {
namespace {

std::vector<double> tone(double hz, double amplitude, int n = kWindowSize, double phase = 0.4) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = amplitude * std::sin(2 * M_PI * hz * i / kSampleRate + phase);
  return x;
}

double variance(const std::vector<double>& x) {
  double m = 0, v = 0;
  for (double s : x) m += s;
  m /= x.size();
  for (double s : x) v += (s - m) * (s - m);
  return v / x.size();
}

// The normalised correlation at lag k before the correction.
double rawCorrelation(const std::vector<double>& x, int k) {
  double sa = 0, sb = 0, sab = 0;
  for (int i = 0; i + k < int(x.size()); ++i) {
    sa += x[i] * x[i];
    sb += x[i + k] * x[i + k];
    sab += x[i] * x[i + k];
  }
  const double d = std::sqrt(sa) * std::sqrt(sb);
  return d != 0 ? sab / d : 0;
}

TEST(Autocorrelate, FillsExactlyTheLagsUpToOneAndAHalfTimesTheLongest) {
  // lofreq 30 and hifreq 1000: lags 44 to 1470, correlation up to lag 2206.
  const auto x = tone(137, 3000);
  const double sentinel = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> r(kAcfSize, sentinel);
  Autocorrelate(x.data(), kWindowSize, r.data(), 44, 1470);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(r[43], 0.0) << "below the lag range: cleared";
  EXPECT_EQ(std::abs(r[2047]), 1.0) << "one overlapping pair";
  EXPECT_EQ(r[2048], 0.0) << "no overlap beyond the window";
  EXPECT_EQ(r[2206], 0.0);
  EXPECT_TRUE(std::isnan(r[2207])) << "nothing written past the last lag";
  for (int k : {44, 300, 1000, 1470}) {
    const double raw = rawCorrelation(x, k), longer = rawCorrelation(x, 3 * k / 2);
    EXPECT_NEAR(r[k], longer > 0 ? raw - 0.1 * longer : raw, 1e-12) << k;
  }
  for (int k : {1471, 2000}) EXPECT_NEAR(r[k], rawCorrelation(x, k), 1e-12) << "uncorrected above hi";

  const std::vector<double> zeros(kWindowSize, 0.0);
  Autocorrelate(zeros.data(), kWindowSize, r.data(), 88, 882);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(r[200], 0.0);
}

TEST(PitchTracker, ASteadyLoudToneIsReportedAtItsPeriodNotBelow) {
  PitchTracker t;
  t.setFloor(1e6);
  // Whatever the phase, although one and three periods correlate equally up to rounding.
  for (double phase : {0.0, 0.4, 1.0, 2.0, 3.0}) {
    const auto y = tone(200, 8000, kWindowSize, phase);
    const double f = t.EstimatePitch(y.data(), kWindowSize);
    EXPECT_TRUE(f == 44100.0 / 220 || f == 44100.0 / 221) << f << " at phase " << phase;
  }
  const auto x = tone(200, 8000);
  t.EstimatePitch(x.data(), kWindowSize);
  // Two periods are lowered by three (positively correlated), one period is not by one and a half.
  const double raw441 = rawCorrelation(x, 441), raw220 = rawCorrelation(x, 220);
  EXPECT_NEAR(t.acf()[441], raw441 - 0.1 * rawCorrelation(x, 661), 1e-12);
  EXPECT_LT(t.acf()[441], raw441 - 0.09);
  EXPECT_NEAR(t.acf()[220], raw220, 1e-12);
}

// A steady periodic sound: `harmonics` harmonics of f with amplitudes 8000 / h, rounded to samples.
std::vector<double> harmonicComplex(double f, int harmonics, int n) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += 8000.0 / h * std::sin(h * (2 * M_PI * f * i / kSampleRate) + 0.4);
    x[i] = std::round(v);
  }
  return x;
}

struct Formant { double hz, bandwidth; };

// A vowel at f: a pulse every 44100 / f samples (each at the whole sample below its time) through
// three two-pole resonators with unit gain at 0 Hz, the first 4096 samples dropped, scaled to a
// peak of 8000 and rounded.
std::vector<double> vowel(double f, const std::vector<Formant>& formants, int n) {
  const int settle = 4096;
  std::vector<double> y(n + settle, 0.0);
  for (double t = 0; t < y.size(); t += kSampleRate / f) y[static_cast<size_t>(t)] = 1;
  for (const Formant& fm : formants) {
    const double r = std::exp(-M_PI * fm.bandwidth / kSampleRate), c = 2 * r * std::cos(2 * M_PI * fm.hz / kSampleRate);
    double y1 = 0, y2 = 0;
    for (double& v : y) {
      const double out = (1 - r) * v + c * y1 - r * r * y2;
      y2 = y1;
      y1 = out;
      v = out;
    }
  }
  y.erase(y.begin(), y.begin() + settle);
  double peak = 0;
  for (double v : y) peak = std::max(peak, std::abs(v));
  for (double& v : y) v = std::round(v / peak * 8000);
  return y;
}

// Every estimate over windows 1024 samples apart in 6144 samples of x, in Hz.
std::vector<double> estimates(const std::vector<double>& x, const PitchRange& range) {
  PitchTracker t;
  t.setRange(range);
  t.setFloor(1e6);
  std::vector<double> f;
  for (size_t start = 0; start + kWindowSize <= x.size(); start += kHop) f.push_back(t.EstimatePitch(x.data() + start, kWindowSize));
  return f;
}

// The default range and a bottom of 30 Hz, which lets the search reach lags of four periods at 120 Hz.
const PitchRange kRanges[] = {{50, 375, 0}, {30, 375, 0}, {30, 1000, 1}};

TEST(PitchTracker, TonesAndHarmonicComplexesAreReadAtTheirPeriodNotAMultiple) {
  // None of these periods is a whole number of samples, so the correlation at one period falls a
  // little short of the one at a multiple that happens to be nearly whole.
  const double tones[] = {61.7, 83.3, 97, 120.4, 151.3, 199.7, 250, 263, 270, 330, 340, 410, 430, 440, 470.5, 500};
  for (const PitchRange& range : kRanges)
    for (int harmonics : {1, 3})
      for (double f : tones) {
        const auto found = estimates(harmonicComplex(f, harmonics, 6144), range);
        ASSERT_EQ(found.size(), 5u);
        for (double e : found)
          EXPECT_NEAR(e, f, 0.02 * f) << harmonics << " harmonics, from " << range.lofreq << " to " << range.hifreq;
      }
}

TEST(PitchTracker, VowelsAreReadAtTheirPeriodNeitherHalvedNorDoubled) {
  const std::vector<Formant> a{{730, 90}, {1090, 110}, {2440, 170}};
  const std::vector<Formant> i{{270, 60}, {2290, 100}, {3010, 120}};
  const std::vector<Formant> u{{300, 60}, {870, 80}, {2240, 120}};
  struct Case { const char* name; const std::vector<Formant>* formants; double f; };
  // With the bottom at 30 Hz the one-period peak of [a] at 182.9 Hz, [i] at 124.1 Hz and [u] at
  // 153.5 Hz lies 5 to 8 % below the best (at about four periods); the half-period peak of [u] at
  // 148.6 Hz, whose second harmonic sits on the first formant, reaches 88 % of the one-period peak.
  const Case cases[] = {{"a", &a, 120},    {"a", &a, 182.9}, {"a", &a, 250},   {"i", &i, 124.1},
                        {"i", &i, 200},    {"u", &u, 120},   {"u", &u, 148.6}, {"u", &u, 153.5},
                        {"i", &i, 85.3}};
  for (const PitchRange& range : kRanges)
    for (const Case& c : cases)
      for (double e : estimates(vowel(c.f, *c.formants, 6144), range))
        EXPECT_NEAR(e, c.f, 0.02 * c.f) << "[" << c.name << "] from " << range.lofreq << " to " << range.hifreq;
}

TEST(PitchTracker, TheLoudnessGateFollowsTheQuietestFrameAboveTheThreshold) {
  PitchTracker t;
  struct Step { double amplitude; double floorAfter; bool voiced; };
  // Variance of a sine is about a^2 / 2: 2000 -> 2e6, 3162 -> 5e6, 4300 -> 9.2e6.
  const auto quiet = tone(200, 2000);
  const Step steps[] = {
      {0, 1e10, false},                 // silence never lowers the floor
      {1000, 1e10, false},              // 5e5: below the threshold
      {4300, variance(tone(200, 4300)), false},  // the first frame above 1e6 is the floor itself
      {2000, variance(quiet), false},   // a quieter frame lowers it
      {3162, variance(quiet), false},   // under three times the floor
      {4300, variance(quiet), true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.amplitude);
    const auto x = tone(200, s.amplitude);
    const double f = t.EstimatePitch(x.data(), kWindowSize);
    EXPECT_DOUBLE_EQ(t.floor(), s.floorAfter);
    EXPECT_EQ(f > 0, s.voiced) << f;
  }
}

TEST(PitchTracker, NoiseAndPlainToneShapesAreUnvoiced) {
  PitchTracker t;
  t.setFloor(1e6);
  // White noise: no correlation peak of 0.5.
  std::vector<double> noise(kWindowSize);
  std::uint32_t seed = 12345;
  for (double& s : noise) {
    seed = seed * 1664525u + 1013904223u;
    s = (double(seed >> 8) / double(1 << 24) - 0.5) * 20000;
  }
  EXPECT_EQ(t.EstimatePitch(noise.data(), kWindowSize), 0.0);
  // A slow ramp correlates everywhere and never below -0.1.
  std::vector<double> ramp(kWindowSize);
  for (int i = 0; i < kWindowSize; ++i) ramp[i] = i * 10.0;
  EXPECT_EQ(t.EstimatePitch(ramp.data(), kWindowSize), 0.0);
}

TEST(PitchTracker, LagRangeCoversTheSearchBandAndWidensWithTheDisplayedRange) {
  struct Case { PitchRange range; int minlag, maxlag; };
  const Case cases[] = {
      {{50, 375, 0}, 88, 882},
      {{30, 1000, 0}, 44, 1470},
      {{100, 500, 0}, 88, 882},
      {{50, 600, 0}, 73, 882},
      {{40, 375, 0}, 88, 1102},
      {{0, 0, 0}, 88, 1470},     // an unusable range is clamped first (30 to 100 Hz)
      {{400, 300, 0}, 88, 882},  // an upside-down one is replaced by the defaults
  };
  const auto x = tone(200, 8000);
  for (const Case& c : cases) {
    PitchTracker t;
    t.setRange(c.range);
    t.EstimatePitch(x.data(), kWindowSize);
    EXPECT_EQ(t.minlag(), c.minlag) << c.range.lofreq << " " << c.range.hifreq;
    EXPECT_EQ(t.maxlag(), c.maxlag) << c.range.lofreq << " " << c.range.hifreq;
  }
}

TEST(PitchTracker, EachBufferAppendsTwoValuesToTheLiveTrackOnly) {
  PitchTracker t;
  t.setFloor(1e6);
  t.track(0).fill(123);
  std::vector<std::int16_t> buffer(kBufferFrames);
  for (int i = 0; i < kBufferFrames; ++i) buffer[i] = std::int16_t(std::lround(8000 * std::sin(2 * M_PI * 150 * i / 44100.0)));
  t.AnalyseBuffer(buffer.data(), 1);
  EXPECT_EQ(t.track(0)[199], 123) << "the frozen track is not touched";
  EXPECT_EQ(t.track(1)[197], 0);
  EXPECT_NEAR(t.track(1)[199], 150, 1) << "the second estimate sees a whole window of the buffer";
  for (int i = 0; i < kBufferFrames; ++i) ASSERT_EQ(t.window()[i], buffer[i]) << i;
  t.AnalyseBuffer(buffer.data(), 1);
  EXPECT_NEAR(t.track(1)[197], 150, 1) << "values move left by two per buffer";
}

TEST(SmoothTrack, FillsGapsDropsStrayEdgesAndTakesTheMedian) {
  struct Case { const char* what; std::vector<std::pair<int, double>> runs; int at; double expected; };
  // runs: (first index, value) from that index on.
  const Case cases[] = {
      {"an isolated value is smoothed away", {{0, 0}, {100, 150}, {101, 0}}, 100, 0},
      {"a one-frame gap is filled", {{0, 150}, {100, 0}, {101, 150}}, 100, 150},
      {"a falling value before a gap is dropped", {{0, 150}, {100, 100}, {101, 0}}, 100, 0},
      {"a low value after a gap is dropped", {{0, 0}, {100, 100}, {101, 150}}, 100, 0},
      {"a value within a quarter stays", {{0, 150}, {100, 120}, {101, 0}}, 100, 120},
      {"a single high value is clipped", {{0, 150}, {100, 300}, {101, 160}}, 100, 160},
      {"the first value is kept", {{0, 150}, {1, 0}}, 0, 150},
      {"the last value is kept", {{0, 0}, {199, 150}}, 199, 150},
  };
  for (const Case& c : cases) {
    Track t{};
    for (size_t r = 0; r < c.runs.size(); ++r)
      for (int k = c.runs[r].first; k < kTrackLength; ++k) t[k] = c.runs[r].second;
    EXPECT_EQ(SmoothTrack(t)[c.at], c.expected) << c.what;
  }
}

}  // namespace
}  // namespace quenly
