/*
 * Forces settings into usable ranges, field by field; values already valid come back unchanged.
 */
#include "settings.h"

#include <algorithm>

namespace brisko {

int nearestFftSize(long long target) {
  long long size = kMinFftSize;
  while (size < target) {
    // Stops when the smaller power is strictly nearer: 700 gives 512, while the tie at 768 goes on
    // to 1024. Targets below 128 skip the loop.
    if (target - size < 2 * size - target) break;
    size *= 2;
  }
  return static_cast<int>(std::min<long long>(size, kMaxFftSize));
}

Settings sanitised(Settings s) {
  s.SampleRate = std::clamp(s.SampleRate, kMinSampleRate, kMaxSampleRate);
  s.FFTSize = nearestFftSize(s.FFTSize);
  s.PreEmp = s.PreEmp != 0 ? 1 : 0;
  s.Channels = std::clamp(s.Channels, int(ChannelLeft), int(ChannelBoth));
  s.DBRange = std::clamp(s.DBRange, kMinDbRange, kMaxDbRange);
  s.DType = std::clamp(s.DType, int(Spectrum), int(AuditoryFilterbank));
  return s;
}

}  // namespace brisko
