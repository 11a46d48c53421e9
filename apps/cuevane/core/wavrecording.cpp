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
  // Byte offsets into a recording are 32-bit signed.
  const std::uint64_t maxFrames = std::numeric_limits<std::int32_t>::max() / format.frameBytes();
  const std::uint64_t frames = std::min<std::uint64_t>(reader.frames(), maxFrames);
  // Every data byte read is kept, also those of a last frame cut short (replay rounds down to whole
  // frames by itself).
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(frames) * format.frameBytes() + reader.partialFrameBytes());
  std::size_t bytes = reader.readBytes(samples.data(), static_cast<std::size_t>(frames)) * format.frameBytes();
  if (frames == reader.frames()) bytes += reader.readPartialFrame(samples.data() + bytes);
  samples.resize(bytes);

  out.format = WaveFormat::pcm(static_cast<std::uint16_t>(format.channels), format.rate,
                               static_cast<std::uint16_t>(format.bits));
  out.samples = std::move(samples);
  out.index = StoredIndex{};
  return ReadStatus::Ok;
}

}  // namespace cuevane
