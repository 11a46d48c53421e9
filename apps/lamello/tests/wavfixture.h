#pragma once
// Small WAV files written by the tests, with every header field under the test's control.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "wavgen/wavimage.h"

namespace lamello::test {

struct WavSpec {
  int channels = 1;
  std::uint32_t rate = 44100;
  int bits = 16;
  std::uint32_t fmtSize = 16;
  bool junkBeforeFmt = false;
  std::int64_t dataSizeOverride = -1;  // the data chunk's size field, when not the true size
  bool riff = true;
};

// Interleaved samples, written as 16-bit words (whatever `bits` claims), by the suite's WAV
// fixture writer.
inline std::string wavBytes(const WavSpec& spec, const std::vector<std::int16_t>& interleaved) {
  wavgen::WavImage w;
  if (!spec.riff) w.riffTag = "RIFX";
  if (spec.junkBeforeFmt) w.beforeFmt.push_back({"LIST", {'a', 'b', 'c', 'd', 'e', 'f'}});
  w.fmtSize = spec.fmtSize;
  w.channels = static_cast<std::uint16_t>(spec.channels);
  w.rate = spec.rate;
  w.bits = static_cast<std::uint16_t>(spec.bits);
  w.data = wavgen::pcm16Bytes(interleaved);
  if (spec.dataSizeOverride >= 0) w.dataSizeField = static_cast<std::uint32_t>(spec.dataSizeOverride);
  w.padOddChunks = false;
  const std::vector<std::uint8_t> b = w.bytes();
  return std::string(b.begin(), b.end());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/lamello-test-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace lamello::test
