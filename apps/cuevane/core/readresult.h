#pragma once
// How a recording reader ended, and the message the user sees for it.

#include <string>

namespace cuevane {

enum class ReadStatus {
  Ok,
  CannotOpen,  // "Unable to open '%s'"
  NotWav,      // "Not WAV format '%s'"
  NoSpeech,    // "No SPEECH in '%s'"
};

// The message of a failed read for `path`; empty for Ok.
std::string readMessage(ReadStatus status, const std::string& path);

}  // namespace cuevane
