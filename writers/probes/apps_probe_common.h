#pragma once
// What the probes of cuevane's, vorrel's and tarvix's writers share: values that a tag tells apart,
// and reading a file whole.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace appprobe {

inline std::uint32_t seedOf(const std::string& tag) {
  std::uint32_t seed = 2166136261u;
  for (char c : tag) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  return seed;
}

// Sample i of the signal that `tag` tells apart.
inline std::int16_t sampleOf(const std::string& tag, int i) {
  return static_cast<std::int16_t>(((seedOf(tag) >> 3) + static_cast<std::uint32_t>(i) * 7919u) & 0x7fff);
}

inline bool readWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace appprobe
