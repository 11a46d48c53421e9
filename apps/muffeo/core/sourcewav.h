#pragma once
// Reads one of muffeo's source recordings through the suite's WAV reader: a RIFF/WAVE file of
// 16-bit PCM at 44100 Hz, reduced to its first channel and scaled to a wanted peak.
//
// Plain C++ with no window: the caller shows the message (a warning box in the program).

#include <cstdint>
#include <string>
#include <vector>

namespace muffeo {

struct WavReadResult {
    std::vector<std::int16_t> samples;  // the first channel, scaled; empty on failure
    std::string message;                // empty on success, else the warning to show
};

// Reads `path` and scales it so that its largest magnitude becomes `targetPeak` (each sample times
// targetPeak / peak, truncated toward zero; a silent recording stays silent).
// Messages, with the path in the quotes:
//   "Unable to open '<path>'"      the file cannot be opened
//   "Not WAV format '<path>'"      not RIFF/WAVE, a chunk walk that leaves the file, a "fmt "
//                                  chunk shorter than 16 or longer than 18 bytes, no channel
//   "Not 44.1KHz 16bit '<path>'"   any other rate or sample size
// A data chunk that is longer than the file yields the samples that are there.
WavReadResult ReadWavFile(const std::string& path, int targetPeak);

}  // namespace muffeo
