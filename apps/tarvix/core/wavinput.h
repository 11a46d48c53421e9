#pragma once
// Reading a RIFF/WAVE file as the workbench's input, through the suite's WAV reader. Stateless;
// each call opens and closes its file.

#include <optional>
#include <string>

#include "sigclass/signals.h"

namespace tarvix {

// The most samples an input file may give: the doubles of input and output stay within memory,
// and the output's RIFF sizes (38 + 2N) fit their 32-bit fields.
constexpr int kMaxFileSamples = 1 << 27;

// The lowest rate of an input file the document takes: the filter dialogs take whole-hertz
// cut-offs from 1 Hz to below half the rate, so at 1 or 2 Hz no cut-off could be set at all.
constexpr int kMinFileRate = 3;

// The first channel of an 8- or 16-bit PCM file as doubles (8-bit c becomes (c - 128) * 256),
// from index 1, at the file's rate. Chunks before "fmt " and between "fmt " and "data" are
// skipped. Frames the data size promises but the file lacks stay 0; a data size larger than the
// whole file is taken as the file's length. Nothing (and no message)
// for a file that cannot be opened, is not RIFF/WAVE, has a format chunk outside 16 .. 18 bytes,
// no channel, a rate of 0, other than 8 or 16 bits, no whole frame, or more than
// kMaxFileSamples frames.
std::optional<sigclass::Waveform> ReadWavFile(const std::string& path);

}  // namespace tarvix
