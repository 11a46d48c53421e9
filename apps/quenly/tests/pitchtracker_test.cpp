// The pitch tracker: the correlation and its correction, the loudness gate, the lag range, the
// per-buffer track update and the smoothing for drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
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

// The sums of products come from single-precision transforms of 4096 values (12 stages each way):
// relative to the window's energy they agree with the direct double sums to a few float roundings
// per stage, here 32 float epsilons.
constexpr double kFloatRounding = 32 * std::numeric_limits<float>::epsilon();

// The normalised correlation at every lag of the window, direct sums in the test against the
// transforms of the tracker, on signals whose energy sits in different parts of the window: the
// error of a transformed sum scales with the window's energy, not with the overlap's, so it is
// compared after dividing by the energy share sqrt(sa sb) / energy of the whole window.
TEST(NormalisedCorrelation, AgreesWithTheDirectSumAtEveryLagToFloatRounding) {
  std::vector<std::vector<double>> signals;
  signals.push_back(tone(137, 3000));
  std::vector<double> noise(kWindowSize), leadIn = tone(211.3, 20000), offset = tone(83, 9000);
  std::uint32_t seed = 777;
  for (double& s : noise) {
    seed = seed * 1664525u + 1013904223u;
    s = std::round((double(seed >> 8) / double(1 << 24) - 0.5) * 60000);
  }
  signals.push_back(noise);
  for (int i = 0; i < 1200; ++i) leadIn[i] *= 0.01;  // a quiet lead-in, then loud
  signals.push_back(leadIn);
  for (double& s : offset) s += 12000;  // a large constant offset
  signals.push_back(offset);
  signals.push_back(std::vector<double>(kWindowSize, -32768.0));
  std::vector<double> small(kWindowSize);  // values below one: the spectrum's own rounding shows
  for (double& s : small) {
    seed = seed * 1664525u + 1013904223u;
    s = double(seed >> 8) / double(1 << 24) - 0.5;
  }
  signals.push_back(small);
  for (size_t which = 0; which < signals.size(); ++which) {
    const std::vector<double>& x = signals[which];
    std::vector<double> r(kAcfSize, std::numeric_limits<double>::quiet_NaN());
    CorrelationBuffers buffers;
    NormalisedCorrelation(x.data(), kWindowSize, r.data(), 1, 2206, buffers);
    double energy = 0;
    for (double v : x) energy += v * v;
    for (int k = 1; k < kWindowSize; ++k) {
      double sa = 0, sb = 0;
      for (int i = 0; i + k < kWindowSize; ++i) {
        sa += x[i] * x[i];
        sb += x[i + k] * x[i + k];
      }
      const double expected = rawCorrelation(x, k), share = std::sqrt(sa * sb) / energy;
      ASSERT_LE(std::abs(r[k] - expected) * share, kFloatRounding) << "signal " << which << ", lag " << k;
    }
    EXPECT_EQ(r[0], 1.0);
    for (int k = kWindowSize; k <= 2206; ++k) ASSERT_EQ(r[k], 0.0) << k;
    EXPECT_TRUE(std::isnan(r[2207])) << "nothing written past the last lag";
  }
  // One lag, the last with an overlap, on fresh buffers.
  std::vector<double> r(32, 0.0);
  CorrelationBuffers fresh;
  NormalisedCorrelation(small.data(), 16, r.data(), 15, 15, fresh);
  EXPECT_NEAR(r[15], small[0] * small[15] > 0 ? 1 : -1, kFloatRounding);
  EXPECT_EQ(r[0], 1.0);
}

// The vertex of the parabola through three values, against Lagrange interpolation at the offset.
TEST(RefinePeak, TakesTheParabolasVertexAtMostHalfALagAway) {
  std::vector<double> r(20);
  for (int k = 0; k < 20; ++k) r[k] = 1 - 0.01 * (k - 10.3) * (k - 10.3);
  const Peak p = RefinePeak(r.data(), 10);
  EXPECT_NEAR(p.lag, 10.3, 1e-12);
  EXPECT_NEAR(p.height, 1, 1e-12);
  const auto lagrange = [](double a, double b, double c, double t) {
    return a * t * (t - 1) / 2 + b * (1 - t * t) + c * t * (t + 1) / 2;
  };
  const double rising[] = {0.1, 0.5, 0.8};  // vertex 3.5 lags on: held at half a lag
  const Peak q = RefinePeak(rising, 1);
  EXPECT_EQ(q.lag, 1.5);
  EXPECT_NEAR(q.height, lagrange(0.1, 0.5, 0.8, 0.5), 1e-12);
  const double skew[] = {0.7, 0.9, 0.6};
  const Peak v = RefinePeak(skew, 1);
  EXPECT_NEAR(v.lag, 1 + 0.5 * (0.7 - 0.6) / (0.7 - 1.8 + 0.6), 1e-12);
  EXPECT_NEAR(v.height, lagrange(0.7, 0.9, 0.6, v.lag - 1), 1e-12);
  const double valley[] = {0.5, 0.2, 0.4};  // does not bend down: the lag itself
  const Peak w = RefinePeak(valley, 1);
  EXPECT_EQ(w.lag, 1.0);
  EXPECT_EQ(w.height, 0.2);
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
    EXPECT_NEAR(r[k], longer > 0 ? raw - 0.1 * longer : raw, kFloatRounding) << k;
  }
  for (int k : {1471, 2000}) EXPECT_NEAR(r[k], rawCorrelation(x, k), kFloatRounding) << "uncorrected above hi";

  // The default range: lags 88 to 882 corrected, the correlation computed up to lag 1324.
  Autocorrelate(x.data(), kWindowSize, r.data(), 88, 882);
  EXPECT_EQ(r[87], 0.0);
  for (int k : {88, 500, 882}) {
    const double raw = rawCorrelation(x, k), longer = rawCorrelation(x, 3 * k / 2);
    EXPECT_NEAR(r[k], longer > 0 ? raw - 0.1 * longer : raw, kFloatRounding) << k;
  }
  EXPECT_GT(std::abs(rawCorrelation(x, 1323)), 0.1);
  for (int k : {883, 1000, 1324}) EXPECT_NEAR(r[k], rawCorrelation(x, k), kFloatRounding) << "uncorrected above hi";
  EXPECT_EQ(r[1325], 0.0) << "cleared past the last lag";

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
    EXPECT_NEAR(t.EstimatePitch(y.data(), kWindowSize), 200, 0.05) << "at phase " << phase;
  }
  const auto x = tone(200, 8000);
  t.EstimatePitch(x.data(), kWindowSize);
  // Two periods are lowered by three (positively correlated), one period is not by one and a half.
  const double raw441 = rawCorrelation(x, 441), raw220 = rawCorrelation(x, 220);
  EXPECT_NEAR(t.acf()[441], raw441 - 0.1 * rawCorrelation(x, 661), kFloatRounding);
  EXPECT_LT(t.acf()[441], raw441 - 0.09);
  EXPECT_NEAR(t.acf()[220], raw220, kFloatRounding);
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

// Two-pole resonators in cascade, each with gain 1 - r at 0 Hz, over the whole of x.
void resonate(std::vector<double>& x, const std::vector<Formant>& formants) {
  for (const Formant& fm : formants) {
    const double r = std::exp(-M_PI * fm.bandwidth / kSampleRate), c = 2 * r * std::cos(2 * M_PI * fm.hz / kSampleRate);
    double y1 = 0, y2 = 0;
    for (double& v : x) {
      const double out = (1 - r) * v + c * y1 - r * r * y2;
      y2 = y1;
      y1 = out;
      v = out;
    }
  }
}

// A vowel at f: a pulse every 44100 / f samples (each at the whole sample below its time) through
// three resonators, the first 4096 samples dropped, scaled to a peak of 8000 and rounded.
std::vector<double> vowel(double f, const std::vector<Formant>& formants, int n) {
  const int settle = 4096;
  std::vector<double> y(n + settle, 0.0);
  for (double t = 0; t < y.size(); t += kSampleRate / f) y[static_cast<size_t>(t)] = 1;
  resonate(y, formants);
  y.erase(y.begin(), y.begin() + settle);
  double peak = 0;
  for (double v : y) peak = std::max(peak, std::abs(v));
  for (double& v : y) v = std::round(v / peak * 8000);
  return y;
}

// Every estimate over windows 1024 samples apart in 6144 samples of x, in Hz, each given the
// samples before it that the tracker keeps (the last two capture buffers).
std::vector<double> estimates(const std::vector<double>& x, const PitchRange& range) {
  PitchTracker t;
  t.setRange(range);
  t.setFloor(1e6);
  std::vector<double> f;
  for (size_t end = kWindowSize; end <= x.size(); end += kHop) {
    const size_t begin = end > size_t(kHistorySize) ? end - kHistorySize : 0;
    f.push_back(t.EstimatePitch(x.data() + begin, int(end - begin)));
  }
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

// A steady sine at the lowest pitch searched has its period at the longest lag searched (882 at
// the default range), which must still count as a candidate: 200 estimates, buffer by buffer, all
// but the first (half silence) voiced at the tone. (Lower tones from a lower bottom are gated in
// many frames: a window of under two periods has a variance that swings with the phase.)
TEST(PitchTracker, ASineAtTheBottomOfTheSearchIsVoicedAtItsPeriod) {
  PitchTracker t;
  t.setRange({50, 375, 0});
  t.setFloor(1e6);
  std::vector<std::int16_t> buffer(kBufferFrames);
  for (int b = 0; b < kTrackLength / 2; ++b) {
    for (int i = 0; i < kBufferFrames; ++i)
      buffer[i] = std::int16_t(std::lround(8000 * std::sin(2 * M_PI * 50 * (b * kBufferFrames + i) / kSampleRate)));
    t.AnalyseBuffer(buffer.data(), 0);
  }
  int voiced = 0, right = 0;
  for (double f : t.track(0)) {
    voiced += f > 0;
    right += std::abs(f - 50) < 0.5;
  }
  EXPECT_GE(voiced, kTrackLength - 2);
  EXPECT_EQ(right, voiced);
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

// Seeded noise for the test signals: uniform values from a 64-bit mixing generator, normal values
// by the Box-Muller method, so that every platform makes the same samples.
class TestNoise {
 public:
  explicit TestNoise(std::uint64_t seed) : state_(seed) {}
  double uniform() {  // in (0, 1)
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (double(z >> 11) + 0.5) / 9007199254740992.0;
  }
  double normal() { return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform()); }

 private:
  std::uint64_t state_;
};

enum class Source { kTone, kComplex, kFormantComplex, kJitteredPulses };

// One row's signal: a source at f0 Hz, white noise at `snr` dB (none when snr is NaN) and the seed
// of its noise and jitter.
struct SignalSpec {
  Source source;
  double f0;
  int harmonics;                    // kComplex, kFormantComplex: amplitudes 1 / h
  const std::vector<Formant>* formants;
  double jitter;                    // kJitteredPulses: each period drawn evenly within this share of 1 / f0
  double snr;
  std::uint64_t seed;
};

// The samples of a row (scaled to a peak of 8000 before the noise, rounded as captured) and, per
// estimate of a window starting at a multiple of kHop, the true F0: f0, or for a jittered pulse
// train the mean rate of the pulses inside the window.
struct TestSignal {
  std::vector<double> x;
  std::vector<double> truth;
};

TestSignal makeSignal(const SignalSpec& spec, int n) {
  const int settle = 4096;
  TestNoise noise(spec.seed);
  std::vector<double> y(n + settle, 0.0);
  std::vector<double> pulseTimes;
  switch (spec.source) {
    case Source::kTone:
    case Source::kComplex:
    case Source::kFormantComplex: {
      const int harmonics = spec.source == Source::kTone ? 1 : spec.harmonics;
      for (size_t i = 0; i < y.size(); ++i)
        for (int h = 1; h <= harmonics; ++h) {
          y[i] += 1.0 / h * std::sin(h * (2 * M_PI * spec.f0 * double(i) / kSampleRate) + 0.7 * h);
        }
      break;
    }
    case Source::kJitteredPulses: {
      // Pulses at fractional times, shared between the two nearest samples.
      for (double t = 0; t + 1 < double(y.size());) {
        const size_t k = static_cast<size_t>(t);
        y[k] += 1 - (t - double(k));
        y[k + 1] += t - double(k);
        pulseTimes.push_back(t - settle);
        t += kSampleRate / spec.f0 * (1 + spec.jitter * (2 * noise.uniform() - 1));
      }
      break;
    }
  }
  if (spec.formants) resonate(y, *spec.formants);
  y.erase(y.begin(), y.begin() + settle);
  double peak = 0;
  for (double v : y) peak = std::max(peak, std::abs(v));
  double power = 0;
  for (double& v : y) {
    v = v / peak * 8000;
    power += v * v / n;
  }
  if (!std::isnan(spec.snr)) {
    const double sd = std::sqrt(power / std::pow(10, spec.snr / 10));
    for (double& v : y) v += sd * noise.normal();
  }
  for (double& v : y) v = std::round(v);

  TestSignal s{y, {}};
  for (int start = 0; start + kWindowSize <= n; start += kHop) {
    if (spec.source != Source::kJitteredPulses) {
      s.truth.push_back(spec.f0);
      continue;
    }
    double first = -1, last = -1;
    int count = 0;
    for (double t : pulseTimes)
      if (t >= start && t < start + kWindowSize) {
        if (count++ == 0) first = t;
        last = t;
      }
    s.truth.push_back(count > 1 ? kSampleRate * (count - 1) / (last - first) : spec.f0);
  }
  return s;
}

const std::vector<Formant> kA{{730, 90}, {1090, 110}, {2440, 170}};
const std::vector<Formant> kI{{270, 60}, {2290, 100}, {3010, 120}};
const std::vector<Formant> kU{{300, 60}, {870, 80}, {2240, 120}};
const std::vector<Formant> kSung{{650, 80}, {1100, 90}, {2500, 120}};
constexpr double kClean = std::numeric_limits<double>::quiet_NaN();
// A row whose least share is this is held to the share of the best lag alone on the same estimates.
constexpr double kBestLagAlone = -1;
// Voices with 2 - 3 % jitter read from 30 Hz up, where the tracker's period comes from four
// thousand samples and no single lag aligns their periods: the published method reads them less
// well than the earlier rule, which held 0.95 on every such row (the evaluation's creaky and
// jittered classes; see the README). Each such row is held to the share it reads today.
constexpr double kJitterAt30(double share) { return share; }

SignalSpec sine(double f0, double snr = kClean, std::uint64_t seed = 1) { return {Source::kTone, f0, 1, nullptr, 0, snr, seed}; }
SignalSpec complexOf(int harmonics, double f0, double snr = kClean, std::uint64_t seed = 1) {
  return {Source::kComplex, f0, harmonics, nullptr, 0, snr, seed};
}
SignalSpec sung(const std::vector<Formant>& formants, double f0) { return {Source::kFormantComplex, f0, 6, &formants, 0, kClean, 1}; }
SignalSpec jittered(const std::vector<Formant>& formants, double f0, double jitter, std::uint64_t seed) {
  return {Source::kJitteredPulses, f0, 0, &formants, jitter, kClean, seed};
}

struct TrackingRow {
  SignalSpec signal;
  PitchRange range;
  double leastShare;  // of the voiced estimates within 2 % of the truth
};

const TrackingRow kTrackingRows[] = {
    // Clean tones and harmonic complexes across the search band of each range.
    {sine(50.3), {50, 375, 0}, 0.95},            {sine(113.7), {50, 375, 0}, 0.95},
    {sine(196.3), {50, 375, 0}, 0.95},           {sine(498), {50, 375, 0}, 0.95},
    {sine(30.5), {30, 1000, 0}, 0.95},           {sine(731.3), {30, 1000, 0}, 0.95},
    {sine(995), {30, 1000, 0}, 0.95},            {sine(612.5), {250, 640, 0}, 0.95},
    {complexOf(3, 50.3), {50, 375, 0}, 0.95},    {complexOf(3, 147.1), {50, 375, 0}, 0.95},
    {complexOf(6, 263.3), {50, 375, 0}, 0.95},   {complexOf(6, 470.5), {100, 375, 0}, 0.95},
    {complexOf(3, 31.7), {30, 375, 0}, 0.95},    {complexOf(6, 61.7), {30, 1000, 0}, 0.95},
    {complexOf(3, 333.3), {30, 1000, 0}, 0.95},  {complexOf(6, 866), {100, 1000, 0}, 0.95},
    {complexOf(3, 421), {40, 800, 0}, 0.95},     {complexOf(6, 97), {45, 500, 0}, 0.95},
    // The same in white noise at 20, 10 and 0 dB SNR.
    {sine(113.7, 20, 2), {50, 375, 0}, 0.95},          {sine(196.3, 20, 3), {50, 375, 0}, 0.95},
    {sine(61.7, 20, 4), {30, 375, 0}, 0.95},           {sine(655, 20, 5), {30, 1000, 0}, 0.95},
    {complexOf(3, 83.3, 20, 6), {50, 375, 0}, 0.95},   {complexOf(6, 430, 20, 7), {100, 1000, 0}, 0.95},
    {sine(113.7, 10, 8), {50, 375, 0}, 0.95},          {sine(196.3, 10, 9), {50, 375, 0}, 0.95},
    {sine(61.7, 10, 10), {30, 375, 0}, 0.95},          {sine(330, 10, 11), {30, 1000, 0}, 0.95},
    {sine(880, 10, 12), {100, 1000, 0}, 0.95},         {complexOf(3, 120.4, 10, 13), {50, 375, 0}, 0.95},
    {complexOf(6, 250, 10, 14), {30, 1000, 0}, 0.95},  {complexOf(3, 52, 10, 15), {50, 500, 0}, 0.95},
    {sine(113.7, 0, 16), {50, 375, 0}, kBestLagAlone}, {sine(196.3, 0, 17), {50, 375, 0}, kBestLagAlone},
    {sine(83.3, 0, 18), {30, 1000, 0}, kBestLagAlone}, {sine(410, 0, 19), {100, 1000, 0}, kBestLagAlone},
    {complexOf(3, 151.3, 0, 20), {50, 375, 0}, kBestLagAlone},
    {complexOf(6, 270, 0, 21), {30, 1000, 0}, kBestLagAlone},
    // Sung vowels (six equal harmonics through three formants) with F0 near the top of the band
    // each range top gives, and with the second harmonic on the first formant where the band
    // reaches twice F0.
    {sung(kSung, 318.4), {100, 1000, 0}, 0.95}, {sung(kSung, 325), {100, 700, 0}, 0.95},
    {sung(kA, 365), {100, 800, 0}, 0.95},       {sung(kU, 150), {30, 375, 0}, 0.95},
    {sung(kU, 150), {30, 1000, 0}, 0.95},       {sung(kSung, 490), {100, 375, 0}, 0.95},
    {sung(kA, 495), {30, 100, 0}, 0.95},        {sung(kI, 480), {50, 500, 0}, 0.95},
    {sung(kSung, 590), {100, 600, 0}, 0.95},    {sung(kA, 780), {100, 800, 0}, 0.95},
    {sung(kI, 960), {100, 1000, 0}, 0.95},      {sung(kSung, 985), {300, 1000, 0}, 0.95},
    // Pulse trains with 1 to 3 % period jitter through formants, the bottom of the range at 30 Hz.
    {jittered(kA, 120, 0.01, 31), {30, 375, 0}, 0.95},  {jittered(kA, 182.9, 0.02, 32), {30, 375, 0}, 0.95},
    {jittered(kA, 96, 0.01, 33), {30, 375, 0}, 0.95},   {jittered(kI, 124.1, 0.02, 34), {30, 375, 0}, 0.95},
    {jittered(kI, 210, 0.03, 35), {30, 375, 0}, 0.95},  {jittered(kU, 148.6, 0.01, 36), {30, 375, 0}, 0.95},
    {jittered(kU, 110, 0.03, 37), {30, 375, 0}, kJitterAt30(0.90)},  {jittered(kA, 140, 0.02, 38), {30, 1000, 0}, kJitterAt30(0.85)},
    {jittered(kU, 160, 0.02, 39), {30, 1000, 0}, 0.95}, {jittered(kI, 88, 0.03, 40), {30, 1000, 0}, kJitterAt30(0.80)},
    {jittered(kSung, 230, 0.03, 41), {30, 600, 0}, 0.95}, {jittered(kA, 140, 0.03, 138), {30, 1000, 0}, kJitterAt30(0.85)},
    {jittered(kA, 120, 0.03, 51), {30, 375, 0}, 0.95},    {jittered(kI, 124.1, 0.03, 52), {30, 375, 0}, kJitterAt30(0.65)},
    {jittered(kU, 148.6, 0.03, 53), {30, 375, 0}, 0.95},  {jittered(kU, 110, 0.03, 54), {30, 1000, 0}, kJitterAt30(0.85)},
    {jittered(kA, 182.9, 0.03, 55), {30, 375, 0}, 0.95},  {jittered(kI, 88, 0.03, 56), {30, 375, 0}, kJitterAt30(0.80)},
    {jittered(kSung, 160, 0.03, 57), {30, 375, 0}, 0.95}, {jittered(kU, 75, 0.02, 59), {30, 375, 0}, 0.95},
    {jittered(kA, 250, 0.03, 60), {35, 500, 0}, 0.95},
    // Low voices with 2 % jitter whose one-period peak falls to 0.7 - 0.8 while the peak at two
    // periods, over a short overlap, matches by chance.
    {jittered(kA, 96, 0.02, 61), {30, 375, 0}, 0.95},     {jittered(kSung, 100, 0.02, 58), {30, 1000, 0}, 0.95},
    // [u] at 100 Hz: the third harmonic sits on the first formant, so a third of the period
    // correlates nearly as well as the period, and twice that third as well as the third.
    {jittered(kU, 100, 0.0, 62), {30, 375, 0}, 0.95},     {jittered(kU, 100, 0.02, 63), {30, 375, 0}, 0.95},
    {jittered(kU, 100, 0.01, 64), {30, 1000, 0}, 0.95},   {jittered(kU, 100, 0.03, 65), {30, 1000, 0}, 0.95},
    // Low voices with 3 % jitter, two to seven periods in the window: over the whole window no
    // lag aligns every pair of neighbouring periods, while at two or three periods one pair
    // aligns by chance (before the stretch-by-stretch judgement these read 44 - 71 % within 2 %,
    // mostly at F0 / 2 and F0 / 3).
    {jittered(kA, 66, 0.03, 25991), {30, 375, 0}, kJitterAt30(0.45)},     {jittered(kSung, 66, 0.03, 18465), {30, 1000, 0}, kJitterAt30(0.45)},
    {jittered(kA, 70, 0.03, 10221), {30, 375, 0}, kJitterAt30(0.40)},     {jittered(kA, 85, 0.03, 26314), {30, 1000, 0}, kJitterAt30(0.65)},
    {jittered(kSung, 85, 0.03, 42545), {30, 375, 0}, kJitterAt30(0.60)},  {jittered(kA, 96, 0.03, 42339), {30, 375, 0}, kJitterAt30(0.80)},
    {jittered(kSung, 96, 0.03, 26894), {30, 1000, 0}, kJitterAt30(0.70)}, {jittered(kA, 100, 0.03, 26569), {30, 375, 0}, kJitterAt30(0.50)},
    {jittered(kA, 110, 0.03, 10901), {30, 1000, 0}, kJitterAt30(0.70)},
    // [u] at 50 Hz: its first formant, six times F0, rings down within each period, so half a
    // period on the decay has the shape of the half before it, never its loudness.
    {jittered(kU, 50, 0.0, 66), {30, 375, 0}, 0.95},
    // Higher voices stay with the whole-window judgement: stretches of a period this short, each
    // aligned on its own, also make a formant's ringing look like a period.
    {jittered(kU, 150, 0.02, 11833), {30, 375, 0}, 0.95},   {jittered(kI, 135, 0.03, 27295), {30, 375, 0}, 0.95},
};

TEST(PitchTracker, HoldsOnNoisyJitteredAndHighVoicesAtEveryRange) {
  constexpr int kSamples = 44100;  // 42 estimates per row
  for (const TrackingRow& row : kTrackingRows) {
    const TestSignal s = makeSignal(row.signal, kSamples);
    PitchTracker t;
    t.setRange(row.range);
    t.setFloor(1e6);
    int voiced = 0, near = 0, nearBestLag = 0;
    for (size_t e = 0; e < s.truth.size(); ++e) {
      // Each window, with as much of the buffer before it as the tracker keeps, in a vector of its
      // own, so that a read past its end shows under the sanitizers.
      const size_t end = e * kHop + kWindowSize, begin = end > size_t(kHistorySize) ? end - kHistorySize : 0;
      const std::vector<double> window(s.x.begin() + begin, s.x.begin() + end);
      const double f = t.EstimatePitch(window.data(), int(window.size()));
      if (f == 0) continue;
      ++voiced;
      const double truth = s.truth[e];
      if (std::abs(f - truth) <= 0.02 * truth) ++near;
      // The best lag alone: the first lag of the highest corrected correlation.
      int best = t.minlag();
      for (int lag = t.minlag(); lag <= t.maxlag(); ++lag)
        if (t.acf()[lag] > t.acf()[best]) best = lag;
      const double fb = double(kSampleRate) / best;
      if (std::abs(fb - truth) <= 0.02 * truth) ++nearBestLag;
    }
    const double share = voiced ? double(near) / voiced : 0, bestLagShare = voiced ? double(nearBestLag) / voiced : 0;
    const double least = row.leastShare == kBestLagAlone ? bestLagShare : row.leastShare;
    EXPECT_GE(voiced, row.leastShare == kBestLagAlone ? 10 : int(s.truth.size()) / 2);
    EXPECT_GE(share, least) << "F0 " << row.signal.f0 << " Hz, source " << int(row.signal.source) << ", SNR "
                            << row.signal.snr << " dB, seed " << row.signal.seed << ", range " << row.range.lofreq << " to " << row.range.hifreq
                            << ": " << near << " of " << voiced << " voiced estimates within 2 %, by the best lag alone "
                            << nearBestLag;
  }
}

// The API takes windows of any length: windows shorter than the tracker's leave the longest lags
// little or no room for a stretch, and every read stays inside the window's own samples (which
// the sanitizers check), over low voices, clean and jittered, at the widest range.
TEST(PitchTracker, ShorterWindowsAreReadInsideTheirSamples) {
  const SignalSpec voices[] = {jittered(kA, 31.5, 0.0, 70), jittered(kU, 45, 0.03, 71), jittered(kSung, 66, 0.03, 72),
                               complexOf(3, 31.7)};
  int voiced = 0;
  for (const SignalSpec& voice : voices) {
    const TestSignal s = makeSignal(voice, 4 * kWindowSize);
    for (int n = 64; n <= kWindowSize; n += 23) {
      PitchTracker t;
      t.setRange({30, 1000, 0});
      t.setFloor(1e6);
      const std::vector<double> window(s.x.begin() + kHop, s.x.begin() + kHop + n);
      const double f = t.EstimatePitch(window.data(), n);
      EXPECT_TRUE(f == 0 || (f >= 30 && f <= kSampleRate / 2)) << f << " Hz from " << n << " samples";
      voiced += f > 0;
    }
  }
  EXPECT_GT(voiced, 0);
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

TEST(PitchTracker, TheGateOpensAboveThreeTimesTheFloorAndCountsTheWindowsLastSample) {
  const auto x = tone(200, 4000);
  for (const auto& [times, voiced] : {std::pair{3.5, true}, std::pair{2.9, false}}) {
    PitchTracker t;
    t.setFloor(variance(x) / times);
    EXPECT_EQ(t.EstimatePitch(x.data(), kWindowSize) > 0, voiced) << times << " times the floor";
  }
  // A square wave of +-3000 (period 256 samples, eight whole periods): variance exactly 9e6, so a
  // floor of exactly a third of it keeps the gate shut.
  std::vector<double> square(kWindowSize);
  for (int i = 0; i < kWindowSize; ++i) square[i] = i % 256 < 128 ? 3000 : -3000;
  for (const auto& [floor, voiced] : {std::pair{3e6, false}, std::pair{2.99e6, true}}) {
    PitchTracker t;
    t.setFloor(floor);
    EXPECT_EQ(t.EstimatePitch(square.data(), kWindowSize) > 0, voiced) << "floor " << floor;
  }
  // Sixteen samples, all zero but the last: mean 500, variance (15 x 500^2 + 7500^2) / 16.
  std::vector<double> last(16, 0.0);
  last[15] = 8000;
  PitchTracker t;
  EXPECT_EQ(t.EstimatePitch(last.data(), 16), 0.0);
  EXPECT_DOUBLE_EQ(t.floor(), 3.75e6);
  // A variance of exactly 1e6 does not lower the floor.
  std::vector<double> threshold(16);
  for (int i = 0; i < 16; ++i) threshold[i] = i % 2 ? 1000 : -1000;
  t.EstimatePitch(threshold.data(), 16);
  EXPECT_DOUBLE_EQ(t.floor(), 3.75e6);
}

TEST(PitchTracker, NoiseAndPlainToneShapesAreUnvoiced) {
  // The voicing rule decides these by itself: they are unvoiced with the unvoiced candidate and
  // the floor on weak peaks, and without them.
  for (const PeriodMethod& method : {PeriodMethod{}, PeriodMethod{false, false, false, false, 0, true}}) {
    PitchTracker t(method);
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
    // A tone on a large offset correlates above 0.98 at every lag, peaks included, never below -0.1.
    auto offset = tone(150, 2000);
    for (double& v : offset) v += 20000;
    EXPECT_EQ(t.EstimatePitch(offset.data(), kWindowSize), 0.0);
    // A tone under twice its power of noise: the correlation swings to about -0.33 but peaks only
    // near 0.33.
    auto noisy = tone(150, 4000);
    for (int i = 0; i < kWindowSize; ++i) noisy[i] += noise[i] * 0.693;  // noise variance 2 x 8e6
    double highest = 0, lowest = 0;
    for (int k = 88; k <= 882; ++k) {
      highest = std::max(highest, rawCorrelation(noisy, k));
      lowest = std::min(lowest, rawCorrelation(noisy, k));
    }
    ASSERT_LT(highest, 0.5);
    ASSERT_LT(lowest, -0.1);
    EXPECT_EQ(t.EstimatePitch(noisy.data(), kWindowSize), 0.0);
    // The same tone alone is voiced either way.
    EXPECT_NEAR(t.EstimatePitch(tone(150, 4000).data(), kWindowSize), 150, 1);
  }
}

TEST(PitchTracker, EveryFrameHasTheUnvoicedCandidateAndAFrameTurnedAwayKeepsItsOwnInTheSearch) {
  // A 490 Hz voice over two buffers from 30 Hz: a maximum at every period up to 1470 lags, the 14
  // strongest of them voiced candidates, then the unvoiced one at the voicing threshold.
  const auto x = harmonicComplex(490, 3, kHistorySize);
  PitchTracker t;
  t.setRange({30, 1000, 0});
  t.setFloor(1e6);
  EXPECT_NEAR(t.EstimatePitch(x.data(), kHistorySize), 490, 1);
  ASSERT_EQ(t.frameCandidates().size(), 15u);
  EXPECT_EQ(t.frameCandidates().back().lag, 0);
  EXPECT_EQ(t.frameCandidates().back().strength, 0.45);
  for (size_t i = 0; i + 1 < t.frameCandidates().size(); ++i) EXPECT_GT(t.frameCandidates()[i].lag, 0);
  // A silent frame: the unvoiced candidate alone, raised by the silence threshold, on the path.
  const std::vector<double> silence(kWindowSize, 0.0);
  EXPECT_EQ(t.EstimatePitch(silence.data(), kWindowSize), 0);
  ASSERT_EQ(t.frameCandidates().size(), 1u);
  EXPECT_EQ(t.frameCandidates()[0].lag, 0);
  EXPECT_EQ(t.frameCandidates()[0].strength, 2.45);
  const std::vector<double> path = t.path().Path(3);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_NEAR(path[0], 90, 0.5);
  EXPECT_EQ(path[1], 0);
  // The same voice below the gate (floor raised above it): shown as 0, its candidates still in the
  // search, the unvoiced one at the voicing threshold (its peak is that of the loudest so far).
  t.setFloor(1e10);
  EXPECT_EQ(t.EstimatePitch(x.data(), kHistorySize), 0);
  EXPECT_FALSE(t.shown());
  ASSERT_EQ(t.frameCandidates().size(), 15u);
  EXPECT_NEAR(kSampleRate / t.frameCandidates()[0].lag, 490, 1);
  EXPECT_EQ(t.frameCandidates().back().strength, 0.45);
  EXPECT_NEAR(t.path().Path(1)[0], 90, 0.5);
  // Left out of the search, as the earlier rule did: the unvoiced candidate alone.
  PeriodMethod cut;
  cut.searchTurnedAway = false;
  PitchTracker c(cut);
  c.setRange({30, 1000, 0});
  c.EstimatePitch(x.data(), kHistorySize);
  ASSERT_EQ(c.frameCandidates().size(), 1u);
  EXPECT_EQ(c.frameCandidates()[0].lag, 0);
  // Without the unvoiced candidate a silent frame ends the path.
  PeriodMethod without;
  without.unvoicedCandidate = false;
  PitchTracker u(without);
  u.setRange({30, 1000, 0});
  u.setFloor(1e6);
  u.EstimatePitch(x.data(), kHistorySize);
  EXPECT_EQ(u.frameCandidates().size(), 15u);
  EXPECT_GT(u.frameCandidates().back().lag, 0);
  u.EstimatePitch(silence.data(), kWindowSize);
  EXPECT_TRUE(u.path().Path(3).empty());
}

TEST(PitchTracker, CandidatesSpanTheSearchedLagsOrOnlyTheDisplayedRange) {
  // A 450 Hz voice shown from 50 to 375 Hz: the search still reaches 501 Hz and finds it there;
  // limited to the displayed range it finds the octave below.
  const auto x = harmonicComplex(450, 3, kWindowSize);
  PeriodMethod displayed;
  displayed.displayedRangeOnly = true;
  for (const auto& [method, expected] : {std::pair{PeriodMethod{}, 450.0}, std::pair{displayed, 225.0}}) {
    PitchTracker t(method);
    t.setRange({50, 375, 0});
    t.setFloor(1e6);
    EXPECT_NEAR(t.EstimatePitch(x.data(), kWindowSize), expected, 0.02 * expected);
  }
}

TEST(PitchTracker, PathCostsAreThePapersOrScaledToTheTimeStep) {
  const PitchTracker standard;
  EXPECT_EQ(standard.path().octaveJumpCost(), 0.35);
  EXPECT_EQ(standard.path().voicedUnvoicedCost(), 0.14);
  PeriodMethod scaled;
  scaled.timeStepCorrection = true;
  // Frames 1024 / 44100 s = 23.22 ms apart: the costs x 0.01 s / 0.02322 s = 0.430664.
  const PitchTracker t(scaled);
  EXPECT_NEAR(t.path().octaveJumpCost(), 0.35 * 0.430664, 1e-6);
  EXPECT_NEAR(t.path().voicedUnvoicedCost(), 0.14 * 0.430664, 1e-6);
}

TEST(PitchTracker, LagRangeCoversTheSearchBandAndWidensWithTheDisplayedRange) {
  struct Case { PitchRange range; int minlag, maxlag; };
  const Case cases[] = {
      {{50, 375, 0}, 88, 882},
      {{30, 1000, 0}, 44, 1470},
      {{100, 500, 0}, 88, 882},
      {{50, 600, 0}, 73, 882},
      {{40, 375, 0}, 88, 1102},
      {{51, 375, 0}, 88, 882},   // the search still reaches 50 Hz
      {{49, 375, 0}, 88, 900},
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
  // A 50 Hz voice: one period is the range's last lag at the default range and from 51 Hz.
  const auto voice = harmonicComplex(50, 3, kWindowSize);
  for (const PitchRange range : {PitchRange{50, 375, 0}, PitchRange{51, 375, 0}}) {
    PitchTracker t;
    t.setRange(range);
    t.setFloor(1e6);
    EXPECT_NEAR(t.EstimatePitch(voice.data(), kWindowSize), 50, 0.25) << "from " << range.lofreq;
  }
  // A 49 Hz voice at the default range: its period lies beyond the last lag, where the
  // correlation still rises; no peak in the range is a candidate, so nothing is reported.
  const auto low = harmonicComplex(49, 3, kWindowSize);
  PitchTracker t;
  t.setFloor(1e6);
  EXPECT_EQ(t.EstimatePitch(low.data(), kWindowSize), 0);
}

TEST(PitchTracker, KeepsTheCorrectedCorrelationOfItsLagRange) {
  const auto x = harmonicComplex(123.4, 3, kWindowSize);
  for (const PitchRange range : {PitchRange{50, 375, 0}, PitchRange{30, 1000, 0}, PitchRange{200, 600, 0}}) {
    PitchTracker t;
    t.setRange(range);
    t.setFloor(1e6);
    ASSERT_GT(t.EstimatePitch(x.data(), kWindowSize), 0);
    std::vector<double> r(kAcfSize, 0.0);
    Autocorrelate(x.data(), kWindowSize, r.data(), t.minlag(), t.maxlag());
    for (int k = 0; k <= (3 * t.maxlag()) / 2 + 1; ++k) ASSERT_EQ(t.acf()[k], r[k]) << "lag " << k << " from " << range.lofreq;
  }
}

TEST(PitchTracker, EachBufferAppendsTwoValuesToTheLiveTrackOnly) {
  // With the path settling earlier values and with the search forward only.
  PeriodMethod forwardOnly;
  forwardOnly.settleFrames = 0;
  for (const PeriodMethod& method : {PeriodMethod{}, forwardOnly}) {
    PitchTracker t(method);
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
    EXPECT_NEAR(t.track(1)[199], 150, 1.5);
  }
}

// The path settles only the values the live track received since it became the live one: a switch
// of tracks leaves the frozen track and the new live track's older values as they were.
TEST(PitchTracker, TheSettledPathStaysInTheLiveTracksOwnStretch) {
  PitchTracker t;
  t.setFloor(1e6);
  // Seven periods to a buffer, so that buffer after buffer is one steady tone.
  const double f = 7 * 44100.0 / kBufferFrames;
  std::vector<std::int16_t> buffer(kBufferFrames);
  for (int i = 0; i < kBufferFrames; ++i) buffer[i] = std::int16_t(std::lround(8000 * std::sin(2 * M_PI * f * i / 44100.0)));
  for (int b = 0; b < 5; ++b) t.AnalyseBuffer(buffer.data(), 0);
  const Track before = t.track(0);
  ASSERT_NEAR(before[199], f, 0.5);
  t.track(1).fill(123);
  for (int b = 0; b < 3; ++b) t.AnalyseBuffer(buffer.data(), 1);
  for (int k = 0; k < kTrackLength; ++k) ASSERT_EQ(t.track(0)[k], before[k]) << "frozen track, value " << k;
  for (int k = 0; k < kTrackLength - 6; ++k) ASSERT_EQ(t.track(1)[k], 123) << "older value " << k;
  for (int k = kTrackLength - 5; k < kTrackLength; ++k) EXPECT_NEAR(t.track(1)[k], f, 0.5) << k;
  // Back to the first track: its stretch starts again, the values it had stay.
  t.AnalyseBuffer(buffer.data(), 0);
  for (int k = 0; k < kTrackLength - 2; ++k) ASSERT_EQ(t.track(0)[k], before[k + 2]) << "value " << k;
}

// Every value of a track that rises or falls steadily is its own median, so the smoothing keeps
// each one, the first two and the last two included; a steady voice likewise.
TEST(SmoothTrack, KeepsEveryValueOfASteadyOrMonotoneTrack) {
  Track rising{}, falling{}, steady{};
  for (int k = 0; k < kTrackLength; ++k) {
    rising[k] = 100 + 0.5 * k;
    falling[k] = 300 - 0.7 * k;
    steady[k] = 150;
  }
  for (const Track& t : {rising, falling, steady}) {
    const Track s = SmoothTrack(t);
    for (int k = 0; k < kTrackLength; ++k) ASSERT_EQ(s[k], t[k]) << "value " << k;
  }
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
      {"a gap between unequal values takes their mean", {{0, 100}, {100, 0}, {101, 140}}, 100, 120},
      {"a gap of two stays empty", {{0, 150}, {100, 0}}, 100, 0},
      {"the first value is the second's predecessor", {{0, 300}, {1, 100}, {2, 200}}, 1, 200},
      {"the median takes the very next value", {{0, 150}, {100, 120}, {101, 140}, {102, 100}, {103, 150}}, 101, 120},
      {"a value of three quarters before a gap stays", {{0, 200}, {100, 150}, {101, 0}}, 100, 150},
      {"a value of three quarters after a gap stays", {{0, 0}, {100, 150}, {101, 200}}, 100, 150},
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
