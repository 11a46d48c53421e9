#include "wavreader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace lamello {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t le16(const unsigned char* b) {
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

enum class Walk { Found, NotWav };

// Skips whole chunks until `tag`; leaves the file after the tag's size field, size in *size.
Walk walkTo(std::FILE* f, const char* tag, std::uint32_t* size) {
  for (;;) {
    unsigned char head[8];
    // A header cut short before the chunk is found is not a WAV file either.
    if (std::fread(head, 1, 8, f) != 8) return Walk::NotWav;
    *size = le32(head + 4);
    if (std::memcmp(head, tag, 4) == 0) return Walk::Found;
    const long before = std::ftell(f);
    if (std::fseek(f, static_cast<long>(*size), SEEK_CUR) != 0) return Walk::NotWav;
    if (std::ftell(f) != before + static_cast<long>(*size)) return Walk::NotWav;
  }
}

long remainingBytes(std::FILE* f) {
  const long here = std::ftell(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end > here ? end - here : 0;
}

}  // namespace

WavSignal ReadSignalWav(const std::string& path) {
  WavSignal result;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return result;
  std::FILE* f = file.get();
  result.status = WavStatus::NotWav;

  unsigned char riff[12];
  if (std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return result;
  }
  std::uint32_t size = 0;
  if (walkTo(f, "fmt ", &size) != Walk::Found) return result;
  // The body must hold all six fields (16 bytes), with at most the 2-byte extension size after them.
  if (size < 16 || size > 18) return result;
  unsigned char fmt[18];
  if (std::fread(fmt, 1, size, f) != size) return result;
  const int channels = le16(fmt + 2);
  const std::uint32_t rate = le32(fmt + 4);
  const int bits = le16(fmt + 14);
  if (channels < 1) return result;
  std::uint32_t dataSize = 0;
  if (walkTo(f, "data", &dataSize) != Walk::Found) return result;
  if (bits != 16 || rate != 44100) {
    result.status = WavStatus::NotRateBits;
    return result;
  }
  result.channels = channels;

  // The count comes from the data size, but never beyond what the file holds.
  const std::uint64_t frameBytes = static_cast<std::uint64_t>(channels) * 2;
  std::uint64_t count = dataSize / frameBytes;
  const std::uint64_t held = static_cast<std::uint64_t>(remainingBytes(f)) / frameBytes;
  if (count > held) count = held;
  try {
    result.samples.assign(static_cast<std::size_t>(count), 0);
  } catch (const std::bad_alloc&) {
    result.status = WavStatus::NoMemory;
    return result;
  }

  // The first channel of every frame, read in 512-byte blocks.
  std::size_t stored = 0;
  std::uint64_t offset = 0;  // byte position within the current frame
  unsigned char block[512];
  unsigned char pending[2];
  int pendingBytes = 0;
  while (stored < count) {
    const std::size_t got = std::fread(block, 1, sizeof block, f);
    if (got == 0) break;
    for (std::size_t i = 0; i < got && stored < count; ++i) {
      if (offset < 2) pending[pendingBytes++] = block[i];
      if (pendingBytes == 2) {
        result.samples[stored++] = static_cast<std::int16_t>(le16(pending));
        pendingBytes = 0;
      }
      offset = (offset + 1) % frameBytes;
    }
  }
  result.status = WavStatus::Ok;
  return result;
}

std::string WavMessage(WavStatus status, const std::string& path) {
  switch (status) {
    case WavStatus::CannotOpen:
      return "Unable to open '" + path + "'";
    case WavStatus::NotWav:
      return "Not WAV format '" + path + "'";
    case WavStatus::NotRateBits:
      return "Not 44.1KHz 16bit '" + path + "'";
    default:
      return {};
  }
}

}  // namespace lamello
