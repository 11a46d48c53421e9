/*
 * Maps a failed read's status to the sentence shown to the user, with the path quoted inside it.
 */
#include "readresult.h"

namespace cuevane {

std::string readMessage(ReadStatus status, const std::string& path) {
  switch (status) {
    case ReadStatus::Ok: return {};
    case ReadStatus::CannotOpen: return "Unable to open '" + path + "'";
    case ReadStatus::NotWav: return "Not WAV format '" + path + "'";
    case ReadStatus::NoSpeech: return "No SPEECH in '" + path + "'";
    case ReadStatus::TooLong: return "'" + path + "' holds more than 2 GiB of sound, more than cuevane can take";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

}  // namespace cuevane
