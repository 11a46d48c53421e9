#pragma once
// A RIFF/WAVE file read into a Recording, through the suite's WAV reader.
//
// Accepted: integer PCM (format tag 1) with 1 or 2 channels of 8 or 16 bits at a rate above 0
// whose average byte rate fits 32 bits, in an "fmt " chunk of 16 to 18 bytes. Everything else is
// refused as "Not WAV format", as is a chunk walk that runs off the end of the file. Chunks are
// skipped by their unsigned size plus the pad byte of an odd size. A data chunk longer than the
// file gives the whole frames that are there. The result goes into `out` only on success.

#include <string>

#include "readresult.h"
#include "recording.h"

namespace cuevane {

ReadStatus readWavFile(const std::string& path, Recording& out);

}  // namespace cuevane
