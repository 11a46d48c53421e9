#pragma once
// Drawing of the analysis pane through a device context: the black background with its frequency
// and level grid, the smoothed analysis as a line or as 16 coloured bars, and the XOR marker on the
// peak or under the mouse.
//
// Lifecycle: the analysis view owns one and calls erase() from its erase step and draw() from its
// paint step, on the user-interface thread; benchmarks drive it on an off-screen image. The plot
// keeps the trace's points and where the marker was drawn, because the marker is removed by
// drawing it a second time.

#include <vector>

#include "analysis.h"
#include "platform/dc.h"
#include "settings.h"

namespace brisko {

class AnalysisPlot {
 public:
  AnalysisPlot();

  // Fills the pane black and draws the grid; the marker is gone with the old picture.
  void erase(platform::DC& dc, int width, int height, const Settings& s);

  // Removes the marker, draws the analysis and puts the marker back: under the mouse column when
  // mouseX > 0 (capture stopped and the mouse over the pane), else on the peak.
  void draw(platform::DC& dc, int width, int height, const Analysis& a, const Settings& s, int mouseX);

  // Forget the marker (the picture under it is being replaced).
  void forgetMarker() { markerX_ = markerY_ = -1; }
  int markerX() const { return markerX_; }
  int markerY() const { return markerY_; }
  const std::vector<platform::Point>& points() const { return points_; }

 private:
  void drawGrid(platform::DC& dc, int width, int height, const Settings& s);
  void drawLine(platform::DC& dc, int width, int height, const Analysis& a, const Settings& s);
  void drawBars(platform::DC& dc, int width, int height, const Analysis& a, const Settings& s);
  void ring(platform::DC& dc, int x, int y);
  void removeMarker(platform::DC& dc);
  void moveMarker(platform::DC& dc, int width, const Analysis& a, const Settings& s, int mouseX);

  std::vector<platform::Point> points_;  // P: one per bin of the line trace
  std::vector<platform::Point> thinned_;  // what is drawn of P
  int pointCount_ = 0;
  int markerX_ = -1;
  int markerY_ = -1;
};

// The pens and font that both panes use.
platform::Pen tracePen();
platform::Pen gridPen();
platform::Font paneFont();
constexpr platform::Color kGridTextColor = platform::rgb(128, 128, 128);

}  // namespace brisko
