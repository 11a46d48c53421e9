#pragma once
// SignalSource: the 44100 Hz input of the simulation, one of ten synthetic test signals or the
// samples of a WAV file, with its frequency and amplitude steps. No window, no sound.
//
// Lifecycle: the document owns one for the life of the program. Its constructor seeds the
// program's random generator with the time and builds the seven vowel resonators. The simulation's
// worker thread calls NextSample once per simulated sample; the user-interface thread sets the
// type, steps frequency and amplitude, replaces the file samples and calls Restart (only while no
// worker pass runs). Type, frequency and amplitude are atomic values read afresh for every
// sample; a vowel command's resonator clear is handed to the worker, which performs it before its
// next sample; the file samples are swapped under a lock that NextSample takes for the File type.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "filter/cascade.h"

namespace lamello {

enum SignalType : int {
  kFile = 0,
  kSinewave = 1,
  kTwoSinewaves = 2,
  kPulse = 3,
  kPulseTrain = 4,
  kWhiteNoise = 5,
  kSquareWave = 6,
  kVowelI = 7,
  kVowelA = 8,
  kSawtooth = 9,
  kSawtoothNoH1 = 10,
};

constexpr double kSampleRate = 44100.0;

class SignalSource {
 public:
  SignalSource();
  ~SignalSource();
  SignalSource(const SignalSource&) = delete;
  SignalSource& operator=(const SignalSource&) = delete;

  // --- worker thread
  double NextSample();

  // --- user-interface thread
  // readPosition and phase become 0 (call while no worker pass runs).
  void Restart();
  void StepFrequency(int direction);
  void StepAmplitude(int direction);
  double GetFrequency() const { return frequency_.load(std::memory_order_relaxed); }
  double GetAmplitude() const { return amplitude_.load(std::memory_order_relaxed); }
  double GetAmplitudeDb() const;
  int GetLoudness() const { return loudness_.load(std::memory_order_relaxed); }
  void SetLoudness(int loudness) { loudness_.store(loudness, std::memory_order_relaxed); }
  std::string GetSignalName() const;
  // Selects the type as the signal commands do; the vowels clear their resonators first.
  void SetSignalType(int type);
  int signalType() const { return signalType_.load(std::memory_order_acquire); }
  // The toolbar names ("Two Sinewaves", "Pulse Train" ...) to a type; unknown names give Sinewave.
  static int TypeForName(const std::string& name);
  // What a new document plays as its File signal: 10000 samples of a 1 kHz tone at 25000.
  static std::vector<std::int16_t> NewDocumentTone();

  // The File signal's samples (replacing the old ones whole) and its name.
  void setFileSamples(std::vector<std::int16_t> samples);
  std::size_t fileSampleCount() const;
  bool hasFileSamples() const;
  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }
  // For tests: the read position within the file samples.
  std::int32_t readPosition() const;
  // For tests: the resonator i (0 .. 6, in the order [i] F1, [i] F2, [a] F1, [a] F2, F3, F4, F5).
  filtercascade* resonator(int i) const { return resonators_[i]; }

 private:
  double phaseStep(double frequency);
  double resonate(double x, const int* stages);

  std::string name_;
  std::atomic<int> signalType_{kSinewave};
  mutable std::mutex fileLock_;
  std::vector<std::int16_t> fileSamples_;
  bool hasFile_ = false;
  std::int32_t readPosition_ = 0;
  std::atomic<double> frequency_{500.0};
  std::atomic<double> amplitude_{10000.0};
  double phase_ = 0.0;
  double phase2_ = 0.0;
  filtercascade* resonators_[7] = {};
  std::atomic<unsigned> pendingClears_{0};  // bit i: resonator i to be cleared by the worker
  std::atomic<int> loudness_{0};
};

}  // namespace lamello
