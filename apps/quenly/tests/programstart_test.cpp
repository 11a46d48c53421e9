// The tracker as the program starts it: built as the pitch view builds it (the loudness floor at
// its first value, 1e10), its range set before every buffer, fed buffer by buffer from silence.
// The first frame above the floor's threshold sets the floor, so a voice's own onset can leave
// later frames of it below three times the floor and turned away; frames turned away by the gate
// or the voicing rule are shown as 0 but keep the path's octave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pitchtracker.h"
#include "synthvoice.h"

namespace quenly {
namespace {

using test::Noise;

// Each estimate's value when first drawn and when settled (when it leaves the track or the
// input ends), through a tracker started as the program starts it.
struct Readings {
  std::vector<double> settled, drawn;
};

Readings AsTheProgramStarts(const std::vector<double>& x, const PitchRange& range, const PeriodMethod& method = {}) {
  PitchTracker t(method);
  std::vector<std::int16_t> samples((x.size() + kBufferFrames - 1) / kBufferFrames * kBufferFrames + kBufferFrames, 0);
  for (size_t i = 0; i < x.size(); ++i) samples[i] = std::int16_t(std::lround(std::clamp(x[i], -32767.0, 32767.0)));
  Readings run;
  for (size_t b = 0; b < samples.size(); b += kBufferFrames) {
    t.setRange(range);
    t.AnalyseBuffer(samples.data() + b, 0);
    run.settled.resize(run.settled.size() + 2);
    const size_t held = std::min(run.settled.size(), size_t(kTrackLength));
    for (size_t j = 0; j < held; ++j) run.settled[run.settled.size() - held + j] = t.track(0)[kTrackLength - held + j];
    run.drawn.push_back(t.track(0)[kTrackLength - 2]);
    run.drawn.push_back(t.track(0)[kTrackLength - 1]);
  }
  return run;
}

// Of the values shown (not 0), how many lie within 5 % of f0.
struct Share {
  int shown = 0, within = 0;
  std::string values;
};
Share Within(const std::vector<double>& found, double f0) {
  Share s;
  for (double f : found) {
    if (f == 0) continue;
    ++s.shown;
    s.within += std::abs(f - f0) <= 0.05 * f0;
    s.values += " " + std::to_string(std::lround(f));
  }
  return s;
}

// A stretch of speech at 108 Hz: [a] with 1 % jitter and 5 % shimmer rising in 0.1 s, peak 20000;
// after 0.35 s a 10 ms burst of noise (the voicing rule turns the frames over it away), 0.1 s more
// of the vowel, then a fall in 30 ms.
std::vector<double> Utterance(std::uint64_t seed) {
  Noise noise(seed);
  const int lead = 4 * kBufferFrames;
  const double on = double(lead) / kSampleRate, mid = on + 0.35, burst = 0.01, end = mid + burst + 0.1;
  const int length = int((end + 0.3) * kSampleRate);
  const test::Voice a = test::MakeVoice([](double) { return 108.0; }, test::kA, 0.01, 0.05, 0.9, 0, noise, on, end, length);
  double peak = 0;
  for (double v : a.x) peak = std::max(peak, std::abs(v));
  std::vector<double> x(length);
  for (int i = 0; i < length; ++i) x[i] = a.x[i] / peak * 20000;
  const int rise = int(0.1 * kSampleRate), fall = int(0.03 * kSampleRate), stop = int(end * kSampleRate);
  for (int i = 0; i < rise; ++i) x[lead + i] *= 0.5 - 0.5 * std::cos(M_PI * i / rise);
  for (int i = 0; i < fall; ++i) x[stop - fall + i] *= 0.5 + 0.5 * std::cos(M_PI * i / fall);
  for (int i = stop; i < length; ++i) x[i] = 0;
  for (int i = int(mid * kSampleRate); i < int((mid + burst) * kSampleRate); ++i) x[i] += 12000 * noise.normal();
  return x;
}

struct Row {
  std::string what;
  std::vector<double> x;
  double f0;
  PitchRange range;
};

// Held [a]s at 120 Hz (2 s after 0.19 s of silence, rising in 15 ms: the first frame above the
// threshold sets the floor, and later frames flicker about three times it), from 50 and from 30
// Hz; the utterance at 108 Hz at the default range. Each, with the frames turned away left out
// of the search, reads some values at the octave below (seeds chosen where it does).
std::vector<Row> Rows() {
  const int lead = 4 * kBufferFrames;
  std::vector<Row> rows;
  for (const std::uint64_t seed : {11, 23, 26})
    for (const int from : {50, 30})
      rows.push_back({"held [a] 120 Hz, seed " + std::to_string(seed) + ", from " + std::to_string(from),
                      test::HeldVowel(seed, 120, 2.0, lead, 0.015), 120, {from, 375, 0}});
  for (const std::uint64_t seed : {23, 25})
    rows.push_back({"utterance, seed " + std::to_string(seed), Utterance(seed), 108, {50, 375, 0}});
  return rows;
}

TEST(ProgramStart, ValuesNextToFramesTurnedAwayKeepTheVoicesOctave) {
  const std::vector<Row> rows = Rows();
  for (const Row& row : rows) {
    const std::string& what = row.what;
    const Readings run = AsTheProgramStarts(row.x, row.range);
    for (const auto& [name, values] : {std::pair{"settled", &run.settled}, std::pair{"first drawn", &run.drawn}}) {
      const Share s = Within(*values, row.f0);
      EXPECT_GE(s.shown, 10) << what << " " << name;
      EXPECT_GE(s.within, 0.95 * s.shown) << what << " " << name << ": " << s.within << " of " << s.shown << ":" << s.values;
    }
    // Without the frames turned away in the search, the octave below shows.
    PeriodMethod cut;
    cut.searchTurnedAway = false;
    const Readings before = AsTheProgramStarts(row.x, row.range, cut);
    const Share settled = Within(before.settled, row.f0), drawn = Within(before.drawn, row.f0);
    EXPECT_TRUE(settled.within < 0.95 * settled.shown || drawn.within < 0.95 * drawn.shown) << what;
  }
}

// The utterance's burst passes the loudness gate: frames over it are turned away by the voicing
// rule, between frames shown at the voice's F0.
TEST(ProgramStart, TheUtterancesBurstIsTurnedAwayByTheVoicingRule) {
  for (const std::uint64_t seed : {23, 25}) {
    const std::vector<double> x = Utterance(seed);
    PitchTracker t;
    t.setRange({50, 375, 0});
    std::vector<double> history(kHistorySize, 0.0);
    std::string shown;
    for (size_t end = kHop; end <= x.size(); end += kHop) {
      std::copy(history.begin() + kHop, history.end(), history.begin());
      for (int i = 0; i < kHop; ++i) history[kHistorySize - kHop + i] = std::round(x[end - kHop + i]);
      t.EstimatePitch(history.data(), kHistorySize);
      const auto window = std::span<const double>(history).last(kWindowSize);
      double mean = 0, v = 0;
      for (double s : window) mean += s / kWindowSize;
      for (double s : window) v += (s - mean) * (s - mean) / kWindowSize;
      shown += t.shown() ? 'v' : v > 3 * t.floor() ? 'r' : '.';
    }
    // Voiced, one or two frames turned away by the rule, voiced again.
    EXPECT_NE(shown.find("vvvr"), std::string::npos) << "seed " << seed << ": " << shown;
    EXPECT_NE(shown.find("rv"), std::string::npos) << "seed " << seed << ": " << shown;
  }
}

}  // namespace
}  // namespace quenly
