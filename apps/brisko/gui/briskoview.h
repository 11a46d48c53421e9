#pragma once
// CBriskoView: the analysis pane, the lower row of brisko's splitter. Each paint while capture runs
// analyses the document's latest buffer of one channel (Analysis), draws the smoothed result with
// its grid and peak marker (AnalysisPlot) and writes the peak's frequency and level to the status
// bar. While capture is stopped the last result stays, and the mouse shows the frequency and level
// under the pointer.
//
// Lifecycle: made by the main frame; every buffer the document receives erases and repaints it
// once (so a paint that no buffer caused, e.g. a resize during capture, advances the smoothing by
// one more step, as the smoothing is part of the paint). User-interface thread only.

#include "analysis.h"
#include "analysisplot.h"
#include "pane.h"

namespace brisko {

class CBriskoView : public CBriskoPane {
 public:
  explicit CBriskoView(QWidget* parent = nullptr);

  const Analysis& analysis() const { return analysis_; }
  const AnalysisPlot& plot() const { return plot_; }
  int mouseX() const { return mouseX_; }
  QSize sizeHint() const override { return QSize(700, 250); }

 protected:
  void onErase(platform::DC& dc) override;
  void onPaint(platform::DC& dc) override;
  void onMouseMove(const platform::MouseInput& input) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Analysis analysis_;
  AnalysisPlot plot_;
  int mouseX_ = 0;  // -1: the marker follows the peak
};

}  // namespace brisko
