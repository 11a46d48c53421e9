/*
 * Turns a buffer of samples into smoothed levels, a peak and readout texts. run() leaves a packed
 * spectrum in transform_, then one analysis blends its result into smoothed_; the two cepstral
 * ones pass through foldLogSpectrum() and cepstrum_ first. The analyses share smoothed_ although
 * their units differ, so without a reset() after a change of type or size, old values fade through
 * the new picture. The readouts describe the last run() and need the settings it was given.
 */
#include "analysis.h"

#include <algorithm>
#include <cstdio>

#include "signalmath/log10floor.h"
#include "signalmath/realfft.h"
#include "spectrum.h"

namespace brisko {

namespace {

// From zero, a constant level L shows as 0.2 L after one buffer, 0.36 L after two and about 0.67 L
// after five.
constexpr double kNew = 0.2;  // share of the new buffer in the smoothed value
constexpr double kOld = 0.8;

// fmt must consume exactly one double; text beyond 63 characters is cut.
std::string format(const char* fmt, double value) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, value);
  return text;
}

}  // namespace

Analysis::Analysis()
    : transform_(kMaxFftSize), smoothed_(kMaxFftSize / 2), cepstrum_(kMaxFftSize) {}

void Analysis::reset() {
  std::fill(smoothed_.begin(), smoothed_.end(), 0.0);
  std::fill(std::begin(bandLevels_), std::end(bandLevels_), 0.0f);
  peakValue_ = 0;
  peakIndex_ = 0;
  peakBand_ = 0;
  pitchFound_ = true;
}

// FFTSize must be a power of two no larger than kMaxFftSize: the arrays keep their constructed
// size and are indexed without a check.
void Analysis::run(const std::int16_t* samples, const Settings& s) {
  const int half = s.FFTSize / 2;
  preparedSpectrum(samples, s.FFTSize, s.PreEmp != 0, transform_.data());
  switch (s.DType) {
    case Spectrum: spectrum(half); break;
    case Cepstrum: cepstrum(s, half); break;
    case SmoothedSpectrum: smoothedSpectrum(s, half); break;
    case Filterbank: filterbank(linearBands(half), half); break;
    default: filterbank(auditoryBands(half, s.SampleRate), half); break;
  }
}

void Analysis::spectrum(int half) {
  const float* x = transform_.data();
  peakValue_ = -1000;
  for (int k = 0; k < half; ++k) {
    const double level = 10 * signalmath::Log10Floor(binPower(x, k));
    // The average is taken over dB values here, whereas filterbank() averages linear power.
    smoothed_[k] = kNew * level + kOld * smoothed_[k];
    if (smoothed_[k] > peakValue_) {
      peakValue_ = smoothed_[k];
      peakIndex_ = k;
    }
  }
}

void Analysis::filterbank(const Bands& bands, int half) {
  const float* x = transform_.data();
  // Power is smoothed before the bands are formed, so bandLevel() adds powers and takes the
  // logarithm last.
  for (int k = 0; k < half; ++k) smoothed_[k] = kNew * binPower(x, k) + kOld * smoothed_[k];
  peakValue_ = -1000;
  for (int j = 0; j < kBandCount; ++j) {
    bandLevels_[j] = bandLevel(bands[j], smoothed_.data());
    if (bandLevels_[j] > peakValue_) {
      peakValue_ = bandLevels_[j];
      peakIndex_ = bands[j].ctr;
      peakBand_ = j;
    }
  }
}

// Y: the log power spectrum mirrored about its middle (Y[H] holds bin 0), less its mean, transformed.
void Analysis::foldLogSpectrum(int half) {
  const float* x = transform_.data();
  float* y = cepstrum_.data();
  const int n = 2 * half;
  std::fill(y, y + n, 0.0f);
  double sum = 0;
  // With half = 64, bins 0 to 63 go to y[64] up to y[127] and again to y[64] down to y[1]. No bin
  // reaches y[0], which ends as minus the mean.
  for (int k = 0; k < half; ++k) {
    const float v = static_cast<float>(signalmath::Log10Floor(binPower(x, k)));
    y[half + k] = v;
    y[half - k] = v;
    sum += v;
  }
  const float mean = static_cast<float>(sum / half);
  for (int i = 0; i < n; ++i) y[i] -= mean;
  // The mirrored y is even, so its transform is real apart from rounding; that is why
  // smoothedSpectrum() clears real parts alone.
  signalmath::RealFft(y, half, 1);
}

void Analysis::cepstrum(const Settings& s, int half) {
  foldLogSpectrum(half);
  const float* y = cepstrum_.data();
  const int n = 2 * half;
  // The scale top is fixed here instead of following the peak, which puts 0 at the bottom of the
  // pane.
  peakValue_ = s.DBRange;
  // The pitch window in samples: at 11025 Hz, k runs from 22 to 219. At 44100 Hz with FFTSize 128,
  // qlo is 88 but k ends at 63, so no pitch is found and peakIndex_ stays 1, a valid divisor.
  const int qlo = static_cast<int>(0.002 * s.SampleRate);
  const int qhi = static_cast<int>(0.02 * s.SampleRate);
  // The loop below starts at 5, so values another analysis left in these entries would otherwise
  // remain.
  std::fill(smoothed_.begin(), smoothed_.begin() + std::min(5, half), 0.0);
  peakIndex_ = 1;
  double best = -1000;
  pitchFound_ = false;
  for (int k = 5; k < half; ++k) {
    smoothed_[k] = kNew * binPower(y, k) / n + kOld * smoothed_[k];
    if (k >= qlo && k < qhi && smoothed_[k] > best) {
      best = smoothed_[k];
      peakIndex_ = k;
      pitchFound_ = true;
    }
  }
}

void Analysis::smoothedSpectrum(const Settings& s, int half) {
  foldLogSpectrum(half);
  float* y = cepstrum_.data();
  const int qlo = static_cast<int>(0.002 * s.SampleRate);
  for (int k = std::max(qlo, 0); k < half; ++k) y[2 * k] = 0;  // lifter: keep the short quefrencies
  signalmath::RealFft(y, half, -1);
  peakValue_ = -1000;
  for (int k = 0; k < half; ++k) {
    // Bin k comes back at y[half + k], where foldLogSpectrum() put it. The mean is not added back,
    // so levels are relative to it.
    smoothed_[k] = kNew * (10.0 * y[half + k] / half) + kOld * smoothed_[k];
    if (smoothed_[k] > peakValue_) {
      peakValue_ = smoothed_[k];
      peakIndex_ = k;
    }
  }
}

Readout Analysis::peakReadout(const Settings& s) const {
  Readout r;
  if (s.DType == Cepstrum)
    r.frequency = pitchFound_ ? format("%7.1fHz", static_cast<double>(s.SampleRate) / peakIndex_) : "";
  else
    r.frequency = format("%7.1fHz", binHz(s, peakIndex_));
  r.level = format("%4.1fdB", peakValue_);
  return r;
}

Readout Analysis::mouseReadout(int mouseX, int width, const Settings& s) const {
  const int half = s.FFTSize / 2;
  const bool inside = mouseX >= 0 && mouseX < width;
  // Column 512 of 1024 with half = 512 gives bin 256, which is 2756.25 Hz at 11025 Hz. A width of
  // 0 is never inside, so nothing divides by it.
  const int k = inside ? static_cast<int>(static_cast<long long>(mouseX) * half / width) : peakIndex_;
  Readout r;
  switch (s.DType) {
    case Spectrum:
    case SmoothedSpectrum:
      r.frequency = format("%6.1fHz", binHz(s, k));
      r.level = format("%4.1fdB", smoothed_[k]);
      break;
    case Cepstrum:
      // Quefrency 0 has no frequency: its readout stays empty.
      r.frequency = k > 0 ? format("%6.1fHz", static_cast<double>(s.SampleRate) / k) : "";
      r.level = format("%4.1fdB", smoothed_[k]);
      break;
    case Filterbank: {
      const int band = inside ? static_cast<int>(static_cast<long long>(kBandCount) * mouseX / width) : peakBand_;
      r.frequency = format("%6.1fHz", binHz(s, k));
      r.level = format("%4.1fdB", bandLevels_[band]);
      break;
    }
    default:
      break;  // the auditory filterbank has no mouse readout
  }
  return r;
}

}  // namespace brisko
