#pragma once
// How a recording reader ended, and the message the user sees for it.

#include <string>

namespace cuevane {

enum class ReadStatus {
  Ok,
  CannotOpen,  // "Unable to open '%s'"
  NotWav,      // "Not WAV format '%s'"
  NoSpeech,    // "No SPEECH in '%s'"
  TooLong,     // "'%s' holds more than 2 GiB of sound, more than cuevane can take"
};

// The most sound bytes a recording holds (its byte count is 32-bit signed).
inline constexpr unsigned long long kMaxRecordingBytes = 0x7FFFFFFF;

// The message of a failed read for `path`; empty for Ok.
std::string readMessage(ReadStatus status, const std::string& path);

}  // namespace cuevane
