/*
 * Draws the waveform pane in two passes that share one layout: erase lays down the background and
 * grid, then draw puts the traces over it. Each trace is centred on the middle row of its area,
 * and both passes must use the same trace count and size for the lines to fit the samples.
 */
#include "waveplot.h"

#include "colours.h"

namespace quenly {

using platform::DC;

namespace {
void horizontal(DC& dc, int y, int width) {
  dc.moveTo(0, y);
  dc.lineTo(width, y);
}
}  // namespace

int triggerIndex(const std::int16_t* samples) {
  int largest = 0, trigger = 0;
  for (int i = 0; i < kSamplesShown; ++i) {
    const int s = samples[i];
    // The strict comparison keeps the first of equal peaks: 5, -9, 9 gives index 1. Working in int
    // lets -32768 be negated without overflow.
    if (s > largest || s < -largest) {
      trigger = i;
      largest = s < 0 ? -s : s;
    }
  }
  return trigger;
}

WavePlot::WavePlot() : points_(kSamplesShown) {}

void WavePlot::erase(DC& dc, int width, int height, int traces) {
  dc.fillRect(platform::Rect{0, 0, width, height}, kBlack);
  platform::SavedState saved(dc);
  dc.setBkColor(kBlack);
  dc.selectPen(platform::solidPen(1, kGridColour));

  // Time lines every 5 ms of the 1024 samples (23.2 ms) that fill the width.
  const long long spacing = (static_cast<long long>(width) * 44100) / 204800;
  // Width 600 gives a spacing of 129 pixels. Below width 5 it is 0, and the loop would never
  // advance.
  if (spacing >= 1) {
    for (long long x = spacing; x < width; x += spacing) {
      dc.moveTo(static_cast<int>(x), 0);
      dc.lineTo(static_cast<int>(x), height);
    }
  }

  // Amplitude lines every 10000 sample units at the one-trace scale.
  const int step = static_cast<int>((static_cast<long long>(height) * 10000) / 65535);
  // At height 150 the step is 22, so lines fall on rows 75, 53, 31 and 9, then 97, 119 and 141. A
  // step of 0, below height 7, would loop forever.
  if (traces == 1) {
    if (step < 1) return;
    const int m = height / 2;
    for (int y = m; y > 0; y -= step) horizontal(dc, y, width);
    for (int y = m + step; y < height; y += step) horizontal(dc, y, width);
    return;
  }
  // Each trace has half the height, so the same 10000 units take half the rows.
  const int step2 = step / 2;
  if (step2 >= 1) {
    const int q1 = height / 4, q3 = 3 * height / 4, mid = height / 2;
    for (int y = q1; y > 0; y -= step2) horizontal(dc, y, width);
    for (int y = q1 + step2; y < mid; y += step2) horizontal(dc, y, width);
    for (int y = q3; y > mid; y -= step2) horizontal(dc, y, width);
    for (int y = q3 + step2; y < height; y += step2) horizontal(dc, y, width);
  }
  dc.selectPen(platform::solidPen(3, kWaveSeparatorColour));
  horizontal(dc, height / 2, width);
}

// Positive samples go up. With centre 75 and amplitude 73, sample 32767 lands on row 2 and -32768
// on row 148.
void WavePlot::trace(DC& dc, const std::int16_t* samples, int width, int centre, int amplitude) {
  for (int j = 0; j < kSamplesShown; ++j)
    points_[j] = platform::Point{static_cast<int>(static_cast<long long>(j) * width / kSamplesShown),
                                 centre - (samples[j] * amplitude) / 32767};
  dc.polyline(points_);
}

int WavePlot::draw(DC& dc, int width, int height, const std::int16_t* channel1, const std::int16_t* channel2,
                   int traces) {
  // Found before the size test, so an empty pane still returns a valid trigger.
  const int trigger = triggerIndex(channel1);
  if (width <= 0 || height <= 0) return trigger;
  platform::SavedState saved(dc);
  dc.setBkColor(kBlack);
  dc.selectPen(platform::solidPen(1, kTraceColour));
  if (traces == 1) {
    const int centre = height / 2;
    trace(dc, channel1 + trigger, width, centre, centre - 2);
  } else {
    trace(dc, channel1 + trigger, width, height / 4, height / 4 - 2);
    trace(dc, channel2 + trigger, width, 3 * height / 4, height / 4 - 2);
  }
  return trigger;
}

}  // namespace quenly
