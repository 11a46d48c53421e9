#include "analysisplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "signalmath/erbrate.h"
#include "signalmath/hsvtorgb.h"
#include "wavepane/gridlabels.h"
#include "wavepane/tracepoints.h"

namespace brisko {

using platform::DC;
using platform::Point;

platform::Pen tracePen() { return platform::solidPen(2, platform::rgb(64, 255, 64)); }
platform::Pen gridPen() { return platform::solidPen(1, platform::rgb(128, 128, 0)); }
platform::Font paneFont() { return platform::pointFont("Courier New", 8); }

namespace {

// trunc() of a pixel coordinate, kept far inside int so that wild values cannot overflow.
int pixel(double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); }

// Screen row of a level: the scale top at y = 2, DBRange below it at the bottom.
int levelY(double top, double value, int height, int dbRange) {
  return pixel((top - value) * (height - 2) / dbRange) + 2;
}

}  // namespace

AnalysisPlot::AnalysisPlot() : points_(kMaxFftSize / 2) { thinned_.reserve(kMaxFftSize / 2); }

void AnalysisPlot::erase(DC& dc, int width, int height, const Settings& s) {
  dc.fillRect(platform::Rect{0, 0, width, height}, platform::rgb(0, 0, 0));
  forgetMarker();
  dc.setBkColor(platform::rgb(0, 0, 0));
  drawGrid(dc, width, height, s);
}

void AnalysisPlot::drawGrid(DC& dc, int width, int height, const Settings& s) {
  platform::SavedState saved(dc);
  dc.setTextColor(kGridTextColor);
  dc.selectFont(paneFont());
  dc.selectPen(gridPen());
  const int textHeight = dc.textMetrics().height;
  const double xstep = width * 2000.0 / s.SampleRate;
  const double ystep = (height - 2) * 10.0 / s.DBRange;
  const double e0 = signalmath::ErbRate(100);
  const double e1 = signalmath::ErbRate(s.SampleRate / 2);
  const bool auditory = s.DType == AuditoryFilterbank;
  wavepane::GridLabels labels(dc, width, height);
  char label[16];
  auto frequencyLine = [&](double x, int hz) {
    const int at = pixel(x + 0.5);
    dc.moveTo(at, 2);
    dc.lineTo(at, height);
    std::snprintf(label, sizeof label, "%d", hz);
    labels.place(pixel(x + 2.5), height - textHeight, label);
  };
  if (auditory) frequencyLine(width * (signalmath::ErbRate(100) - e0) / (e1 - e0), 100);
  for (int k = 1; k * xstep < width; ++k) {
    const int hz = 1000 * k;
    frequencyLine(auditory ? width * (signalmath::ErbRate(hz) - e0) / (e1 - e0) : k * xstep, hz);
  }
  for (int i = 1; 2 + i * ystep < height; ++i) {
    const double y = 2 + i * ystep;
    dc.moveTo(0, pixel(y));
    dc.lineTo(width, pixel(y));
    std::snprintf(label, sizeof label, "-%d", 10 * i);
    labels.place(2, pixel(y + 2), label);
  }
  labels.draw();
}

void AnalysisPlot::draw(DC& dc, int width, int height, const Analysis& a, const Settings& s, int mouseX) {
  if (width <= 0 || height <= 0) return;
  platform::SavedState saved(dc);
  removeMarker(dc);  // first, so that the trace drawn below does not leave bits of it behind
  dc.setBkColor(platform::rgb(0, 0, 0));
  dc.selectPen(tracePen());
  if (s.DType == Filterbank || s.DType == AuditoryFilterbank) {
    drawBars(dc, width, height, a, s);
  } else {
    drawLine(dc, width, height, a, s);
  }
  moveMarker(dc, width, a, s, mouseX);
}

void AnalysisPlot::drawLine(DC& dc, int width, int height, const Analysis& a, const Settings& s) {
  const int half = s.FFTSize / 2;
  const double* S = a.smoothed();
  for (int k = 0; k < half; ++k)
    points_[k] = Point{static_cast<int>(static_cast<long long>(k) * width / half),
                       levelY(a.peakValue(), S[k], height, s.DBRange)};
  pointCount_ = half;
  wavepane::thinPerColumn(std::span<const Point>(points_.data(), half), thinned_);
  dc.polyline(thinned_);
}

void AnalysisPlot::drawBars(DC& dc, int width, int height, const Analysis& a, const Settings& s) {
  for (int j = 0; j < kBandCount; ++j) {
    const int x0 = static_cast<int>(j * width / 16.0 + 0.5);
    const int x1 = static_cast<int>((j + 1) * width / 16.0 + 0.5);
    const int y = levelY(a.peakValue(), a.bandLevels()[j], height, s.DBRange);
    // A band more than DBRange below the peak has no bar at all.
    if (height - y - 2 <= 0 || x1 - x0 - 1 <= 0) continue;
    const platform::Color colour = signalmath::HsvToRgb((300 * j) / 16, 0.75, 1.0);
    dc.fillRect(platform::Rect{x0, y, x0 + (x1 - x0 - 1), y + (height - y - 2)}, colour);
  }
  pointCount_ = 0;  // the bars leave no trace points for a marker
  dc.setBkMode(platform::BkMode::Transparent);
  drawGrid(dc, width, height, s);
  dc.setBkMode(platform::BkMode::Opaque);
}

// The marker: a 5 x 5 ring drawn in XOR, so that drawing it again removes it.
void AnalysisPlot::ring(DC& dc, int x, int y) {
  platform::SavedState saved(dc);
  dc.selectBrush(platform::kNullBrush);
  dc.selectStock(platform::StockObject::WhitePen);
  dc.setRop2(platform::Rop2::Xor);
  dc.ellipse(platform::Rect{x - 2, y - 2, x + 3, y + 3});
}

void AnalysisPlot::removeMarker(DC& dc) {
  if (markerX_ < 0) return;
  ring(dc, markerX_, markerY_);
  markerX_ = markerY_ = -1;
}

void AnalysisPlot::moveMarker(DC& dc, int width, const Analysis& a, const Settings& s, int mouseX) {
  const int half = s.FFTSize / 2;
  if (pointCount_ != half) return;  // no current trace (bars): no marker
  int index = a.peakIndex();
  if (mouseX <= 0 && s.DType == Cepstrum && !a.pitchFound()) return;  // no peak to mark
  if (mouseX > 0) {
    // The highest trace point among the bins of the mouse column; the marker goes to that bin.
    const long long n = s.FFTSize;
    const int i0 = static_cast<int>(std::min<long long>((n * mouseX / 2) / width, half - 1));
    const int i1 = static_cast<int>(std::min<long long>((n * (mouseX + 1) / 2) / width, half));
    index = i0;
    for (int i = i0; i <= std::max(i0, i1 - 1); ++i)
      if (points_[i].y < points_[index].y) index = i;
  }
  if (index > 0 && index < half - 1) {
    markerX_ = points_[index].x;
    markerY_ = points_[index].y;
    ring(dc, markerX_, markerY_);
  }
}

}  // namespace brisko
