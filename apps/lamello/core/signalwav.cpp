/*
 * Turns the reader's open status into a WavStatus and, when the format fits, copies the first
 * channel into memory. ReadSignalWav settles every failure before it sets Ok, so a caller tests
 * the status before it uses the samples. WavMessage words the failures that have a text.
 */
#include "signalwav.h"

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
  result.channels = static_cast<int>(reader.format().channels);
  try {
    // Filled with zeros at full length first, because the read below writes through a raw pointer
    // and cannot grow the vector. A file with no frames gives an empty vector and still ends as
    // Ok.
    result.samples.assign(static_cast<std::size_t>(reader.frames()), 0);
  } catch (const std::bad_alloc&) {
    result.status = WavStatus::NoMemory;
    return result;
  }

  // The first channel of every frame; what a read error leaves out stays 0.
  reader.readFirstChannel16(result.samples.data(), result.samples.size());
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
