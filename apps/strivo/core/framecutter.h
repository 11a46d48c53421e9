#pragma once
// The capture side of the frame ring: the samples of each capture buffer join the ones held from
// the buffer before, and overlapping frames of `winlen` samples, `step` apart, are cut into the
// ring until fewer than `winlen` samples remain or the slot at the write index is still busy
// (captured or being analysed).
//
// Lifecycle: the spectrogram window owns one, configures it from its derived settings (which
// empties it) and calls Cut for every live capture buffer. User-interface thread only.

#include <cstdint>
#include <vector>

#include "framering.h"
#include "settings.h"

namespace strivo {

class FrameCutter {
 public:
  void Configure(const DerivedSettings& d);

  // Appends up to `bufsamples` samples and cuts frames; returns how many frames were cut. When a
  // full ring has kept samples back, the oldest held samples are dropped so that the new buffer
  // fits (the carry holds two buffers' worth).
  int Cut(const std::int16_t* samples, int count, FrameRing& ring);

  int held() const { return held_; }
  const std::vector<std::int16_t>& carry() const { return carry_; }

 private:
  DerivedSettings d_;
  std::vector<std::int16_t> carry_;
  int held_ = 0;
};

}  // namespace strivo
