#pragma once
// Drawing of quenly's waveform pane through a device context: a black background with time lines
// every 5 ms and amplitude lines every 10000 sample units, then the first 1024 samples of the
// latest buffer from the trigger (the first sample of largest magnitude in the first channel), as
// one trace or, when the document asks for two, the first channel over the second.
//
// Lifecycle: the waveform pane owns one and calls erase() from its erase step and draw() from its
// paint step, on the user-interface thread.

#include <cstdint>
#include <vector>

#include "platform/dc.h"

namespace quenly {

constexpr int kSamplesShown = 1024;

// The first sample of largest magnitude among the first kSamplesShown of `samples` (0 for
// silence).
int triggerIndex(const std::int16_t* samples);

class WavePlot {
 public:
  WavePlot();

  // traces: 1 for one trace, anything else for two.
  void erase(platform::DC& dc, int width, int height, int traces);
  // Draws from the trigger of channel1 (both traces from the same index); returns the trigger.
  // The channels hold a whole buffer (2048 samples), so the stretch stays inside them.
  int draw(platform::DC& dc, int width, int height, const std::int16_t* channel1, const std::int16_t* channel2,
           int traces);

 private:
  void trace(platform::DC& dc, const std::int16_t* samples, int width, int centre, int amplitude);
  std::vector<platform::Point> points_;
};

}  // namespace quenly
