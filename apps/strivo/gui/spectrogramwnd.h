#pragma once
// CSpectrogramWnd: strivo's spectrogram window. It records the left channel at the chosen rate,
// cuts each capture buffer into overlapping frames of the program's frame ring (FrameCutter), has
// the analysis thread turn them into levels, and paints every analysed frame once as a column:
// newest at the right edge, older ones to the left, a horizontal scroll bar to look back through
// the 5000-frame history while paused.
//
// Lifecycle: the main frame builds it in onCreateClient; the constructor derives the settings
// and resets the ring. Start (also the space bar) opens the recorder and starts the analysis
// thread; every live capture completion (platform::WaveEvent) is cut into frames, the picture
// scrolls left by the frames cut and the paint draws the new columns; Pause closes the recorder
// and redraws everything 500 ms later. Configuration stops capture and the thread, runs the
// dialog and on OK derives the settings again (new buffers, colours, ring reset). The destructor
// stops the thread and closes the recorder. User-interface thread, apart from the analysis
// thread, which shares only the ring.

#include <QImage>

#include <vector>

#include "column.h"
#include "frameanalysis.h"
#include "framecutter.h"
#include "platform/view.h"
#include "record.h"
#include "settings.h"

class QScrollBar;

namespace strivo {

class CSpectrogramWnd : public platform::View {
 public:
  static constexpr int kScrollPage = 1000;
  static constexpr int kScrollLast = kRingSize - kScrollPage;  // the position that shows the newest
  static constexpr int kRedrawTimer = 1;

  enum class Scroll { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

  explicit CSpectrogramWnd(FrameRing& ring = ProgramRing(), QWidget* parent = nullptr);
  ~CSpectrogramWnd() override;

  void OnStart();
  void OnPause();
  void OnRefresh() { RedrawAll(); }
  void OnConfiguration();
  void OnMixer();
  void OnHScroll(Scroll code, int thumbPosition = 0);
  void OnWimData(const platform::WaveCompletion& completion);
  void RedrawAll();
  // Derives the settings again: buffers, frame cutting, colour table (rebuilt after the first
  // time), and the ring reset. Stops the analysis thread first.
  void RecomputeSettings();

  bool recording() const { return recorder_.state() == CRecord::kRecording; }
  const SpectrogramSettings& settings() const { return settings_; }
  void setSettings(const SpectrogramSettings& s) { settings_ = s; }
  const DerivedSettings& derived() const { return derived_; }
  const ColourTable& colours() const { return colours_; }
  FrameRing& ring() { return ring_; }
  const FrameCutter& cutter() const { return cutter_; }
  AnalysisThread& analysisThread() { return thread_; }
  CRecord& recorder() { return recorder_; }
  int viewend() const { return viewend_; }
  int scrollPosition() const { return position_; }
  QScrollBar* scrollBar() const { return scrollBar_; }
  // The part of the window the spectrogram is drawn in (above the scroll bar).
  platform::Rect spectrogramRect() const;

 protected:
  void onPaint(platform::DC& dc) override;
  void onSize(int width, int height) override;
  void onChar(const platform::KeyInput& input) override;
  void onKeyDown(const platform::KeyInput& input) override;
  void onTimer(int id) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetScroll(int position);
  void ScrollTo(int position);
  void DrawColumns(platform::DC& dc, int firstX, int count, const std::vector<int>& frames, const ColumnLayout& layout);

  FrameRing& ring_;
  CRecord recorder_;
  AnalysisThread thread_;
  SpectrogramSettings settings_;
  DerivedSettings derived_;
  FrameCutter cutter_;
  ColourTable colours_;
  bool coloursMade_ = false;
  std::vector<std::int16_t> block_;
  int viewend_ = kRingSize;
  int position_ = kScrollLast;
  QScrollBar* scrollBar_ = nullptr;
};

}  // namespace strivo
