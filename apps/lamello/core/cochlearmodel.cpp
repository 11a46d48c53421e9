/*
 * Turns one input sample at a time into membrane, hair-cell and excitation values for all
 * channels. The constructor designs the filters, and step() sends the sample through the shared
 * pre-filter and then through each channel's own chain of three. The filters carry their state
 * from call to call, so samples have to arrive in order. The two display flags are atomics because
 * they may be toggled while step() runs.
 */
#include "cochlearmodel.h"

#include <cmath>
#include <numbers>

#include "cascadealloc.h"
#include "filter/design.h"
#include "filter/response.h"
#include "filter/run.h"

namespace lamello {

namespace {
constexpr double kFs = 44100.0;
constexpr double kT = 1.0 / kFs;
constexpr double kLowest = 100.0;
constexpr double kHighest = 10000.0;
// Used twice: step() runs the excitation filters once per this many samples, and the constructor
// designs them for the matching rate, 44100 / 8 = 5512.5 Hz.
constexpr int kDecimation = 8;

// Padded with zeros because a section has equally many numerator and denominator coefficients.
constexpr double kPreNum[11] = {0.109, -0.109, -0.109, 0.109, 0, 0, 0, 0, 0, 0, 0};
constexpr double kPreDen[11] = {1,         -4.4959,   9.86026,  -14.8905, 17.81526, -17.38097,
                                13.64499, -8.59555, 4.27476, -1.50464, 0.27237};

filtercascade* makePreFilter() {
  filtercascade* c = AllocCascade(1, 11);
  if (!c) return nullptr;
  for (int i = 0; i < 11; ++i) {
    c->sections[0].num[i] = kPreNum[i];
    c->sections[0].den[i] = kPreDen[i];
  }
  return c;
}

// A fourth-order gammatone filter as four second-order sections, gain 1 at its centre frequency.
filtercascade* makeGammatone(double cf) {
  filtercascade* c = AllocCascade(4, 3);
  if (!c) return nullptr;
  // The bandwidth grows with the centre frequency: 1000 Hz gives 107.9 + 24.7 = 132.6 Hz, so b is
  // about 849 and the pole radius 1 / e about 0.981.
  const double erb = cf / 9.26449 + 24.7;
  const double b = 6.402565828015998 * erb;
  const double theta = (cf + cf) * std::numbers::pi * kT;
  const double e = std::exp(b * kT);
  const double q = 2.0 * kT * std::cos(theta) / e;
  const double s1 = 2.0 * std::sqrt(5.8284) * kT * std::sin(theta) / e;
  const double s2 = 2.0 * std::sqrt(0.1716000000000002) * kT * std::sin(theta) / e;
  // The four sections share one pole pair and differ only in this coefficient, which places each
  // section's zero.
  const double a[4] = {-(q + s1) / 2.0, -(q - s1) / 2.0, -(q + s2) / 2.0, -(q - s2) / 2.0};
  for (int s = 0; s < 4; ++s) {
    filtersection& section = c->sections[s];
    section.den[0] = 1.0;
    section.den[1] = -2.0 * std::cos(theta) / e;
    section.den[2] = std::exp(-2.0 * b * kT);
    section.num[0] = kT;
    section.num[1] = a[s];
    section.num[2] = 0.0;
  }
  // The gain is measured over the whole cascade, so all four sections must be filled in first.
  // Section gains multiply, so dividing one numerator by it is enough to bring the total to 1.
  const double g = filterresponse(c, cf, kFs);
  for (int i = 0; i < 3; ++i) c->sections[0].num[i] /= g;
  return c;
}
}  // namespace

CochlearModel::CochlearModel()
    : gammatone_(kChannels, nullptr),
      hairCellLowPass_(kChannels, nullptr),
      excitationLowPass_(kChannels, nullptr),
      centreFrequency_(kChannels, 0.0) {
  preFilter_ = makePreFilter();
  bool complete = preFilter_ != nullptr;
  // 512 channels span 511 equal steps of the logarithm, so channel 0 is at 100 Hz, channel 511 at
  // 10 kHz, and each centre is about 1.009 times the one before.
  const double step = (std::log(kHighest) - std::log(kLowest)) / (channelCount_ - 1);
  for (int k = 0; k < channelCount_; ++k) {
    const double cf = std::exp(std::log(kLowest) + k * step);
    centreFrequency_[static_cast<std::size_t>(k)] = cf;
    gammatone_[static_cast<std::size_t>(k)] = makeGammatone(cf);
    hairCellLowPass_[static_cast<std::size_t>(k)] = filterdesign(FILTER_LOWPASS, 8, 2000.0, 2000.0, kFs);
    excitationLowPass_[static_cast<std::size_t>(k)] = filterdesign(FILTER_LOWPASS, 8, 100.0, 100.0, kFs / kDecimation);
    complete = complete && gammatone_[static_cast<std::size_t>(k)] && hairCellLowPass_[static_cast<std::size_t>(k)] &&
               excitationLowPass_[static_cast<std::size_t>(k)];
  }
  valid_ = complete;
}

CochlearModel::~CochlearModel() {
  filterfree(preFilter_);
  for (int k = 0; k < channelCount_; ++k) {
    filterfree(gammatone_[static_cast<std::size_t>(k)]);
    filterfree(hairCellLowPass_[static_cast<std::size_t>(k)]);
    filterfree(excitationLowPass_[static_cast<std::size_t>(k)]);
  }
}

void CochlearModel::step(double x, int i, SimFrame& frame, double& runningPeak) {
  frame.input[i] = static_cast<float>(x);
  const double y = filtersample(preFilter_, x);
  // Compares magnitudes but stores the signed value: after 3, a sample of -5 becomes the peak, and
  // a later 4 leaves it alone.
  if (std::fabs(runningPeak) < std::fabs(y)) runningPeak = y;
  // True at counter values 7, 15, 23 and so on. The counter runs on across frames, so the spacing
  // doesn't depend on the frame length.
  const bool excite = sampleCounter_ % kDecimation == kDecimation - 1;
  for (int k = 0; k < channelCount_; ++k) {
    const auto ks = static_cast<std::size_t>(k);
    const double m = filtersample(gammatone_[ks], y);
    frame.membrane[ks] = static_cast<float>(m);
    // Read afresh for every channel, so a toggle takes effect at once.
    const bool bankOnly = filterbankOnly_.load(std::memory_order_relaxed) != 0;
    double h;
    if (bankOnly) {
      // With the flag set, the low-pass gets the signed membrane value and the hair-cell row can
      // go negative; otherwise the negative half is cut off before filtering. Both modes run the
      // same filter, so its state carries over a toggle.
      h = filtersample(hairCellLowPass_[ks], m);
    } else {
      h = filtersample(hairCellLowPass_[ks], m > 0.0 ? m : 0.0);
    }
    frame.hairCellRow(k)[i] = static_cast<float>(h);
    if (excite) {
      // The excitation stage takes no negative input in filterbank-only mode, so the rectification
      // left out above is made up for here.
      const double input = bankOnly ? (h > 0.0 ? h : 0.0) : h;
      frame.excitation[ks] = filtersample(excitationLowPass_[ks], input);
    }
  }
  ++sampleCounter_;
}

void CochlearModel::clearGammatone() {
  for (filtercascade* c : gammatone_) filterclear(c);
}

// Turning this on turns the cochleogram off, and the other way round; turning one off leaves the
// other as it is, so both can be off. Load and store are separate steps, so toggles must come from
// a single thread.
void CochlearModel::toggleFilterbankOnly() {
  const int now = 1 - filterbankOnly_.load(std::memory_order_relaxed);
  filterbankOnly_.store(now, std::memory_order_relaxed);
  if (now == 1) cochleogram_.store(0, std::memory_order_relaxed);
}

void CochlearModel::toggleCochleogram() {
  const int now = 1 - cochleogram_.load(std::memory_order_relaxed);
  cochleogram_.store(now, std::memory_order_relaxed);
  if (now == 1) filterbankOnly_.store(0, std::memory_order_relaxed);
}

}  // namespace lamello
