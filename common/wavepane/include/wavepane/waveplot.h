#pragma once
// Drawing of a waveform pane through a device context: a black background with 5 ms time lines
// (labelled with their milliseconds when the settings ask, a label left out where it would
// overlap its neighbour or leave the pane) and amplitude lines every 10000 sample units, and one
// or two traces of the latest buffer drawn from the trigger of the first channel (the first
// sample of largest magnitude) so that successive buffers line up.
//
// Lifecycle: the waveform pane owns one and calls erase() from its erase step and draw() from its
// paint step, on the user-interface thread; benchmarks drive it on an off-screen image.

#include <cstdint>
#include <vector>

#include "platform/dc.h"
#include "wavepane/wavemeasure.h"
#include "wavepane/wavesettings.h"

namespace wavepane {

class WavePlot {
 public:
  void erase(platform::DC& dc, int width, int height, const WaveSettings& s);

  // Draws s.shown samples of `first` (and of `second` below it with two traces), both from the
  // trigger found in `first`, and returns the trigger and RMS of `first`. The channels hold at
  // least 2 x s.shown samples, so the drawn stretch stays inside them.
  WaveMeasure draw(platform::DC& dc, int width, int height, const std::int16_t* first,
                   const std::int16_t* second, const WaveSettings& s);

 private:
  void trace(platform::DC& dc, const std::int16_t* samples, int n, int width, int centre, int amplitude);

  std::vector<platform::Point> points_;   // grown to the largest n drawn, then reused
  std::vector<platform::Point> thinned_;  // what is drawn of the points
};

}  // namespace wavepane
