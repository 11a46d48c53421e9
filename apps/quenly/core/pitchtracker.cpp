#include "pitchtracker.h"

#include <algorithm>
#include <cmath>

namespace quenly {

namespace {
// Correlation peaks closer than this count as equal, and the shorter lag wins.
constexpr double kTieMargin = 1e-4;
}  // namespace

void Autocorrelate(const double* x, int n, double* r, int lo, int hi) {
  const int top = (3 * hi) / 2 + 1;
  // Energies of the first m samples (head) and of the samples from k on (tail), so that each lag
  // needs only its cross products.
  std::vector<double> head(n + 1, 0.0), tail(n + 1, 0.0);
  for (int i = 0; i < n; ++i) {
    r[i] = 0;
    head[i + 1] = head[i] + x[i] * x[i];
  }
  for (int i = n - 1; i >= 0; --i) tail[i] = tail[i + 1] + x[i] * x[i];
  r[0] = head[n] != 0 ? 1 : 0;
  for (int k = lo; k <= top; ++k) {
    const int m = n - k;
    if (m <= 0) {
      r[k] = 0;
      continue;
    }
    double sab = 0;
    for (int i = 0; i < m; ++i) sab += x[i] * x[i + k];
    const double denominator = std::sqrt(head[m]) * std::sqrt(tail[k]);
    r[k] = denominator != 0 ? sab / denominator : 0;
  }
  // The lag one and a half times longer is always beyond k, so it is still uncorrected here.
  for (int k = lo; k <= hi; ++k) {
    const double longer = r[(3 * k) / 2];
    if (longer > 0) r[k] -= 0.1 * longer;
  }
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

PitchTracker::PitchTracker() : window_(kWindowSize, 0.0), acf_(kAcfSize, 0.0) {}

double PitchTracker::EstimatePitch(const double* x, int n) {
  // The search covers at least 50 to 501 Hz and widens to the displayed range when that is wider.
  minlag_ = range_.hifreq >= 500 ? kSampleRate / range_.hifreq : 88;
  maxlag_ = range_.lofreq <= 50 ? kSampleRate / range_.lofreq : 882;

  double mean = 0;
  for (int i = 0; i < n; ++i) mean += x[i];
  mean /= n;
  double v = 0;
  for (int i = 0; i < n; ++i) v += (x[i] - mean) * (x[i] - mean);
  v /= n;

  if (v > 1e6 && v < floor_) floor_ = v;  // the floor only falls, to the quietest frame above 1e6
  if (!(v > 3 * floor_)) return 0;

  Autocorrelate(x, n, acf_.data(), minlag_, maxlag_);
  double best = 0, lowest = 0;
  int bestLag = 0;
  for (int lag = minlag_; lag <= maxlag_; ++lag) {
    const double r = acf_[lag];
    if (r > best) {
      best = r;
      bestLag = lag;
    }
    if (r < lowest) lowest = r;
  }
  // For a steady tone the peaks at one and at three periods differ only by rounding, and the
  // longer one would win as often as not (a 200 Hz tone read as 66.7 Hz): an earlier peak as high
  // as the best, but for rounding, counts as equal and wins.
  for (int lag = minlag_; lag < bestLag; ++lag) {
    const double r = acf_[lag];
    if (r >= best - kTieMargin && r >= acf_[lag - 1] && r >= acf_[lag + 1]) {
      bestLag = lag;
      break;
    }
  }
  const double f0 = bestLag > 0 ? double(kSampleRate) / bestLag : 0;
  if (best < 0.5 || lowest > -0.1) return 0;
  return f0;
}

void PitchTracker::Step(const std::int16_t* samples, int live) {
  std::copy(window_.begin() + kHop, window_.end(), window_.begin());
  for (int i = 0; i < kHop; ++i) window_[kWindowSize - kHop + i] = samples[i];
  const double f = EstimatePitch(window_.data(), kWindowSize);
  Track& t = track_[live];
  std::copy(t.begin() + 1, t.end(), t.begin());
  t[kTrackLength - 1] = f;
}

void PitchTracker::AnalyseBuffer(const std::int16_t* channel1, int live) {
  Step(channel1, live);
  Step(channel1 + kHop, live);
}

}  // namespace quenly
