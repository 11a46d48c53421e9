/*
 * Connects the waveform pane's erase, paint and mouse events to its WavePlot and hands the RMS and
 * time texts to the main frame.
 */
#include "rtwaveview.h"

#include "document.h"
#include "mainframe.h"

namespace brisko {

CRtwaveView::CRtwaveView(QWidget* parent) : CBriskoPane(parent) {}

void CRtwaveView::onErase(platform::DC& dc) { plot_.erase(dc, width(), height(), settings()); }

void CRtwaveView::onPaint(platform::DC& dc) {
  CBriskoDoc* d = doc();
  if (!d) return;
  const WaveMeasure m = plot_.draw(dc, width(), height(), d->left(), d->right(), settings());
  if (CMainFrame* f = mainFrame()) f->setRmsText(rmsText(m.rms));
}

void CRtwaveView::onMouseMove(const platform::MouseInput& input) {
  const Settings& s = settings();
  // The width stands for FFTSize / 2 samples, the same stretch that plot_ draws.
  if (CMainFrame* f = mainFrame()) f->setTimeText(timeText(s.FFTSize / 2, input.point.x, s.SampleRate, width()));
}

}  // namespace brisko
