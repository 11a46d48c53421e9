/*
 * Feeds captured buffers to the pitch tracker and turns its tracks into a picture for screen and
 * printer. Values are added only in onUpdate; painting and printing both go through picture(),
 * which collects the current range, track state and tracks each time.
 */
#include "quenlyview.h"

#include <algorithm>

#include "app.h"
#include "document.h"
#include "ids.h"
#include "platform/printjob.h"

namespace quenly {

CQuenlyView::CQuenlyView(QWidget* parent) : CCapturePane(parent) {
  addCommand(platform::cmd::FilePrint, [this] { OnFilePrint(); });
  addCommand(platform::cmd::FilePrintDirect, [this] { OnFilePrint(); });
}

void CQuenlyView::onUpdate(platform::View* sender, std::intptr_t hint, void* hintObject) {
  if (hint == kHintNewBuffer && doc()) {
    // Setting the range before each analysis lets a change in Preferences take effect from the
    // next buffer.
    tracker_.setRange(CQuenlyApp::get()->range);
    tracker_.AnalyseBuffer(doc()->channel1(), doc()->live);
  }
  platform::View::onUpdate(sender, hint, hintObject);
}

// The paint covers every pixel, so the erase step leaves the surface alone.
void CQuenlyView::onErase(platform::DC&) {}

PitchPicture CQuenlyView::pictureData() const {
  PitchPicture p;
  p.range = CQuenlyApp::get()->range;
  if (const CQuenlyDoc* d = doc()) {
    p.twoTracks = d->twotracks != 0;
    p.live = d->live;
  }
  // These point into tracker_ and are not copies, so the picture data must not outlive the view.
  p.tracks[0] = &tracker_.track(0);
  p.tracks[1] = &tracker_.track(1);
  return p;
}

QImage CQuenlyView::picture() const { return renderPitchPicture(width(), height(), pictureData()); }

void CQuenlyView::onPaint(platform::DC& dc) {
  const QImage bitmap = picture();
  if (bitmap.isNull()) return;  // too small: what is on screen stays
  dc.drawImage(0, 0, bitmap);
}

void CQuenlyView::OnFilePrint() {
  const QImage bitmap = picture();
  // The bitmap is captured by value, so buffers arriving later don't change the printout.
  platform::runPrintJob(window(), "Quenly", [bitmap](platform::DC& dc, const platform::PageInfo& page) {
    if (bitmap.isNull()) return;
    // The screen picture across the page's width, in its own proportions, at the top.
    const platform::Rect area = page.pageRect;
    // A 600 x 250 picture on a 4800 x 1500 area first gets height 2000, which is too tall, so
    // height becomes 1500 and width 3600.
    int w = area.width();
    int h = static_cast<int>(static_cast<long long>(bitmap.height()) * w / bitmap.width());
    if (h > area.height()) {
      h = area.height();
      w = static_cast<int>(static_cast<long long>(bitmap.width()) * h / bitmap.height());
    }
    dc.drawImage(platform::Rect{area.left, area.top, area.left + w, area.top + h}, bitmap);
  });
}

}  // namespace quenly
