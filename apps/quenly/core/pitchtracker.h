#pragma once
// The pitch tracker: a fundamental-frequency estimate every 1024 samples of the first capture
// channel (44100 Hz), from a 2048-sample window, kept as the last 200 values of two tracks.
//
// Each estimate: a loudness gate against an adaptive floor and a normalised autocorrelation
// (corrected against sub-harmonic peaks) decide which frames may be voiced; the period, or
// unvoiced, comes from the candidates of a windowed autocorrelation with an octave cost and the
// cheapest path through the frames so far (periodcandidates.h), which also settles the live
// track's earlier values along that path.
//
// Lifecycle: the pitch view owns one for its whole life; nothing resets it when capture stops or
// starts. For every captured buffer (2048 frames) the view calls AnalyseBuffer once, with the live
// track; drawing reads the tracks and smooths a copy (SmoothTrack). The range is read at each
// estimate, so a preferences change applies from the next buffer. One thread at a time.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "periodcandidates.h"
#include "pitchrange.h"

namespace quenly {

constexpr int kSampleRate = 44100;
constexpr int kWindowSize = 2048;      // samples per estimate
constexpr int kHop = 1024;             // new samples per estimate
constexpr int kBufferFrames = 2048;    // frames of one capture buffer: two estimates
constexpr int kTrackLength = 200;      // values kept per track
constexpr int kAcfSize = 16384;        // lags the correlation array holds
constexpr int kHistorySize = 2 * kBufferFrames;  // samples kept: the last two capture buffers

using Track = std::array<double, kTrackLength>;

// Working storage of the correlation, kept by its owner so that an estimate allocates nothing.
struct CorrelationBuffers {
  std::vector<float> spectrum;   // the zero-padded window, its power spectrum, then the sums
  std::vector<double> head;      // energies of the first m samples
  std::vector<double> tail;      // energies of the samples from k on
};

// The normalised autocorrelation of x[0..n-1] before any correction: r[0] = 1 unless the window is
// all zeros, and for each lag k = lo .. last, r[k] = sum x[i] x[i + k] / sqrt(sum x[i]^2 sum
// x[i + k]^2) over the n - k overlapping samples, 0 where no samples overlap or the denominator is
// 0. The sums of products come from the power spectrum of the window zero-padded against
// wrap-around (single-precision transforms), so each agrees with a direct sum to float rounding
// of the window's energy; the energies are exact double sums. Nothing else in r is written.
void NormalisedCorrelation(const double* x, int n, double* r, int lo, int last, CorrelationBuffers& work);

// The corrected correlation r of n samples from the uncorrected one (raw, holding lag 0 and the
// lags lo .. floor(3 hi / 2) + 1): r[0..n-1] cleared, lag 0 and lags lo .. floor(3 hi / 2) + 1
// copied, then each r[k], k = lo .. hi in increasing order, lowered by a tenth of a positive
// r[floor(3k / 2)].
void CorrectedFrom(const double* raw, int n, double* r, int lo, int hi);

// Normalised autocorrelation of x[0..n-1] into r: r[0..n-1] cleared, r[0] = 1 unless the window is
// all zeros, r[k] for k = lo .. floor(3 hi / 2) + 1 (as NormalisedCorrelation), then each r[k],
// k = lo .. hi in increasing order, lowered by a tenth of a positive r[floor(3k / 2)]. r must hold
// max(n, floor(3 hi / 2) + 2) values.
void Autocorrelate(const double* x, int n, double* r, int lo, int hi);

// The three-point smoothing of a track for drawing: one-frame gaps filled, stray low values at the
// edges of a gap dropped, then a running median of three.
Track SmoothTrack(const Track& t);

class PitchTracker {
 public:
  // `method`: the default is the program's; the evaluation measures the others.
  explicit PitchTracker(const PeriodMethod& method = {});

  // The range of the application, read at every estimate (made safe first: the lag range must fit
  // the correlation array).
  void setRange(const PitchRange& range) { range_ = sanitizeRange(range); }
  const PitchRange& range() const { return range_; }

  // One capture buffer of 2048 samples of the first channel: two estimates appended to
  // track[live], and its values since it became the live track settled along the cheapest path
  // (the method's settleFrames at most); the other track is not touched.
  void AnalyseBuffer(const std::int16_t* channel1, int live);

  // F0 in Hz of the n samples, or 0 when unvoiced. Lowers the floor; sets minlag and maxlag.
  //
  // Loudness and voicing are judged on the last kWindowSize samples (all n when fewer): the
  // loudness gate, then the corrected correlation (acf) must reach 0.5 somewhere in the lag range
  // and fall below -0.1. Then the candidates of periodcandidates.h in the same lag range, over the
  // last three periods of its lowest pitch (as many of the n samples as that needs; the tracker
  // passes it the last two capture buffers), and the unvoiced candidate: the
  // period is the one at the end of the cheapest path, 0 when that is the unvoiced one. A frame
  // that fails the gate or the voicing rule is 0 whatever the path: it still takes its candidates
  // into the path search, so that the path keeps its octave across it.
  double EstimatePitch(const double* x, int n);

  const Track& track(int which) const { return track_[which]; }
  Track& track(int which) { return track_[which]; }
  double floor() const { return floor_; }
  void setFloor(double floor) { floor_ = floor; }
  int minlag() const { return minlag_; }
  int maxlag() const { return maxlag_; }
  const std::vector<double>& acf() const { return acf_; }
  // The correlation before the correction, from minlag - 1 to floor(3 maxlag / 2) + 1.
  const std::vector<double>& rawAcf() const { return raw_; }
  // The last kWindowSize samples captured, and the last two buffers the period is read from.
  std::span<const double> window() const { return std::span<const double>(history_).last(kWindowSize); }
  const std::vector<double>& history() const { return history_; }
  const PeriodCandidates& candidates() const { return candidates_; }
  const PathSearch& path() const { return path_; }
  // The last estimate's candidates as the path search took them (the unvoiced one last).
  const std::vector<Candidate>& frameCandidates() const { return candidateList_; }
  // Whether the last estimate passed the loudness gate and the voicing rule (may show a value).
  bool shown() const { return shown_.back(); }

 private:
  void Step(const std::int16_t* samples, int live);

  PitchRange range_;
  std::vector<double> history_;
  std::vector<double> acf_;
  std::vector<double> raw_;
  CorrelationBuffers buffers_;
  PeriodMethod method_;
  PeriodCandidates candidates_;
  PathSearch path_;
  std::vector<Candidate> candidateList_;
  std::array<Track, 2> track_{};
  double floor_ = 1e10;
  int minlag_ = 0;
  int maxlag_ = 0;
  double loudest_ = 0;   // the highest frame peak so far (the silence threshold's reference)
  std::deque<bool> shown_ = std::deque<bool>(kTrackLength, false);  // per estimate, newest last
  int live_ = -1;        // the track the last estimate went to
  int liveFrames_ = 0;   // estimates appended to it since it became the live one
};

}  // namespace quenly
