#include "wavrecording.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "wavread/reader.h"

namespace cuevane {

ReadStatus readWavFile(const std::string& path, Recording& out) {
  wavread::Reader reader;
  switch (reader.open(path, wavread::kPcmMonoOrStereo)) {
    case wavread::Status::Ok:
      break;
    case wavread::Status::CannotOpen:
      return ReadStatus::CannotOpen;
    default:
      return ReadStatus::NotWav;  // a format the replay cannot take is refused as no WAV file
  }
  const wavread::Format& format = reader.format();
  // A recording's byte count is 32-bit signed: a longer one is refused with its own message, before
  // anything is read, rather than cut to its first 2 GiB without a word.
  const std::uint64_t frames = reader.frames();
  if (frames * format.frameBytes() + reader.partialFrameBytes() > kMaxRecordingBytes) return ReadStatus::TooLong;
  // Every data byte read is kept, also those of a last frame cut short (replay rounds down to whole
  // frames by itself).
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(frames) * format.frameBytes() + reader.partialFrameBytes());
  std::size_t bytes = reader.readBytes(samples.data(), static_cast<std::size_t>(frames)) * format.frameBytes();
  bytes += reader.readPartialFrame(samples.data() + bytes);
  samples.resize(bytes);

  out.format = WaveFormat::pcm(static_cast<std::uint16_t>(format.channels), format.rate,
                               static_cast<std::uint16_t>(format.bits));
  out.samples = std::move(samples);
  out.index = StoredIndex{};
  return ReadStatus::Ok;
}

}  // namespace cuevane
