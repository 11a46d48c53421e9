#pragma once
// Small WAV files written by the tests, with every header field under the test's control.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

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

inline void put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put16(std::string& b, std::uint32_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>((v >> 8) & 0xff));
}

// Interleaved samples, written as 16-bit words (whatever `bits` claims).
inline std::string wavBytes(const WavSpec& spec, const std::vector<std::int16_t>& interleaved) {
  std::string b = spec.riff ? "RIFF" : "RIFX";
  put32(b, 0);
  b += "WAVE";
  if (spec.junkBeforeFmt) {
    b += "LIST";
    put32(b, 6);
    b += "abcdef";
  }
  b += "fmt ";
  put32(b, spec.fmtSize);
  std::string fmt;
  put16(fmt, 1);
  put16(fmt, static_cast<std::uint32_t>(spec.channels));
  put32(fmt, spec.rate);
  put32(fmt, spec.rate * static_cast<std::uint32_t>(spec.channels) * 2);
  put16(fmt, static_cast<std::uint32_t>(spec.channels * 2));
  put16(fmt, static_cast<std::uint32_t>(spec.bits));
  fmt.resize(spec.fmtSize, '\0');
  b += fmt;
  b += "data";
  const std::uint32_t size = static_cast<std::uint32_t>(interleaved.size() * 2);
  put32(b, spec.dataSizeOverride >= 0 ? static_cast<std::uint32_t>(spec.dataSizeOverride) : size);
  for (std::int16_t s : interleaved) put16(b, static_cast<std::uint16_t>(s));
  return b;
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
