#pragma once
// The 16-bit signals that the workbench replays, made from its input and output waveforms.
// Pure functions; the document and the view hand the results to the replay device.

#include "sigclass/signals.h"

namespace tarvix {

// Samples 1 .. n, each times 32000 / peak truncated toward zero to 16 bits, so the largest
// magnitude plays as 32000; silence when peak is 0. (Replay Input and Replay Output.)
sigclass::Signal ScaledForReplay(const sigclass::Waveform& wave, int n, double peak);

// The input as it stands, truncated to 16 bits. (A click in the upper half.)
sigclass::Signal InputForClick(const sigclass::Waveform& input, int n);

// The output, scaled to a largest magnitude of 32000 when it exceeds 32767, else as it stands.
// The waveform itself is left unchanged. (A click in the lower half.)
sigclass::Signal OutputForClick(const sigclass::Waveform& output, int n);

}  // namespace tarvix
