// Built only while the signal library's audio devices are not in the tree: no replay device can
// be selected.
#include "replayer.h"

namespace tarvix {

int PlayOnDevice(const sigclass::WaveShort&) { return -1; }

}  // namespace tarvix
