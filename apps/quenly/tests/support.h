#pragma once
// Helpers of quenly's window tests: event pumping, environment settings undone at scope exit and
// the test folder from the suite's test support; synthetic voiced input and WAV fixtures written
// into the test folder.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "testsupport/programtests.h"
#include "testsupport/wavfixtures.h"

namespace quenly::test {

using testsupport::EnvGuard;
using testsupport::pump;
using testsupport::testPath;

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

// Writes a stereo 16-bit 44100 Hz WAV of the two channels into the test folder and returns its path.
inline std::string stereoWav(const std::string& name, const std::vector<std::int16_t>& left,
                             const std::vector<std::int16_t>& right) {
  return testsupport::stereoWav(name, 44100, left, right);
}

}  // namespace quenly::test
