#pragma once
// WAV fixtures written by the tests into the run's folder (testsupport/programtests.h), through
// wavgen's writer: 16-bit tones and stereo files of two channels.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// round(amplitude * sin(2 pi hz i / rate + phase)) for i = 0 .. frames - 1.
std::vector<std::int16_t> toneSamples(double hz, int rate, int frames, double amplitude, double phase = 0.0);

// Writes a stereo 16-bit WAV named `name` in the test folder, the channels interleaved (a right
// channel shorter than the left, or none, is silent where it has no samples) and returns its
// path. A file that cannot be written fails the current test.
std::string stereoWav(const std::string& name, int rate, const std::vector<std::int16_t>& left,
                      const std::vector<std::int16_t>& right = {});

}  // namespace testsupport
