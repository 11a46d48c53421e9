#include "periodcandidates.h"

#include <algorithm>
#include <cmath>

#include "pitchtracker.h"
#include "signalmath/realfft.h"

namespace quenly {

int CandidateWindowLength(int maxlag, int available) { return std::max(0, std::min(3 * maxlag, available)); }

double UnvoicedStrength(double localPeak, double globalPeak) {
  if (!(globalPeak > 0)) return kVoicingThreshold + 2;
  return kVoicingThreshold +
         std::max(0.0, 2 - (localPeak / globalPeak) / (kSilenceThreshold / (1 + kVoicingThreshold)));
}

double CandidateStrength(double height, double lag, int maxlag) {
  return height - kOctaveCost * std::log2(lag / double(maxlag));
}

// The autocorrelation of values[0 .. size - 1] (zero-padded by the caller against wrap-around),
// in place: the inverse transform of the power spectrum, not yet normalised.
void PeriodCandidates::Correlate(std::vector<float>& v, int size) const {
  signalmath::RealFft(v.data(), size / 2, 1);
  v[0] = static_cast<float>(double(v[0]) * v[0]);
  v[1] = static_cast<float>(double(v[1]) * v[1]);
  for (int k = 2; k < size; k += 2) {
    v[k] = static_cast<float>(double(v[k]) * v[k] + double(v[k + 1]) * v[k + 1]);
    v[k + 1] = 0;
  }
  signalmath::RealFft(v.data(), size / 2, -1);
}

void PeriodCandidates::PrepareWindow(int length, int size) {
  if (length == windowLength_ && size == transformSize_) return;
  windowLength_ = length;
  transformSize_ = size;
  window_.resize(length);
  for (int i = 0; i < length; ++i) window_[i] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / length);
  work_.assign(size, 0.0f);
  for (int i = 0; i < length; ++i) work_[i] = static_cast<float>(window_[i]);
  Correlate(work_, size);
  windowAcf_.resize(length / 2 + 1);
  for (int k = 0; k <= length / 2; ++k) windowAcf_[k] = work_[k] / double(work_[0]);
}

const std::vector<Candidate>& PeriodCandidates::Find(const double* x, int n, int minlag, int maxlag,
                                                     double minHeight, int maxCandidates) {
  const int length = n;
  const int last = std::min(maxlag, length / 2 - 1);  // a candidate needs a right neighbour
  rx_.clear();
  found_.clear();
  if (minlag < 1 || last < minlag) return found_;
  int size = 2;
  while (size < length + length / 2 + 1) size *= 2;  // half a window of zeros: no wrap-around
  PrepareWindow(length, size);

  double mean = 0;
  for (int i = 0; i < length; ++i) mean += x[i];
  mean /= length;
  work_.assign(size, 0.0f);
  for (int i = 0; i < length; ++i) work_[i] = static_cast<float>((x[i] - mean) * window_[i]);
  Correlate(work_, size);
  if (!(work_[0] > 0)) return found_;
  rx_.resize(length / 2 + 1);
  for (int k = 0; k <= length / 2; ++k) rx_[k] = work_[k] / double(work_[0]) / windowAcf_[k];

  found_.clear();
  for (int k = std::max(minlag, 1); k <= last; ++k) {
    if (!(rx_[k] > rx_[k - 1] && rx_[k] >= rx_[k + 1] && rx_[k] > minHeight)) continue;
    const Peak p = RefinePeak(rx_.data(), k);
    // A height above 1 comes from the division by the window's correlation at long lags, where
    // that is small: it is reflected around 1, so that it counts as weaker the further it exceeds 1.
    const double height = p.height > 1 ? 1 / p.height : p.height;
    found_.push_back({p.lag, CandidateStrength(height, p.lag, maxlag)});
  }
  // Strongest first; among equals the shorter lag (stable sort keeps the lag order).
  std::stable_sort(found_.begin(), found_.end(), [](const Candidate& a, const Candidate& b) { return a.strength > b.strength; });
  if (found_.size() > size_t(maxCandidates)) found_.resize(maxCandidates);
  return found_;
}

double PathSearch::Transition(const Candidate& a, const Candidate& b) const {
  if (a.lag > 0 && b.lag > 0) return octaveJumpCost_ * std::abs(std::log2(a.lag / b.lag));
  return a.lag > 0 || b.lag > 0 ? voicedUnvoicedCost_ : 0;
}

double PathSearch::Next(const std::vector<Candidate>& candidates) {
  std::vector<double> cost(candidates.size());
  Frame frame{candidates, std::vector<int>(candidates.size(), -1), 0};
  for (size_t c = 0; c < candidates.size(); ++c) {
    double cheapest = 0;
    for (size_t p = 0; p < previous_.size(); ++p) {
      const double jump = Transition(candidates[c], previous_[p]);
      if (p == 0 || cost_[p] + jump < cheapest) {
        cheapest = cost_[p] + jump;
        frame.back[c] = int(p);
      }
    }
    cost[c] = cheapest - candidates[c].strength;
  }
  // Costs relative to the cheapest, so that long voiced stretches never lose precision.
  size_t best = 0;
  for (size_t c = 1; c < cost.size(); ++c)
    if (cost[c] < cost[best]) best = c;
  const double least = cost.empty() ? 0 : cost[best];
  for (double& v : cost) v -= least;
  previous_ = candidates;
  cost_ = std::move(cost);
  frame.best = int(best);
  if (candidates.empty()) frames_.clear();
  else frames_.push_back(std::move(frame));
  if (frames_.size() > kPathFrames) frames_.pop_front();
  return candidates.empty() ? 0 : candidates[best].lag;
}

std::vector<double> PathSearch::Path(int count) const {
  std::vector<double> lags;
  int at = frames_.empty() ? -1 : frames_.back().best;
  for (int f = int(frames_.size()) - 1; f >= 0 && at >= 0 && int(lags.size()) < count; --f) {
    lags.push_back(frames_[f].candidates[at].lag);
    at = frames_[f].back[at];
  }
  std::reverse(lags.begin(), lags.end());
  return lags;
}

}  // namespace quenly
