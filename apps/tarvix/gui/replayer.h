#pragma once
// The one way tarvix plays a signal: once, as 16-bit mono at the signal's rate, on the default
// replay device, returning when it has been played. The result (0, or -1 when no replay device
// can be selected) is not acted on: a missing device makes a replay do nothing.
//
// Tests replace the player to see exactly what would be played. User-interface thread only.

#include <functional>

#include "sigclass/waveclasses.h"

namespace tarvix {

using Player = std::function<int(const sigclass::WaveShort& signal)>;

int PlaySignal(const sigclass::WaveShort& signal);

// Replaces the player (null restores the device); returns the previous one.
Player SetPlayer(Player player);

// The device player: the signal library's replay.
int PlayOnDevice(const sigclass::WaveShort& signal);

}  // namespace tarvix
