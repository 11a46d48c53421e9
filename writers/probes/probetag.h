#pragma once
// A number that a probe's save tag tells apart (FNV-1a), for writers whose contents are numbers.
#include <cstdint>
#include <string>

namespace writerprobe {

inline std::uint32_t tagNumber(const std::string& tag) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : tag) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace writerprobe
