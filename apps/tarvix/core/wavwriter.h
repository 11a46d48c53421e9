#pragma once
// Writing the workbench's output as a 16-bit mono WAV file. Stateless; each call opens and closes
// its file. (Input files are read by wavinput.h.)

#include <string>

#include "sigclass/signals.h"

namespace tarvix {

enum class WavWriteResult { Written, OpenFailed, WriteFailed };

// Writes samples 1 .. numSamples of `output`, each times 32000 / peak truncated toward zero (its
// low 16 bits), as a mono 16-bit file at sampleRate; all zero when peak is 0. Old or new: the file
// is written beside its target and renamed over it when whole (a symbolic link stays a link, the
// old file's permission bits stay), so a failure or a kill leaves an existing file as it was.
// OpenFailed when no file can be made there (or the target is no plain file), WriteFailed when a
// write, the sync or the rename failed.
WavWriteResult WriteWavFile(const std::string& path, const sigclass::Waveform& output, int numSamples,
                            int sampleRate, double peak);

// One sample scaled to a 16-bit value as the writer and the replay commands do it: value times
// scale truncated toward zero, its low 16 bits; 0 for a value that is not a finite number.
short ScaledSample(double value, double scale);

}  // namespace tarvix
