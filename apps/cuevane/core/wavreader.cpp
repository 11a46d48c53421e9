/*
 * Reads a PCM WAV file into a Recording by walking its chunks forward once. ChunkReader shares the
 * caller's stream and keeps the file size, against which chunk sizes are checked. readWavFile
 * checks the RIFF header, then takes the format chunk and the data chunk in that order; the walk
 * never goes back, so a data chunk standing before the format is skipped and not found again.
 */
#include "wavreader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

namespace cuevane {

namespace {

std::uint32_t le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t le16(const unsigned char* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }

class ChunkReader {
 public:
  explicit ChunkReader(std::ifstream& in) : in_(in) {
    in_.seekg(0, std::ios::end);
    fileSize_ = static_cast<std::uint64_t>(in_.tellg());
    in_.seekg(0);
  }

  bool read(void* into, std::size_t n) {
    in_.read(static_cast<char*>(into), static_cast<std::streamsize>(n));
    // A short read counts as a failure, so a header cut off by the end of the file is never
    // interpreted.
    return static_cast<std::size_t>(in_.gcount()) == n;
  }
  std::uint64_t position() { return static_cast<std::uint64_t>(in_.tellg()); }
  std::uint64_t remaining() { return fileSize_ - position(); }

  // Reads chunk headers, skipping whole chunks (and their pad byte), until `tag`; leaves the
  // stream at the chunk's data and returns its size. False when the file ends first.
  bool findChunk(const char* tag, std::uint32_t& size) {
    for (;;) {
      unsigned char header[8];
      if (!read(header, 8)) return false;
      size = le32(header + 4);
      if (std::memcmp(header, tag, 4) == 0) return true;
      // Widened to 64 bits before the pad byte is added: a size of 0xFFFFFFFF would otherwise wrap
      // to 0.
      const std::uint64_t skip = static_cast<std::uint64_t>(size) + (size & 1u);
      // Checked before the seek because a file stream can be positioned past its end without an
      // error.
      if (skip > remaining()) return false;
      in_.seekg(static_cast<std::streamoff>(skip), std::ios::cur);
      if (!in_) return false;
    }
  }

 private:
  std::ifstream& in_;
  std::uint64_t fileSize_ = 0;
};

}  // namespace

ReadStatus readWavFile(const std::string& path, Recording& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadStatus::CannotOpen;
  ChunkReader chunks(in);

  unsigned char riff[12];
  if (!chunks.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return ReadStatus::NotWav;

  std::uint32_t fmtSize = 0;
  // The upper limit also keeps the read below within the 18-byte buffer.
  if (!chunks.findChunk("fmt ", fmtSize) || fmtSize < 16 || fmtSize > 18) return ReadStatus::NotWav;
  unsigned char fmt[18] = {};
  if (!chunks.read(fmt, fmtSize)) return ReadStatus::NotWav;
  if (fmtSize & 1u) {  // the pad byte of a 17-byte chunk
    char pad;
    if (!chunks.read(&pad, 1)) return ReadStatus::NotWav;
  }
  const std::uint16_t tag = le16(fmt);
  const std::uint16_t channels = le16(fmt + 2);
  const std::uint32_t rate = le32(fmt + 4);
  const std::uint16_t bits = le16(fmt + 14);
  // A frame has at most 2 channels of 2 bytes, 4 bytes in all, so a rate up to a quarter of the
  // 32-bit range keeps the average byte rate from overflowing.
  if (tag != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate == 0 ||
      rate > std::numeric_limits<std::uint32_t>::max() / 4)
    return ReadStatus::NotWav;

  std::uint32_t dataSize = 0;
  if (!chunks.findChunk("data", dataSize)) return ReadStatus::NotWav;

  // Bounded by what the file holds, so a header claiming 4 GB in a small file does not cause a 4
  // GB allocation.
  std::uint64_t wanted = std::min<std::uint64_t>(dataSize, chunks.remaining());
  wanted = std::min<std::uint64_t>(wanted, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(wanted));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
  samples.resize(static_cast<std::size_t>(in.gcount()));

  // No failure exit follows, so a refused file leaves the caller's recording as it was.
  out.format = WaveFormat::pcm(channels, rate, bits);
  out.samples = std::move(samples);
  out.index = StoredIndex{};
  return ReadStatus::Ok;
}

}  // namespace cuevane
