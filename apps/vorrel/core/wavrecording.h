#pragma once
// Reading a RIFF/WAVE file of 8- or 16-bit integer PCM, one or two channels, into the document
// through the suite's WAV reader: stereo gives SP (left) and LX (right), mono gives LX only (after
// a warning). Both item headers are made as for 16-bit samples at the file's rate.
#include "recording.h"

#include <functional>
#include <string>

namespace vorrel {

using Warn = std::function<void(const std::string&)>;

// True when the file was read; false for anything it cannot take (the caller reports it).
bool ReadWavFile(Recording& r, const std::string& path, const Warn& warn);

}  // namespace vorrel
