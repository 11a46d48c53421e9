#include "signalwav.h"

#include <algorithm>
#include <new>

#include "wavread/reader.h"

namespace lamello {

WavSignal ReadSignalWav(const std::string& path) {
  WavSignal result;
  wavread::Reader reader;
  switch (reader.open(path, wavread::kPcm16At44100)) {
    case wavread::Status::Ok:
      break;
    case wavread::Status::CannotOpen:
      result.status = WavStatus::CannotOpen;
      return result;
    case wavread::Status::NotWav:
      result.status = WavStatus::NotWav;
      return result;
    case wavread::Status::Unsupported:
      result.status = WavStatus::NotRateBits;
      return result;
  }
  const unsigned channels = reader.format().channels;
  result.channels = static_cast<int>(channels);
  try {
    result.samples.assign(static_cast<std::size_t>(reader.frames()), 0);
  } catch (const std::bad_alloc&) {
    result.status = WavStatus::NoMemory;
    return result;
  }

  // The first channel of every frame, read in blocks of whole frames.
  const std::size_t framesPerBlock = std::max<std::size_t>(1, 4096 / channels);
  std::vector<std::int16_t> block(framesPerBlock * channels);
  std::size_t stored = 0;
  while (std::size_t got = reader.read16(block.data(), framesPerBlock)) {
    for (std::size_t k = 0; k < got; ++k) result.samples[stored++] = block[k * channels];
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
