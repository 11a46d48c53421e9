/*
 * Produces the simulation's input one sample at a time, switching on the chosen type. The periodic
 * signals advance a phase in radians by a step per sample and shape the output from it; the vowels
 * send a ramp through five resonators in series; the file type reads stored samples under a lock.
 * Settings reach NextSample() through atomics, so they can change between two samples. Phases and
 * resonator states belong to the thread that draws samples, which is why resonator clears are
 * passed to it as bits.
 */
#include "signalsource.h"

#include <cmath>
#include <ctime>
#include <numbers>

#include "dcresonator.h"
#include "filter/run.h"
#include "random.h"

namespace lamello {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSecondToneStep = 0.5592177399247137;   // 3925 Hz
constexpr double kPulseStep = 0.004274275719169786;      // 30 Hz
constexpr double kPulseWidth = 0.03419420575335829;      // 8 steps

struct ResonatorSpec {
  double f;
  double bw;
};
// The position in this table is also the resonator's index in the stage lists and its bit in the
// clear mask.
constexpr ResonatorSpec kResonators[7] = {
    {300, 60}, {2400, 90}, {600, 60}, {1200, 90}, {3000, 60}, {4000, 60}, {5000, 60}};
constexpr int kVowelIStages[5] = {0, 1, 4, 5, 6};
constexpr int kVowelAStages[5] = {2, 3, 4, 5, 6};

// Stages 0, 1, 4, 5, 6 give 1 + 2 + 16 + 32 + 64 = 115.
constexpr unsigned maskOf(const int* stages) {
  unsigned mask = 0;
  for (int i = 0; i < 5; ++i) mask |= 1u << stages[i];
  return mask;
}

const char* const kTableNames[11] = {"",           "Sinewave",    "2 Sinewaves", "Pulse",
                                     "Pulse train", "White noise", "Square wave", "[i] vowel",
                                     "[a] vowel",   "Sawtooth",    "Sawtooth (no H1)"};

// Taking off one turn is enough because a step is always shorter than a turn: 10000 Hz, the
// highest frequency, advances about 1.42 per sample.
double wrap(double phase) { return phase > kTwoPi ? phase - kTwoPi : phase; }
}  // namespace

SignalSource::SignalSource() {
  SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
  for (int i = 0; i < 7; ++i) resonators_[i] = MakeDcResonator(kResonators[i].f, kResonators[i].bw, kSampleRate);
}

SignalSource::~SignalSource() {
  for (filtercascade* r : resonators_) filterfree(r);
}

double SignalSource::phaseStep(double frequency) {
  phase_ = wrap(phase_ + kTwoPi * frequency / kSampleRate);
  return phase_;
}

double SignalSource::resonate(double x, const int* stages) {
  for (int i = 0; i < 5; ++i) {
    // A resonator that could not be built is left out of the chain.
    if (filtercascade* r = resonators_[stages[i]]) x = filtersample(r, x);
  }
  return x;
}

double SignalSource::NextSample() {
  const int type = signalType_.load(std::memory_order_acquire);
  // The exchange fetches and empties the mask in one step, so each request is carried out once and
  // one that arrives later waits for the next sample.
  if (unsigned clears = pendingClears_.exchange(0, std::memory_order_acq_rel)) {
    for (int i = 0; i < 7; ++i) {
      if ((clears & (1u << i)) && resonators_[i]) filterclear(resonators_[i]);
    }
  }
  const double f = frequency_.load(std::memory_order_relaxed);
  const double a = amplitude_.load(std::memory_order_relaxed);
  switch (type) {
    case kFile: {
      std::lock_guard<std::mutex> lock(fileLock_);
      // Past the end the signal is silence and the position stays put; the file doesn't loop.
      if (hasFile_ && readPosition_ >= 0 && static_cast<std::size_t>(readPosition_) < fileSamples_.size()) {
        return fileSamples_[static_cast<std::size_t>(readPosition_++)];
      }
      return 0.0;
    }
    case kSinewave:
      return a * std::sin(phaseStep(f));
    case kTwoSinewaves:
      // The second tone has its own phase, so its pitch stays fixed while the first follows the
      // frequency setting. The sum can reach twice the amplitude.
      phase2_ = wrap(phase2_ + kSecondToneStep);
      phaseStep(f);
      return a * (std::sin(phase_) + std::sin(phase2_));
    case kPulse:
      // This pulse repeats at its own fixed rate and ignores the frequency setting.
      phase_ = wrap(phase_ + kPulseStep);
      return phase_ <= kPulseWidth ? a : 0.0;
    case kPulseTrain: {
      const double inc = kTwoPi * f / kSampleRate;
      // The threshold scales with the step, so the pulse lasts 8 samples whatever the period: at
      // 500 Hz, 8 out of every 88.2.
      return phaseStep(f) <= 8.0 * inc ? a : 0.0;
    }
    case kWhiteNoise: {
      const std::uint32_t r = NextRandom();
      std::int64_t d = static_cast<std::int64_t>(2.0 * a);
      // Keeps the modulus below from being zero. An amplitude of 10000 gives d = 20000 and values
      // from -10000 to 9999.
      if (d < 20) d = 20;
      return static_cast<double>(r % static_cast<std::uint32_t>(d)) - a;
    }
    case kSquareWave:
      return phaseStep(f) < std::numbers::pi ? a : -a;
    case kVowelI:
      return resonate(phaseStep(f) * a / std::numbers::pi - a, kVowelIStages);
    case kVowelA:
      // This ramp runs from 0 to a, not from -a to a as for the other vowel, so it has a mean of
      // about a / 2, which the resonators pass on with gain 1.
      return resonate(a * phaseStep(f) / kTwoPi, kVowelAStages);
    case kSawtooth:
      return phaseStep(f) * a / std::numbers::pi - a;
    case kSawtoothNoH1: {
      const double p = phaseStep(f);
      // The falling ramp 1 - p / pi contains a first harmonic of (2 / pi) sin p, about 0.637 sin
      // p; the sine and cosine terms cancel it almost wholly.
      return a * ((1.0 - p / std::numbers::pi) - 0.639084236914 * std::sin(p) - 0.007843137254 * std::cos(p));
    }
    default:
      return 0.0;
  }
}

void SignalSource::Restart() {
  std::lock_guard<std::mutex> lock(fileLock_);
  readPosition_ = 0;
  // Most signal types advance the phase without taking this lock, so the lock doesn't protect this
  // write. The second tone's phase is left as it is.
  phase_ = 0.0;
}

void SignalSource::StepFrequency(int direction) {
  if (signalType() == kFile) return;
  double f = frequency_.load(std::memory_order_relaxed);
  // One step is a semitone, so twelve steps double or halve the frequency; 500 Hz goes up to about
  // 529.7 Hz.
  if (direction < 0) f *= std::pow(2.0, -1.0 / 12.0);
  if (direction > 0) f *= std::pow(2.0, 1.0 / 12.0);
  if (f < 100.0) f = 100.0;
  if (f > 10000.0) f = 10000.0;
  frequency_.store(f, std::memory_order_relaxed);
}

void SignalSource::StepAmplitude(int direction) {
  if (signalType() == kFile) return;
  double a = amplitude_.load(std::memory_order_relaxed);
  // One step is 1 dB. The limits of 10 and 31623 are 0 dB and 70 dB on the scale of
  // GetAmplitudeDb(), where 10000 reads 60 dB.
  if (direction < 0) a *= std::pow(10.0, -0.05);
  if (direction > 0) a *= std::pow(10.0, 0.05);
  if (a < 10.0) a = 10.0;
  if (a > 31623.0) a = 31623.0;
  amplitude_.store(a, std::memory_order_relaxed);
}

double SignalSource::GetAmplitudeDb() const { return 20.0 * std::log10(GetAmplitude() / 10.0); }

std::string SignalSource::GetSignalName() const {
  const int type = signalType();
  if (type == kFile) return name_.empty() ? std::string("File") : name_;
  // The table is indexed by the enum's values, so the two must keep the same order.
  if (type > 0 && type <= kSawtoothNoH1) return kTableNames[type];
  return {};
}

void SignalSource::SetSignalType(int type) {
  // The clear bits are set before the type is stored with release. A worker that loads the new
  // type with acquire therefore finds the bits too, and the vowel's first sample starts from
  // cleared resonators.
  if (type == kVowelI) pendingClears_.fetch_or(maskOf(kVowelIStages), std::memory_order_acq_rel);
  if (type == kVowelA) pendingClears_.fetch_or(maskOf(kVowelAStages), std::memory_order_acq_rel);
  signalType_.store(type, std::memory_order_release);
}

// The match is exact, including case, and these spellings differ from the display names: "White
// noise" from GetSignalName() isn't found here and gives the sinewave.
int SignalSource::TypeForName(const std::string& name) {
  static const struct {
    const char* name;
    int type;
  } kNames[] = {{"Two Sinewaves", kTwoSinewaves}, {"Pulse", kPulse},       {"Pulse Train", kPulseTrain},
                {"Square Wave", kSquareWave},     {"[i] Vowel", kVowelI},  {"[a] Vowel", kVowelA},
                {"White Noise", kWhiteNoise},     {"Sawtooth", kSawtooth}, {"Sawtooth (no H1)", kSawtoothNoH1}};
  for (const auto& entry : kNames) {
    if (name == entry.name) return entry.type;
  }
  return kSinewave;
}

std::vector<std::int16_t> SignalSource::NewDocumentTone() {
  std::vector<std::int16_t> tone(10000);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<std::int16_t>(25000.0 * std::sin(kTwoPi * 1000.0 * static_cast<double>(i) / kSampleRate));
  }
  return tone;
}

// The read position isn't reset, so playback goes on from the same index in the new samples until
// Restart() is called.
void SignalSource::setFileSamples(std::vector<std::int16_t> samples) {
  std::lock_guard<std::mutex> lock(fileLock_);
  fileSamples_ = std::move(samples);
  hasFile_ = true;
}

std::size_t SignalSource::fileSampleCount() const {
  std::lock_guard<std::mutex> lock(fileLock_);
  return fileSamples_.size();
}

bool SignalSource::hasFileSamples() const {
  std::lock_guard<std::mutex> lock(fileLock_);
  return hasFile_;
}

std::int32_t SignalSource::readPosition() const {
  std::lock_guard<std::mutex> lock(fileLock_);
  return readPosition_;
}

}  // namespace lamello
