/*
 * Paints the waveform in two steps, grid in onErase and traces in onPaint; without a document it
 * still draws the one-trace grid but no trace.
 */
#include "rtwaveview.h"

#include "document.h"

namespace quenly {

CRtwaveView::CRtwaveView(QWidget* parent) : CCapturePane(parent) {}

void CRtwaveView::onErase(platform::DC& dc) { plot_.erase(dc, width(), height(), doc() ? doc()->nchan : 1); }

void CRtwaveView::onPaint(platform::DC& dc) {
  CQuenlyDoc* d = doc();
  if (!d) return;
  trigger_ = plot_.draw(dc, width(), height(), d->channel1(), d->channel2(), d->nchan);
}

void CRtwaveView::onChar(const platform::KeyInput& input) {
  if (doc()) doc()->OnChar(this, input.text);
}

}  // namespace quenly
