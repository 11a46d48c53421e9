#include "pitchtracker.h"

#include <algorithm>
#include <cmath>

#include "signalmath/realfft.h"

namespace quenly {

namespace {

// Each r[k], k = lo .. hi in increasing order, lowered by a tenth of a positive r[floor(3k / 2)]:
// the lag one and a half times longer is always beyond k, so it is still uncorrected here.
void LowerBySubharmonics(double* r, int lo, int hi) {
  for (int k = lo; k <= hi; ++k) {
    const double longer = r[(3 * k) / 2];
    if (longer > 0) r[k] -= 0.1 * longer;
  }
}

}  // namespace

void CorrectedFrom(const double* raw, int n, double* r, int lo, int hi) {
  const int top = (3 * hi) / 2 + 1;
  std::fill(r, r + std::max(n, 0), 0.0);
  r[0] = raw[0];
  std::copy(raw + lo, raw + top + 1, r + lo);
  LowerBySubharmonics(r, lo, hi);
}

Peak RefinePeak(const double* r, int k) {
  const double a = r[k - 1], b = r[k], c = r[k + 1];
  const double bend = a - 2 * b + c;
  if (!(bend < 0)) return {double(k), b};
  const double offset = std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
  return {k + offset, b + 0.5 * offset * (c - a) + 0.5 * offset * offset * bend};
}

void NormalisedCorrelation(const double* x, int n, double* r, int lo, int last, CorrelationBuffers& work) {
  n = std::max(n, 0);
  work.head.assign(n + 1, 0.0);
  work.tail.assign(n + 1, 0.0);
  for (int i = 0; i < n; ++i) work.head[i + 1] = work.head[i] + x[i] * x[i];
  for (int i = n - 1; i >= 0; --i) work.tail[i] = work.tail[i + 1] + x[i] * x[i];
  r[0] = work.head[n] != 0 ? 1 : 0;
  lo = std::max(lo, 1);
  // Sums of products for every lag with an overlap, from the inverse transform of the power
  // spectrum; the zeros after the window keep the circular sums from wrapping round.
  const int lastOverlap = std::min(last, n - 1);
  double scale = 0;
  if (lastOverlap >= lo) {
    int size = 2;
    while (size < n + lastOverlap + 1) size *= 2;
    std::vector<float>& s = work.spectrum;
    s.assign(size, 0.0f);
    for (int i = 0; i < n; ++i) s[i] = static_cast<float>(x[i]);
    signalmath::RealFft(s.data(), size / 2, 1);
    s[0] = static_cast<float>(double(s[0]) * s[0]);  // DC
    s[1] = static_cast<float>(double(s[1]) * s[1]);  // Nyquist
    for (int k = 2; k < size; k += 2) {
      s[k] = static_cast<float>(double(s[k]) * s[k] + double(s[k + 1]) * s[k + 1]);
      s[k + 1] = 0;
    }
    signalmath::RealFft(s.data(), size / 2, -1);
    scale = 1.0 / (size / 2);
  }
  for (int k = lo; k <= last; ++k) {
    const int m = n - k;
    if (m <= 0) {
      r[k] = 0;
      continue;
    }
    const double sab = work.spectrum[k] * scale;
    const double denominator = std::sqrt(work.head[m]) * std::sqrt(work.tail[k]);
    r[k] = denominator != 0 ? std::clamp(sab / denominator, -1.0, 1.0) : 0;
  }
}

void Autocorrelate(const double* x, int n, double* r, int lo, int hi) {
  const int top = (3 * hi) / 2 + 1;
  std::vector<double> raw(std::max(n, top + 2), 0.0);
  CorrelationBuffers work;
  NormalisedCorrelation(x, n, raw.data(), lo, top, work);
  CorrectedFrom(raw.data(), n, r, lo, hi);
}

Track SmoothTrack(const Track& t) {
  Track s{};
  s[0] = t[0];
  s[kTrackLength - 1] = t[kTrackLength - 1];
  double prev = t[0];
  for (int k = 1; k < kTrackLength - 1; ++k) {
    double cur = t[k];
    const double next = t[k + 1];
    if (prev > 0) {
      if (next > 0 && cur == 0) cur = (prev + next) / 2;         // a one-frame gap is filled
      else if (next == 0 && cur < 0.75 * prev) cur = 0;          // a falling value before a gap
    } else if (next > 0 && cur < 0.75 * next) {
      cur = 0;                                                   // a low value after a gap
    }
    const auto between = [](double a, double v, double b) { return (a <= v && v <= b) || (b <= v && v <= a); };
    if (between(prev, next, cur)) s[k] = next;
    else if (between(cur, prev, next)) s[k] = prev;
    else s[k] = cur;
    prev = cur;
  }
  return s;
}

PitchTracker::PitchTracker(const PeriodMethod& method)
    : history_(kHistorySize, 0.0),
      acf_(kAcfSize, 0.0),
      raw_(kAcfSize, 0.0),
      method_(method),
      path_(method.timeStepCorrection ? kOctaveJumpCost * 0.01 * kSampleRate / kHop : kOctaveJumpCost,
            method.timeStepCorrection ? kVoicedUnvoicedCost * 0.01 * kSampleRate / kHop : kVoicedUnvoicedCost) {}

double PitchTracker::EstimatePitch(const double* x, int n) {
  // The search covers at least 50 to 501 Hz and widens to the displayed range when that is wider.
  minlag_ = range_.hifreq >= 500 ? kSampleRate / range_.hifreq : 88;
  maxlag_ = range_.lofreq <= 50 ? kSampleRate / range_.lofreq : 882;
  if (n <= 0) return 0;

  // Loudness and voicing are judged on the last window of 2048 samples (or all there is).
  const int windowLength = std::min(n, kWindowSize);
  const double* w = x + (n - windowLength);
  double mean = 0;
  for (int i = 0; i < windowLength; ++i) mean += w[i];
  mean /= windowLength;
  double v = 0;
  for (int i = 0; i < windowLength; ++i) v += (w[i] - mean) * (w[i] - mean);
  v /= windowLength;

  if (v > 1e6 && v < floor_) floor_ = v;  // the floor only falls, to the quietest frame above 1e6

  // The gate and the voicing rule decide what is shown.
  bool shown = v > 3 * floor_;
  if (shown) {
    const int top = (3 * maxlag_) / 2 + 1;
    NormalisedCorrelation(w, windowLength, raw_.data(), 1, top, buffers_);
    CorrectedFrom(raw_.data(), windowLength, acf_.data(), minlag_, maxlag_);
    double best = 0, lowest = 0;
    for (int lag = minlag_; lag <= maxlag_; ++lag) {
      best = std::max(best, acf_[lag]);
      lowest = std::min(lowest, acf_[lag]);
    }
    shown = !method_.voicingRule || (best >= 0.5 && lowest <= -0.1);
  }
  shown_.pop_front();
  shown_.push_back(shown);

  // The period from the last three periods of the lowest pitch searched (up to the samples given).
  // A frame turned away still gives its candidates to the path, which so keeps its octave across
  // it, but shows nothing.
  int candidateMin = minlag_, candidateMax = maxlag_;
  if (method_.displayedRangeOnly) {
    candidateMin = kSampleRate / range_.hifreq;
    candidateMax = kSampleRate / range_.lofreq;
  }
  const int length = CandidateWindowLength(candidateMax, n);
  double unvoicedStrength = kVoicingThreshold;
  if (method_.silenceThreshold) {
    const double* frame = x + (n - length);
    double frameMean = 0, peak = 0;
    for (int i = 0; i < length; ++i) frameMean += frame[i];
    frameMean /= std::max(length, 1);
    for (int i = 0; i < length; ++i) peak = std::max(peak, std::abs(frame[i] - frameMean));
    loudest_ = std::max(loudest_, peak);
    unvoicedStrength = UnvoicedStrength(peak, loudest_);
  }
  candidateList_.clear();
  if (shown || method_.searchTurnedAway) {
    const double minHeight = method_.pruneWeakPeaks ? 0.5 * kVoicingThreshold : -1e300;
    const int most = method_.unvoicedCandidate ? kMaxCandidates - 1 : kMaxCandidates;
    candidateList_ = candidates_.Find(x + (n - length), length, candidateMin, candidateMax, minHeight, most);
  }
  if (method_.unvoicedCandidate) candidateList_.push_back(Candidate{0, unvoicedStrength});
  const double lag = path_.Next(candidateList_);
  return shown && lag > 0 ? kSampleRate / lag : 0;
}

void PitchTracker::Step(const std::int16_t* samples, int live) {
  std::copy(history_.begin() + kHop, history_.end(), history_.begin());
  for (int i = 0; i < kHop; ++i) history_[kHistorySize - kHop + i] = samples[i];
  const double f = EstimatePitch(history_.data(), kHistorySize);
  Track& t = track_[live];
  std::copy(t.begin() + 1, t.end(), t.begin());
  t[kTrackLength - 1] = f;
  if (live != live_) {
    live_ = live;
    liveFrames_ = 0;
  }
  liveFrames_ = std::min(liveFrames_ + 1, kTrackLength);
  // The path settles the values this track received since it became the live one; the values
  // before that, and the other track, are another stretch of the display and stay.
  if (method_.settleFrames > 0) {
    const std::vector<double> lags = path_.Path(std::min(method_.settleFrames + 1, liveFrames_));
    for (size_t j = 0; j < lags.size(); ++j) {
      const size_t at = kTrackLength - lags.size() + j;
      t[at] = shown_[at] && lags[j] > 0 ? kSampleRate / lags[j] : 0;
    }
  }
}

void PitchTracker::AnalyseBuffer(const std::int16_t* channel1, int live) {
  Step(channel1, live);
  Step(channel1 + kHop, live);
}

}  // namespace quenly
