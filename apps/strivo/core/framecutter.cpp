/*
 * Joins each capture buffer to the samples left over from the one before, cuts overlapping windows
 * into free ring slots and wakes the analysis once per call.
 */
#include "framecutter.h"

#include <algorithm>

namespace strivo {

void FrameCutter::Configure(const DerivedSettings& d) {
  d_ = d;
  carry_.assign(2 * static_cast<std::size_t>(d.bufsamples), 0);
  held_ = 0;
}

// With the default settings the first 1792 samples give 54 frames and leave 64 held; each later
// buffer then gives 56.
int FrameCutter::Cut(const std::int16_t* samples, int count, FrameRing& ring) {
  const int capacity = static_cast<int>(carry_.size());
  const int added = std::clamp(count, 0, d_.bufsamples);
  // With room for 3584 samples and 2000 held, a buffer of 1792 pushes out the oldest 208.
  if (held_ + added > capacity) {
    const int drop = held_ + added - capacity;
    std::copy(carry_.begin() + drop, carry_.begin() + held_, carry_.begin());
    held_ -= drop;
  }
  std::copy(samples, samples + added, carry_.begin() + held_);

  const int n = held_ + added;
  int p = 0, frames = 0;
  while (p + d_.winlen <= n) {
    const int i = ring.writeIndex();
    SpectrogramFrame& slot = ring[i];
    if (!slot.free()) break;
    std::copy(carry_.begin() + p, carry_.begin() + p + d_.winlen, slot.samples.begin());
    slot.winlen = d_.winlen;
    slot.step = d_.step;
    ring.MarkCaptured(i);
    p += d_.step;
    ++frames;
  }
  held_ = n - p;
  std::copy(carry_.begin() + p, carry_.begin() + n, carry_.begin());
  if (frames > 0) ring.Notify();
  return frames;
}

}  // namespace strivo
