// The tracker over a few seeded rows of every class of the evaluation (apps/quenly/eval): the same
// recipes as its corpus (pulse trains through four formants, vowels with jitter and shimmer, creaky
// voices, telephone band, clipping, noise, breath, glides, vibrato, onsets, two voices, clicks),
// written out again here with the test's own generator, each row run through AnalyseBuffer as the
// program runs it. Each row holds the tracker to a share of windows within 2 % of the true F0 and
// to a most share of gross errors (more than 20 % off), over the windows voiced throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pitchtracker.h"
#include "synthvoice.h"

namespace quenly {
namespace {

using test::biquad;
using test::Formant;
using test::Formants;
using test::kA;
using test::kE;
using test::kI;
using test::kU;
using test::Noise;
using test::Voice;

constexpr int kSeconds100 = 90;  // signal length in hundredths of a second
constexpr int kLength = kSampleRate * kSeconds100 / 100;

// The corpus's signals last 0.9 s; the voice sounds from 0.15 to 0.75 s unless a row says otherwise.
Voice MakeVoice(const std::function<double(double)>& f0, const Formants& formants, double jitter, double shimmer,
                double tilt, double breath, Noise& noise, double on = 0.15, double off = 0.75) {
  return test::MakeVoice(f0, formants, jitter, shimmer, tilt, breath, noise, on, off, kLength);
}

void ScaleTo(std::vector<double>& x, double rms, int from, int to) {
  double power = 0;
  for (int i = from; i < to; ++i) power += x[i] * x[i] / (to - from);
  for (double& s : x) s *= rms / std::sqrt(power);
}

// Per estimate j (window centred on sample j x 1024): the mean pulse rate in the window when the
// voice sounds over all of it, 0 when the window is silent, NaN (not scored) otherwise.
std::vector<double> Truth(const Voice& v) {
  std::vector<double> truth;
  for (int j = 0; j * kHop < kLength; ++j) {
    const double lo = j * kHop - kWindowSize / 2.0, hi = lo + kWindowSize;
    if (lo >= v.start && hi <= v.stop) {
      std::vector<double> inside;
      for (double t : v.pulses)
        if (t >= lo && t < hi) inside.push_back(t);
      truth.push_back(inside.size() > 1 ? kSampleRate * (inside.size() - 1) / (inside.back() - inside.front()) : NAN);
    } else if (hi <= v.start || lo >= v.stop + 0.02 * kSampleRate) {
      truth.push_back(0);
    } else {
      truth.push_back(NAN);
    }
  }
  return truth;
}

struct Signal {
  std::vector<double> x;
  std::vector<double> truth;
};

enum class Kind { kPulseTrain, kVowel, kCreaky, kTelephone, kClipped, kWhite, kPink, kBrown, kBreathy, kGlide,
                  kVibrato, kOnset, kTwoVoices, kClicks };

struct Row {
  const char* what;
  Kind kind;
  double f0;           // or F1 for a pulse train
  int k;               // pulse train: F0 = F1 / k; clipping: times full scale; noise: SNR in dB
  const Formants* vowel;
  double jitter, shimmer;
  std::uint64_t seed;
  PitchRange range;
  double leastWithin;  // of the voiced windows, within 2 %
  double mostGross;    // of the voiced windows, more than 20 % off; clicks: of the silent windows voiced
};

Signal Make(const Row& r) {
  Noise noise(r.seed);
  const auto steady = [f = r.f0](double) { return f; };
  Voice v;
  switch (r.kind) {
  case Kind::kPulseTrain: {
    const Formants formants{{r.f0, 60 + r.f0 / 20}, {std::max(1700.0, r.f0 + 600), 100}, {2600, 150}, {3500, 250}};
    v = MakeVoice([f = r.f0 / r.k](double) { return f; }, formants, r.jitter, 0, 0, 0, noise);
    break;
  }
  case Kind::kCreaky: v = MakeVoice(steady, *r.vowel, r.jitter, r.shimmer, 0.5, 0, noise); break;
  case Kind::kBreathy: v = MakeVoice(steady, *r.vowel, r.jitter, r.shimmer, 0.97, 1.0, noise); break;
  case Kind::kGlide:
    v = MakeVoice([](double t) {
      const double u = std::clamp((t - 0.15 * kSampleRate) / (0.6 * kSampleRate), 0.0, 1.0);
      return 80 * std::pow(300.0 / 80, 1 - std::abs(2 * u - 1));
    }, *r.vowel, 0.005, 0, 0.9, 0, noise);
    break;
  case Kind::kVibrato:
    v = MakeVoice([f = r.f0, d = r.shimmer](double t) { return f * (1 + d * std::sin(2 * M_PI * 5.5 * t / kSampleRate)); },
                  *r.vowel, 0.005, 0, 0.9, 0, noise);
    break;
  case Kind::kOnset: v = MakeVoice(steady, *r.vowel, r.jitter, r.shimmer, 0.9, 0, noise, 0.3, 0.6); break;
  case Kind::kClicks: {
    Signal s{std::vector<double>(kLength, 0.0), std::vector<double>(kLength / kHop + 1, 0.0)};
    for (int c = 0; c < 6; ++c) {
      const int at = int(noise.uniform() * (kLength - 20)), width = 1 + int(noise.uniform() * 11);
      for (int i = at; i < at + width; ++i) s.x[i] = (15000 + 17000 * noise.uniform()) * (noise.uniform() < 0.5 ? -1 : 1);
    }
    return s;
  }
  default: v = MakeVoice(steady, *r.vowel, r.jitter, r.shimmer, 0.9, 0, noise); break;
  }
  Signal s{v.x, Truth(v)};
  ScaleTo(s.x, 4000, v.start, v.stop);
  switch (r.kind) {
  case Kind::kTelephone: {  // second-order high-pass at 300 Hz and low-pass at 3400 Hz, twice each
    for (int pass = 0; pass < 2; ++pass)
      for (bool high : {true, false}) {
        const double w = 2 * M_PI * (high ? 300 : 3400) / kSampleRate, alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w);
        const double a0 = 1 + alpha, g = high ? (1 + c) / 2 : (1 - c) / 2;
        biquad(s.x, g / a0, (high ? -2 : 2) * g / a0, g / a0, -2 * c / a0, (1 - alpha) / a0);
      }
    ScaleTo(s.x, 4000, v.start, v.stop);
    break;
  }
  case Kind::kClipped: {
    double peak = 0;
    for (double x : s.x) peak = std::max(peak, std::abs(x));
    for (double& x : s.x) x = std::clamp(x / peak * r.k * 32767, -32767.0, 32767.0);
    break;
  }
  case Kind::kWhite: case Kind::kPink: case Kind::kBrown: {
    std::vector<double> n(kLength);
    double b0 = 0, b1 = 0, b2 = 0, brown = 0;
    for (double& e : n) {
      const double w = noise.normal();
      if (r.kind == Kind::kWhite) e = w;
      if (r.kind == Kind::kPink) {  // three one-pole stages spread over the band: about 3 dB an octave
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        e = b0 + b1 + b2 + w * 0.1848;
      }
      if (r.kind == Kind::kBrown) e = brown = 0.999 * brown + w;
    }
    ScaleTo(n, 4000 / std::pow(10, r.k / 20.0), 0, kLength);
    for (int i = 0; i < kLength; ++i) s.x[i] += n[i];
    break;
  }
  case Kind::kTwoVoices: {
    Noise other(r.seed + 1000);
    Voice second = MakeVoice([f = r.f0 * 1.3](double) { return f; }, kE, 0.01, 0, 0.9, 0, other);
    ScaleTo(second.x, 4000 / std::sqrt(10.0), second.start, second.stop);
    for (int i = 0; i < kLength; ++i) s.x[i] += second.x[i];
    break;
  }
  default: break;
  }
  for (double& x : s.x) x = std::round(std::clamp(x, -32767.0, 32767.0));
  return s;
}

// The rows: two or three per class, over the ranges' extremes.
const Row kRows[] = {
    {"pulse train F1 600, k 4", Kind::kPulseTrain, 600, 4, nullptr, 0, 0, 1, {30, 1000, 0}, 0.95, 0.02},
    {"pulse train F1 800, k 2", Kind::kPulseTrain, 800, 2, nullptr, 0, 0, 2, {30, 1000, 0}, 0.95, 0.02},
    {"pulse train F1 300, k 5, 1 % jitter", Kind::kPulseTrain, 300, 5, nullptr, 0.01, 0, 3, {50, 375, 0}, 0.95, 0.02},
    {"[a] 120 Hz, 1 % jitter, 10 % shimmer", Kind::kVowel, 120, 0, &kA, 0.01, 0.1, 4, {50, 375, 0}, 0.95, 0.02},
    {"[u] 150 Hz, 30 % shimmer", Kind::kVowel, 150, 0, &kU, 0.0, 0.3, 5, {40, 500, 0}, 0.95, 0.02},
    {"[i] 300 Hz, 2 % jitter", Kind::kVowel, 300, 0, &kI, 0.02, 0.1, 6, {30, 700, 0}, 0.9, 0.05},
    {"creaky [e] 60 Hz", Kind::kCreaky, 60, 0, &kE, 0.02, 0.2, 7, {50, 375, 0}, 0.0, 0.1},
    {"telephone [i] 100 Hz", Kind::kTelephone, 100, 0, &kI, 0.005, 0.05, 8, {50, 375, 0}, 0.9, 0.05},
    {"telephone [a] 220 Hz", Kind::kTelephone, 220, 0, &kA, 0.01, 0.1, 9, {30, 1000, 0}, 0.9, 0.05},
    {"[a] 100 Hz clipped at 2 x", Kind::kClipped, 100, 2, &kA, 0.005, 0.05, 10, {50, 375, 0}, 0.9, 0.05},
    // Clipped at 4 x full scale, the first frames read the third harmonic until the path turns.
    {"[e] 180 Hz clipped at 4 x", Kind::kClipped, 180, 4, &kE, 0.005, 0.05, 11, {40, 700, 0}, 0.7, 0.3},
    {"[a] 180 Hz in white noise, 5 dB", Kind::kWhite, 180, 5, &kA, 0.005, 0.05, 12, {50, 500, 0}, 0.7, 0.05},
    {"[a] 180 Hz in pink noise, 10 dB", Kind::kPink, 180, 10, &kA, 0.005, 0.05, 13, {50, 375, 0}, 0.8, 0.05},
    // In brown noise at 0 dB the first two frames read the octave above until the path turns, and
    // two later ones the octave below.
    {"[u] 140 Hz in brown noise, 0 dB", Kind::kBrown, 140, 0, &kU, 0.005, 0.05, 14, {30, 1000, 0}, 0.55, 0.2},
    {"breathy [a] 200 Hz", Kind::kBreathy, 200, 0, &kA, 0.01, 0.1, 15, {50, 500, 0}, 0.8, 0.05},
    // A glide this fast (an octave in 0.15 s) moves 5 % within the frame, so only gross errors count.
    {"glide 80-300-80 Hz", Kind::kGlide, 0, 0, &kA, 0, 0, 16, {50, 375, 0}, 0.0, 0.02},
    {"vibrato 200 Hz, 4 %", Kind::kVibrato, 200, 0, &kE, 0, 0.04, 17, {50, 500, 0}, 0.6, 0.02},
    {"onset and offset, [i] 150 Hz", Kind::kOnset, 150, 0, &kI, 0.01, 0.1, 18, {50, 375, 0}, 0.9, 0.05},
    {"two voices, 130 Hz over 169 Hz", Kind::kTwoVoices, 130, 0, &kA, 0.01, 0.05, 19, {50, 375, 0}, 0.8, 0.1},
    {"clicks in silence", Kind::kClicks, 0, 0, nullptr, 0, 0, 20, {30, 1000, 0}, 0, 0},
};

// The signal as whole capture buffers of 16-bit samples, zeros after its end.
std::vector<std::int16_t> CaptureBuffers(const Signal& s) {
  std::vector<std::int16_t> samples(s.x.size() / kBufferFrames * kBufferFrames + kBufferFrames, 0);
  for (size_t i = 0; i < s.x.size(); ++i) samples[i] = std::int16_t(s.x[i]);
  return samples;
}

// The row's readings as the program settles them, one per estimate: each estimate's value when
// it leaves the track or the signal ends.
std::vector<double> Readings(const Row& r, const Signal& s, const PeriodMethod& method = {}) {
  PitchTracker t(method);
  t.setRange(r.range);
  t.setFloor(1e6);
  const std::vector<std::int16_t> samples = CaptureBuffers(s);
  std::vector<double> found;
  for (size_t b = 0; b < samples.size(); b += kBufferFrames) {
    t.AnalyseBuffer(samples.data() + b, 0);
    found.resize(found.size() + 2);
    const size_t held = std::min(found.size(), size_t(kTrackLength));
    for (size_t j = 0; j < held; ++j) found[found.size() - held + j] = t.track(0)[kTrackLength - held + j];
  }
  return found;
}

// Windows voiced throughout, and those of them within 2 % of the truth.
std::pair<int, int> WithinShare(const Signal& s, const std::vector<double>& found) {
  int voiced = 0, within = 0;
  for (size_t j = 0; j < s.truth.size() && j < found.size(); ++j) {
    if (std::isnan(s.truth[j]) || s.truth[j] == 0) continue;
    ++voiced;
    within += std::abs(found[j] - s.truth[j]) <= 0.02 * s.truth[j];
  }
  return {voiced, within};
}

TEST(VoiceClasses, EachClassIsReadWithinItsShares) {
  for (const Row& r : kRows) {
    const Signal s = Make(r);
    const std::vector<double> found = Readings(r, s);
    int voiced = 0, within = 0, gross = 0, silent = 0, alarms = 0;
    std::string readings;
    for (size_t j = 0; j < s.truth.size() && j < found.size(); ++j) {
      const double truth = s.truth[j], f = found[j];
      if (std::isnan(truth)) continue;
      if (truth == 0) {
        ++silent;
        alarms += f > 0;
        continue;
      }
      ++voiced;
      within += std::abs(f - truth) <= 0.02 * truth;
      gross += f > 0 && std::abs(f - truth) > 0.2 * truth;
      readings += " " + std::to_string(int(std::lround(f))) + "/" + std::to_string(int(std::lround(truth)));
    }
    if (r.kind == Kind::kClicks) {
      EXPECT_GT(silent, 30) << r.what;
      EXPECT_EQ(alarms, 0) << r.what;
      continue;
    }
    ASSERT_GE(voiced, 10) << r.what;
    EXPECT_GE(within, r.leastWithin * voiced) << r.what << ": " << within << " of " << voiced << " within 2 %;" << readings;
    EXPECT_LE(gross, r.mostGross * voiced) << r.what << ": " << gross << " of " << voiced << " gross;" << readings;
    const bool noisy = r.kind == Kind::kWhite || r.kind == Kind::kPink || r.kind == Kind::kBrown;
    if (!noisy) {
      EXPECT_LE(alarms, silent / 10) << r.what << ": " << alarms << " of " << silent << " silent windows voiced";
    }
  }
}

// The settled path rewrites the frames of a voice in brown noise that a forward-only search
// reads an octave off: the first two at the octave above, before the path turned.
TEST(VoiceClasses, TheSettledPathRewritesFramesReadAnOctaveOff) {
  const Row& r = kRows[13];
  ASSERT_EQ(std::string(r.what), "[u] 140 Hz in brown noise, 0 dB");
  const Signal s = Make(r);
  PeriodMethod forwardOnly;
  forwardOnly.settleFrames = 0;
  const auto [voiced, forward] = WithinShare(s, Readings(r, s, forwardOnly));
  const auto [voicedToo, settled] = WithinShare(s, Readings(r, s));
  ASSERT_EQ(voiced, voicedToo);
  EXPECT_LE(forward, 16);
  EXPECT_GE(settled, forward + 2) << settled << " of " << voiced << " against " << forward;
}

// In the same voice six frames fail the voicing rule (four, then two); the two after the four are read at the octave
// below when those frames leave the search (the path's octave is lost across them), and at the
// voice's own when they stay in it and are only shown as 0, even by the forward-only search.
TEST(VoiceClasses, ThePathKeepsItsOctaveAcrossFramesTurnedAway) {
  const Row& r = kRows[13];
  ASSERT_EQ(std::string(r.what), "[u] 140 Hz in brown noise, 0 dB");
  const Signal s = Make(r);
  for (const bool search : {false, true}) {
    PeriodMethod method;
    method.settleFrames = 0;
    method.searchTurnedAway = search;
    const std::vector<double> found = Readings(r, s, method);
    int below = 0, gaps = 0;
    for (size_t j = 0; j < s.truth.size() && j < found.size(); ++j) {
      if (std::isnan(s.truth[j]) || s.truth[j] == 0) continue;
      below += found[j] > 0 && std::abs(found[j] - s.truth[j] / 2) < 0.05 * s.truth[j];
      gaps += found[j] == 0;
    }
    EXPECT_EQ(below, search ? 0 : 2) << "turned-away frames searched: " << search;
    EXPECT_EQ(gaps, 6) << "the frames turned away are shown as 0 either way";
  }
}

// A path that settles n earlier values changes no value drawn more than n estimates before: across
// one buffer (two estimates) only the last n - 1 values before it may change. The voice in brown
// noise has its path turn back one and two values before a buffer, so with n = 2 the values one
// before change and none further back.
TEST(VoiceClasses, ThePathSettlesNoFurtherBackThanItsReach) {
  const Row& r = kRows[13];
  ASSERT_EQ(std::string(r.what), "[u] 140 Hz in brown noise, 0 dB");
  const Signal s = Make(r);
  for (const int reach : {0, 2}) {
    PeriodMethod method;
    method.settleFrames = reach;
    PitchTracker t(method);
    t.setRange(r.range);
    t.setFloor(1e6);
    const std::vector<std::int16_t> samples = CaptureBuffers(s);
    int furthest = -1;  // how far before a buffer the furthest changed value lay (0: the last one)
    for (size_t b = 0; b < samples.size(); b += kBufferFrames) {
      const Track before = t.track(0);
      t.AnalyseBuffer(samples.data() + b, 0);
      for (int back = 0; back < kTrackLength - 2; ++back)
        if (t.track(0)[kTrackLength - 3 - back] != before[kTrackLength - 1 - back]) furthest = std::max(furthest, back);
    }
    EXPECT_EQ(furthest, reach - 1) << "reach " << reach;
  }
}

}  // namespace
}  // namespace quenly
