#include "pitchtracker.h"

#include <algorithm>
#include <cmath>

namespace quenly {

namespace {
// A correlation peak at a shorter lag that reaches this fraction of the best one wins over it.
//
// At a period that is not a whole number of samples the one-period lag falls slightly short of the
// peaks at some of its multiples (less than 1 % on tones and harmonic complexes), and lags longer
// than two thirds of the window are never lowered by the correction, so on vowels with the bottom
// of the range at 30 Hz the one-period peak lies up to 8.1 % below the best. Towards the other
// side, a vowel whose second harmonic dominates (an [u] at 150 Hz) has a half-period peak up to
// 88.4 % of the one-period peak. 0.9 lies between the two.
constexpr double kShorterPeakShare = 0.9;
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
  // A periodic sound correlates at every multiple of its period, and the best of them is often a
  // multiple by rounding alone: the shortest peak close to the best gives the period, taken where
  // the correlation first rises past the share and stops rising. On the range's first lag that
  // may be a slope falling from a longer period, but there the correction holds the value below
  // the share (a falling r[k] less a tenth of r[3k / 2] stays under 0.9).
  for (int lag = minlag_; lag < bestLag; ++lag) {
    const double r = acf_[lag];
    if (r >= kShorterPeakShare * best && r >= acf_[lag + 1]) {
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
