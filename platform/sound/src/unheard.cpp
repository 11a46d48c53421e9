#include "sounddevice.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::uint64_t unheardQueuedFrames(double pendingSeconds, double bufferedFrames, std::uint64_t trailingSilence,
                                  int rate)
{
    const double pending = std::max(0.0, pendingSeconds) * double(rate) + std::max(0.0, bufferedFrames);
    const double queued = pending - double(trailingSilence);
    return queued > 0.0 ? std::uint64_t(std::llround(queued)) : 0;
}

}  // namespace platform
