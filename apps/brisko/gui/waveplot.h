#pragma once
// Drawing of the waveform pane through a device context: a black background with 5 ms time lines
// and amplitude lines every 10000 sample units, and one or two traces of the latest buffer drawn
// from its trigger (the first sample of largest magnitude) so that successive buffers line up.
//
// Lifecycle: the waveform pane owns one and calls erase() from its erase step and draw() from its
// paint step, on the user-interface thread; benchmarks drive it on an off-screen image.

#include <cstdint>
#include <vector>

#include "platform/dc.h"
#include "settings.h"
#include "wavemeasure.h"

namespace brisko {

class WavePlot {
 public:
  WavePlot();

  void erase(platform::DC& dc, int width, int height, const Settings& s);

  // Draws FFTSize / 2 samples of the shown channel(s) and returns the trigger and RMS of the shown
  // channel (the left one when both are shown).
  WaveMeasure draw(platform::DC& dc, int width, int height, const std::int16_t* left,
                   const std::int16_t* right, const Settings& s);

 private:
  void trace(platform::DC& dc, const std::int16_t* samples, int n, int width, int centre, int amplitude);

  std::vector<platform::Point> points_;
  std::vector<platform::Point> thinned_;  // what is drawn of the points
};

}  // namespace brisko
