#pragma once
// Helpers of brisko's window tests: event pumping, environment settings undone at scope exit, and
// WAV fixtures written into the test folder.

#include <QCoreApplication>
#include <QEvent>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wavgen/wavfile.h"

namespace brisko::test {

// Delivers the posted events (a few rounds, for events that post more).
inline void pump() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

inline std::string testPath(const std::string& name) {
  const char* dir = std::getenv("BRISKO_TEST_DIR");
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

// Writes a stereo 16-bit WAV of the two channels (equal lengths) and returns its path.
inline std::string stereoWav(const std::string& name, int rate, const std::vector<std::int16_t>& left,
                             const std::vector<std::int16_t>& right) {
  std::vector<std::int16_t> frames;
  frames.reserve(2 * left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    frames.push_back(left[i]);
    frames.push_back(right[i]);
  }
  const std::string path = testPath(name);
  wavgen::writeWav16(path, rate, 2, frames);
  return path;
}

}  // namespace brisko::test
