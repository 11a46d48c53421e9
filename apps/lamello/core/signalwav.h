#pragma once
// The File signal read from a WAV file through the suite's reader: 44.1 kHz 16-bit PCM, mono, or
// the first channel of a file with more channels. No window.
//
// Lifecycle: the document's open calls ReadSignalWav once per file; the result carries either
// the samples or what went wrong, and the document shows the matching message.

#include <cstdint>
#include <string>
#include <vector>

namespace lamello {

enum class WavStatus {
  Ok,
  CannotOpen,   // "Unable to open '%s'"
  NotWav,       // "Not WAV format '%s'"
  NotRateBits,  // "Not 44.1KHz 16bit '%s'"
  NoMemory,     // the samples could not be held; no message
};

struct WavSignal {
  WavStatus status = WavStatus::CannotOpen;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

WavSignal ReadSignalWav(const std::string& path);

// The message for a status with the path filled in (empty for Ok and NoMemory).
std::string WavMessage(WavStatus status, const std::string& path);

}  // namespace lamello
