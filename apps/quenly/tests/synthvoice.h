#pragma once
// A synthetic voice for quenly's tracker tests, the recipe of the evaluation's corpus
// (apps/quenly/eval/corpus.py) written again with the tests' own generator: glottal pulses with
// jitter and shimmer, a spectral fall-off, breath noise and four formant resonators.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pitchtracker.h"

namespace quenly::test {

// A 64-bit mixing generator: uniform and normal values alike on every platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double uniform() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return double((z ^ (z >> 31)) >> 11) / double(1ull << 53);
  }
  double normal() {
    const double u = std::max(uniform(), 1e-300), v = uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
  }

 private:
  std::uint64_t state_;
};

struct Formant { double hz, bandwidth; };
using Formants = std::vector<Formant>;
const Formants kA{{730, 90}, {1090, 110}, {2440, 170}, {3400, 250}};
const Formants kE{{530, 70}, {1840, 100}, {2480, 160}, {3500, 250}};
const Formants kI{{270, 60}, {2290, 100}, {3010, 150}, {3700, 250}};
const Formants kU{{300, 60}, {870, 80}, {2240, 120}, {3300, 250}};

// A direct-form biquad over x.
inline void biquad(std::vector<double>& x, double b0, double b1, double b2, double a1, double a2) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = v, y2 = y1, y1 = y;
    v = y;
  }
}

// Two-pole resonators in cascade, each of gain 1 at 0 Hz.
inline void resonate(std::vector<double>& x, const Formants& formants) {
  for (const Formant& f : formants) {
    const double r = std::exp(-M_PI * f.bandwidth / kSampleRate), c = 2 * r * std::cos(2 * M_PI * f.hz / kSampleRate);
    biquad(x, 1 - c + r * r, 0, 0, -c, r * r);
  }
}

struct Voice {
  std::vector<double> x;
  std::vector<double> pulses;  // times in samples
  int start = 0, stop = 0;
};

// Glottal pulses from `on` to `off` seconds: each period 1 / f0 at the pulse times 1 + jitter x a
// normal value (within three deviations), each pulse's height 1 + shimmer x a normal value (at
// least 0.1), at the whole sample below its time; a one-pole fall-off (`tilt`, 0 for none), then
// the formants; `breath` adds white noise, stronger in the open half of each cycle. The signal
// lasts `length` samples.
inline Voice MakeVoice(const std::function<double(double)>& f0, const Formants& formants, double jitter,
                       double shimmer, double tilt, double breath, Noise& noise, double on, double off, int length) {
  Voice v;
  v.x.assign(length, 0.0);
  v.start = int(on * kSampleRate);
  v.stop = int(off * kSampleRate);
  for (double t = v.start + noise.uniform() * kSampleRate / f0(v.start); t < v.stop;) {
    v.pulses.push_back(t);
    v.x[size_t(t)] += std::max(0.1, 1 + shimmer * noise.normal());
    t += kSampleRate / f0(t) * (1 + jitter * std::clamp(noise.normal(), -3.0, 3.0));
  }
  if (tilt > 0) biquad(v.x, 1 - tilt, 0, 0, -tilt, 0);
  if (breath > 0) {
    double power = 0;
    for (int i = v.start; i < v.stop; ++i) power += v.x[i] * v.x[i] / (v.stop - v.start);
    for (double& s : v.x) s /= std::sqrt(power);
    for (size_t p = 0; p + 1 < v.pulses.size(); ++p)
      for (int i = int(v.pulses[p]); i < int(v.pulses[p + 1]); ++i) {
        const bool open = i < (v.pulses[p] + v.pulses[p + 1]) / 2;
        v.x[i] += breath * (open ? 1.0 : 0.3) * noise.normal();
      }
  }
  resonate(v.x, formants);
  return v;
}

// A held [a] as a user might sing it into the program: F0 `hz` with 0.9 % jitter and 3.5 %
// shimmer through the four formants of [a] (F1 730 Hz), `seconds` long after `lead` samples of
// silence, rising over `rise` seconds (a raised cosine), its peak at 0.8 of full scale.
inline std::vector<double> HeldVowel(std::uint64_t seed, double hz, double seconds, int lead, double rise) {
  Noise noise(seed);
  const int length = lead + int(seconds * kSampleRate);
  Voice v = MakeVoice([hz](double) { return hz; }, kA, 0.009, 0.035, 0.9, 0, noise, double(lead) / kSampleRate,
                      double(length) / kSampleRate, length);
  double peak = 0;
  for (double s : v.x) peak = std::max(peak, std::abs(s));
  for (double& s : v.x) s *= 0.8 * 32767 / peak;
  const int ramp = int(rise * kSampleRate);
  for (int i = 0; i < ramp; ++i) v.x[lead + i] *= 0.5 - 0.5 * std::cos(M_PI * i / ramp);
  return v.x;
}

}  // namespace quenly::test
