#include "briskoview.h"

#include "document.h"
#include "mainframe.h"

namespace brisko {

CBriskoView::CBriskoView(QWidget* parent) : CBriskoPane(parent) {}

void CBriskoView::onErase(platform::DC& dc) { plot_.erase(dc, width(), height(), settings()); }

void CBriskoView::onPaint(platform::DC& dc) {
  CBriskoDoc* d = doc();
  if (!d) return;
  const Settings& s = settings();
  if (d->smoothingReset) {
    analysis_.reset();
    plot_.forgetMarker();
    mouseX_ = 0;
    d->smoothingReset = false;
  }
  if (d->recorder().state() == CRecord::kRecording) {
    analysis_.run(s.analysesRight() ? d->right() : d->left(), s);
    if (CMainFrame* f = mainFrame()) f->setAnalysisReadout(analysis_.peakReadout(s));
    mouseX_ = -1;
  }
  plot_.draw(dc, width(), height(), analysis_, s, mouseX_);
}

void CBriskoView::onMouseMove(const platform::MouseInput& input) {
  mouseX_ = input.point.x;
  CBriskoDoc* d = doc();
  if (!d || d->recorder().state() == CRecord::kRecording) return;
  if (CMainFrame* f = mainFrame()) f->setAnalysisReadout(analysis_.mouseReadout(mouseX_, width(), settings()));
  invalidate(false);
}

void CBriskoView::focusOutEvent(QFocusEvent* event) {
  CBriskoPane::focusOutEvent(event);
  mouseX_ = -1;
}

}  // namespace brisko
