#pragma once
// Small synthetic inputs for brisko's tests: tones, pulse trains, silence, as 16-bit samples.

#include <cmath>
#include <cstdint>
#include <vector>

namespace brisko::test {

inline std::vector<std::int16_t> toneSamples(double hz, int rate, int count, double amplitude = 16000,
                                             double phase = 0.3) {
  std::vector<std::int16_t> s(count);
  for (int i = 0; i < count; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate + phase)));
  return s;
}

// Clicks of `amplitude` every rate / hz samples (rounded), starting at `offset`.
inline std::vector<std::int16_t> pulseTrain(double hz, int rate, int count, int amplitude = 20000, int offset = 7) {
  std::vector<std::int16_t> s(count, 0);
  for (double t = offset; t < count; t += rate / hz) s[static_cast<int>(std::lround(t)) % count] = amplitude;
  return s;
}

}  // namespace brisko::test
