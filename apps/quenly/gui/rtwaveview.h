#pragma once
// CRtwaveView: quenly's waveform pane, the upper row of the splitter. It draws the first 1024
// samples of the latest buffer aligned on their largest sample (WavePlot), as one trace or two as
// the document says, and takes the keys: space starts or pauses recording, Return switches tracks.
//
// Lifecycle: made by the main frame; each update from the document erases and repaints it. It
// keeps no history. User-interface thread only.

#include "capturepane.h"
#include "waveplot.h"

namespace quenly {

class CRtwaveView : public CCapturePane {
 public:
  explicit CRtwaveView(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(600, 150); }

  int trigger() const { return trigger_; }

 protected:
  void onErase(platform::DC& dc) override;
  void onPaint(platform::DC& dc) override;
  void onChar(const platform::KeyInput& input) override;

 private:
  WavePlot plot_;
  int trigger_ = 0;
};

}  // namespace quenly
