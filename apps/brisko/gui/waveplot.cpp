/*
 * Paints the waveform pane in two steps: erase() lays down the background, grid and labels, and
 * draw() puts the traces over them. Both derive their scale from the same width, height and
 * settings, so they must be called with matching values for the grid to fit the trace. The point
 * buffers are members, reused from one trace to the next.
 */
#include "waveplot.h"

#include <cstdio>

#include "analysisplot.h"
#include "gridlabels.h"
#include "tracepoints.h"

namespace brisko {

using platform::DC;

namespace {
const platform::Pen kSeparatorPen = platform::solidPen(3, platform::rgb(0, 128, 128));

void horizontal(DC& dc, int y, int width) {
  dc.moveTo(0, y);
  dc.lineTo(width, y);
}

// Amplitude lines every 10000 sample units (at the one-trace scale), and the separator between
// two traces.
void amplitudeLines(DC& dc, int width, int height, const Settings& s) {
  const int step = static_cast<int>((static_cast<long long>(height) * 10000) / 65535);
  if (s.Channels != ChannelBoth) {
    // A step of 0 would make the loops below endless.
    if (step < 1) return;
    const int m = height / 2;
    for (int y = m; y > 0; y -= step) horizontal(dc, y, width);
    for (int y = m + step; y < height; y += step) horizontal(dc, y, width);
    return;
  }
  // Each trace has half the height, so 10000 units take half the step: a pane 300 high has step 45
  // and step2 22.
  const int step2 = step / 2;
  if (step2 >= 1) {
    const int q1 = height / 4, q3 = 3 * height / 4, mid = height / 2;
    for (int y = q1; y > 0; y -= step2) horizontal(dc, y, width);
    for (int y = q1 + step2; y < mid; y += step2) horizontal(dc, y, width);
    for (int y = q3; y > mid; y -= step2) horizontal(dc, y, width);
    for (int y = q3 + step2; y < height; y += step2) horizontal(dc, y, width);
  }
  dc.selectPen(kSeparatorPen);
  horizontal(dc, height / 2, width);
}
}  // namespace

// Sized once for the largest FFT; trace() writes by index without resizing, so n must not exceed
// kMaxFftSize / 2.
WavePlot::WavePlot() : points_(kMaxFftSize / 2) { thinned_.reserve(kMaxFftSize / 2); }

void WavePlot::erase(DC& dc, int width, int height, const Settings& s) {
  const int n = s.FFTSize / 2;
  dc.fillRect(platform::Rect{0, 0, width, height}, platform::rgb(0, 0, 0));
  platform::SavedState saved(dc);
  dc.setBkColor(platform::rgb(0, 0, 0));
  dc.setTextColor(kGridTextColor);
  dc.selectFont(paneFont());
  dc.selectPen(gridPen());

  // Time lines every 5 ms of the n samples shown.
  const long long spacing = (static_cast<long long>(width) * s.SampleRate) / (static_cast<long long>(n) * 200);
  GridLabels labels(dc, width, height);  // drawn last, over the lines
  // For width 700, 11025 Hz and n = 512 the spacing is 75 pixels per 5 ms. Below one pixel the
  // loop could not advance, so the time lines are left out.
  if (spacing >= 1) {
    char label[16];
    int ms = 5;
    for (long long x = spacing; x < width; x += spacing, ms += 5) {
      dc.moveTo(static_cast<int>(x), 0);
      dc.lineTo(static_cast<int>(x), height);
      std::snprintf(label, sizeof label, "%d", ms);
      labels.place(static_cast<int>(x) + 2, 0, label);
    }
  }

  amplitudeLines(dc, width, height, s);
  labels.draw();
}

void WavePlot::trace(DC& dc, const std::int16_t* samples, int n, int width, int centre, int amplitude) {
  for (int j = 0; j < n; ++j)
    points_[j] = platform::Point{static_cast<int>(static_cast<long long>(j) * width / n),
                                 centre - (samples[j] * amplitude) / 32767};
  // Only the first n points belong to this trace; the rest of the buffer may hold older ones.
  thinPerColumn(std::span<const platform::Point>(points_.data(), n), thinned_);
  dc.polyline(thinned_);
}

WaveMeasure WavePlot::draw(DC& dc, int width, int height, const std::int16_t* left, const std::int16_t* right,
                           const Settings& s) {
  const int n = s.FFTSize / 2;
  const std::int16_t* shown = s.Channels == ChannelRight ? right : left;
  // Measured before the size check, so that an empty pane still returns a valid RMS.
  const WaveMeasure m = measureWave(shown, n);
  if (width <= 0 || height <= 0) return m;
  platform::SavedState saved(dc);
  dc.setBkColor(platform::rgb(0, 0, 0));
  dc.selectPen(tracePen());
  // The buffer holds 2n samples and the trigger lies below n, so the stretch stays inside it.
  if (s.Channels == ChannelBoth) {
    // Both channels start at the left one's trigger, which preserves the timing between them.
    trace(dc, left + m.trigger, n, width, height / 4, height / 4 - 2);
    trace(dc, right + m.trigger, n, width, 3 * height / 4, height / 4 - 2);
  } else {
    const int centre = height / 2;
    trace(dc, shown + m.trigger, n, width, centre, centre - 2);
  }
  return m;
}

}  // namespace brisko
