#pragma once
// CChildView: zelvane's whole display. It records 16 kHz sound, analyses every 1024-sample block
// (WaterfallAnalysis) and paints the waterfall: each paint scrolls the history up in perspective,
// draws the newest spectrum as coloured bars at the bottom and lays the logo over the top-left
// corner.
//
// Lifecycle: the main frame builds it in onCreateClient; Start (kIdStart, also S and Ctrl+S)
// opens and closes the recorder; every live capture completion (platform::WaveEvent) is analysed
// and invalidates the window without erase; the destructor closes the recorder. Everything runs
// on the user-interface thread.

#include <QImage>

#include "platform/view.h"
#include "record.h"
#include "waterfall.h"

namespace zelvane {

class CChildView : public platform::View {
 public:
  static constexpr int kRate = 16000;
  static constexpr int kBuffers = 4;
  static constexpr int kConstructedFrames = 2048;

  explicit CChildView(QWidget* parent = nullptr);
  ~CChildView() override;

  void OnStart();
  bool running() const { return running_ != 0; }
  CRecord& recorder() { return recorder_; }
  const WaterfallAnalysis& analysis() const { return analysis_; }
  const QImage& history() const { return history_; }

  // The block handler: analyses the buffer just filled and requeues it.
  void OnWimData(const platform::WaveCompletion& completion);

 protected:
  void onErase(platform::DC& dc) override;
  void onPaint(platform::DC& dc) override;
  bool event(QEvent* event) override;

 private:
  CRecord recorder_;
  WaterfallAnalysis analysis_;
  QImage logo_;
  int running_ = 0;
  QImage history_;  // 32-bit pixels of the client size; null until the first paint
};

}  // namespace zelvane
