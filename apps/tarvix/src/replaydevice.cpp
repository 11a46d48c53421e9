/*
 * Passes the signal to the signal library's ORV replay and returns its result.
 */
#include "replayer.h"
#include "sigclass/orvbridge.h"

namespace tarvix {

int PlayOnDevice(const sigclass::WaveShort& signal) { return sigclass::ORVReplay(signal); }

}  // namespace tarvix
