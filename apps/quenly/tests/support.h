#pragma once
// Helpers of quenly's window tests: event pumping, environment settings undone at scope exit,
// synthetic voiced input and WAV fixtures written into the test folder.

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wavgen/wavfile.h"

namespace quenly::test {

// Delivers the posted events (a few rounds, for events that post more).
inline void pump() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

inline std::string testPath(const std::string& name) {
  const char* dir = std::getenv("QUENLY_TEST_DIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

class Env {
 public:
  Env(std::initializer_list<std::pair<const char*, const char*>> settings) {
    for (const auto& [name, value] : settings) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
  }
  ~Env() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// One stretch of a test signal: a tone with three harmonics (a voiced sound) of `hz` and the given
// amplitude, for `frames` samples at 44100 Hz; hz 0 gives silence.
struct Stretch {
  double hz;
  double amplitude;
  int frames;
};

inline std::vector<std::int16_t> voiced(const std::vector<Stretch>& stretches) {
  std::vector<std::int16_t> s;
  double phase = 0;
  for (const Stretch& st : stretches) {
    for (int i = 0; i < st.frames; ++i) {
      double v = 0;
      for (int h = 1; h <= 3; ++h) v += st.amplitude / h * std::sin(h * phase);
      s.push_back(static_cast<std::int16_t>(std::lround(v)));
      phase += 2 * M_PI * st.hz / 44100.0;
    }
  }
  return s;
}

// Writes a stereo 16-bit 44100 Hz WAV of the two channels (equal lengths) and returns its path.
inline std::string stereoWav(const std::string& name, const std::vector<std::int16_t>& left,
                             const std::vector<std::int16_t>& right) {
  std::vector<std::int16_t> frames;
  frames.reserve(2 * left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    frames.push_back(left[i]);
    frames.push_back(right[i]);
  }
  const std::string path = testPath(name);
  wavgen::writeWav16(path, 44100, 2, frames);
  return path;
}

}  // namespace quenly::test
