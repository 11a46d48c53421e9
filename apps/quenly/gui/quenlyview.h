#pragma once
// CQuenlyView: the pitch view, the lower row of the splitter. It owns the pitch tracker, runs it
// once on every captured buffer the document announces (so repaints never add values), and draws
// the last 200 values of one track, or of two tracks one above the other, over the frequency grid
// of the application's range (drawPitchPicture). It also prints that picture.
//
// Lifecycle: made by the main frame, lives as long as it; the tracker's window, floor and tracks
// persist for the whole run. User-interface thread only.

#include <QImage>

#include "capturepane.h"
#include "pitchplot.h"
#include "pitchtracker.h"

namespace quenly {

class CQuenlyView : public CCapturePane {
 public:
  explicit CQuenlyView(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(600, 250); }

  PitchTracker& tracker() { return tracker_; }
  const PitchTracker& tracker() const { return tracker_; }

  // The picture as the view draws it now (null when the view is smaller than 50 pixels).
  QImage picture() const;

  // Print (Ctrl+P): the printer dialog, then the picture on one page.
  void OnFilePrint();

 protected:
  void onUpdate(platform::View* sender, std::intptr_t hint, void* hintObject) override;
  void onErase(platform::DC& dc) override;
  void onPaint(platform::DC& dc) override;

 private:
  PitchPicture pictureData() const;

  PitchTracker tracker_;
};

}  // namespace quenly
