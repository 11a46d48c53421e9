#include "wavepane/waveplot.h"

#include <cstdio>

#include "wavepane/gridlabels.h"
#include "wavepane/tracepoints.h"

namespace wavepane {

using platform::DC;

namespace {
constexpr platform::Color kBackground = platform::rgb(0, 0, 0);

void horizontal(DC& dc, int y, int width) {
  dc.moveTo(0, y);
  dc.lineTo(width, y);
}

// Time lines every 5 ms of the samples shown, their labels placed where the settings ask.
void timeLines(DC& dc, int width, int height, const WaveSettings& s, GridLabels& labels) {
  if (s.shown <= 0) return;
  const long long spacing = (static_cast<long long>(width) * s.sampleRate) / (static_cast<long long>(s.shown) * 200);
  if (spacing < 1) return;
  char label[16];
  int ms = 5;
  for (long long x = spacing; x < width; x += spacing, ms += 5) {
    dc.moveTo(static_cast<int>(x), 0);
    dc.lineTo(static_cast<int>(x), height);
    if (!s.labelTimeLines) continue;
    std::snprintf(label, sizeof label, "%d", ms);
    labels.place(static_cast<int>(x) + 2, 0, label);
  }
}

// Amplitude lines every 10000 sample units (at the one-trace scale), and the separator between
// two traces.
void amplitudeLines(DC& dc, int width, int height, const WaveSettings& s) {
  const int step = static_cast<int>((static_cast<long long>(height) * 10000) / 65535);
  if (!s.twoTraces) {
    if (step < 1) return;
    const int m = height / 2;
    for (int y = m; y > 0; y -= step) horizontal(dc, y, width);
    for (int y = m + step; y < height; y += step) horizontal(dc, y, width);
    return;
  }
  const int step2 = step / 2;
  if (step2 >= 1) {
    const int q1 = height / 4, q3 = 3 * height / 4, mid = height / 2;
    for (int y = q1; y > 0; y -= step2) horizontal(dc, y, width);
    for (int y = q1 + step2; y < mid; y += step2) horizontal(dc, y, width);
    for (int y = q3; y > mid; y -= step2) horizontal(dc, y, width);
    for (int y = q3 + step2; y < height; y += step2) horizontal(dc, y, width);
  }
  dc.selectPen(s.separatorPen);
  horizontal(dc, height / 2, width);
}
}  // namespace

void WavePlot::erase(DC& dc, int width, int height, const WaveSettings& s) {
  dc.fillRect(platform::Rect{0, 0, width, height}, kBackground);
  platform::SavedState saved(dc);
  dc.setBkColor(kBackground);
  dc.setTextColor(s.labelColor);
  dc.selectFont(s.labelFont);
  dc.selectPen(s.gridPen);
  GridLabels labels(dc, width, height);  // drawn last, over every line
  timeLines(dc, width, height, s, labels);
  amplitudeLines(dc, width, height, s);
  labels.draw();
}

void WavePlot::trace(DC& dc, const std::int16_t* samples, int n, int width, int centre, int amplitude) {
  for (int j = 0; j < n; ++j)
    points_[j] = platform::Point{static_cast<int>(static_cast<long long>(j) * width / n),
                                 centre - (samples[j] * amplitude) / 32767};
  thinPerColumn(std::span<const platform::Point>(points_.data(), n), thinned_);
  dc.polyline(thinned_);
}

WaveMeasure WavePlot::draw(DC& dc, int width, int height, const std::int16_t* first, const std::int16_t* second,
                           const WaveSettings& s) {
  const int n = s.shown;
  const WaveMeasure m = measureWave(first, n);
  if (width <= 0 || height <= 0 || n <= 0) return m;
  if (points_.size() < static_cast<size_t>(n)) points_.resize(n);
  platform::SavedState saved(dc);
  dc.setBkColor(kBackground);
  dc.selectPen(s.tracePen);
  if (s.twoTraces) {
    trace(dc, first + m.trigger, n, width, height / 4, height / 4 - 2);
    trace(dc, second + m.trigger, n, width, 3 * height / 4, height / 4 - 2);
  } else {
    const int centre = height / 2;
    trace(dc, first + m.trigger, n, width, centre, centre - 2);
  }
  return m;
}

}  // namespace wavepane
