#pragma once
// The PCM format of a recording as the replay device takes it, and the byte/second arithmetic
// every part of cuevane shares (times are bytes / average bytes per second).

#include <cstdint>

namespace cuevane {

struct WaveFormat {
  std::uint16_t formatTag = 0;  // 1: PCM
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;

  // A PCM format with block alignment and average rate derived from the rest.
  static WaveFormat pcm(std::uint16_t channels, std::uint32_t sampleRate, std::uint16_t bitsPerSample) {
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.sampleRate = sampleRate;
    f.bitsPerSample = bitsPerSample;
    f.blockAlign = static_cast<std::uint16_t>(channels * (bitsPerSample / 8));
    f.avgBytesPerSec = sampleRate * f.blockAlign;
    return f;
  }
  bool usable() const { return blockAlign > 0 && avgBytesPerSec > 0; }
};

// Byte offset of time t in the recording: (integer part of rate x t) x block alignment.
inline std::int64_t byteOffsetOf(const WaveFormat& f, double t) {
  return static_cast<std::int64_t>(static_cast<double>(f.sampleRate) * t) * f.blockAlign;
}

// Seconds of `bytes` bytes (0 for an unusable format).
inline double secondsOf(const WaveFormat& f, std::int64_t bytes) {
  return f.avgBytesPerSec ? static_cast<double>(bytes) / f.avgBytesPerSec : 0.0;
}

}  // namespace cuevane
