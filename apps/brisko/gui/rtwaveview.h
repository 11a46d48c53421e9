#pragma once
// CRtwaveView: the waveform pane, the upper row of brisko's splitter. It draws the latest buffer
// as one or two traces aligned on their largest sample (WavePlot), writes the RMS level to the
// status bar, and the time under the mouse.
//
// Lifecycle: made by the main frame; each buffer the document receives erases and repaints it.
// It keeps no history. User-interface thread only.

#include "pane.h"
#include "waveplot.h"

namespace brisko {

class CRtwaveView : public CBriskoPane {
 public:
  explicit CRtwaveView(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(700, 150); }

 protected:
  void onErase(platform::DC& dc) override;
  void onPaint(platform::DC& dc) override;
  void onMouseMove(const platform::MouseInput& input) override;

 private:
  WavePlot plot_;
};

}  // namespace brisko
