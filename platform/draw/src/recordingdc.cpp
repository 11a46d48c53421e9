/*
 * Draws into an in-memory picture while keeping lists of the texts, lines and shapes drawn. The
 * constructor installs the recorder as the DC's observer, its callbacks append each item with the
 * attributes current at that moment, and findText and clear work on the lists.
 */
#include "platform/recordingdc.h"

#include "platform/bitmap.h"

namespace platform {

namespace {
QImage recordingImage(int width, int height, int dpi) {
  QImage img = makeBitmap(width, height, 0xffffff);
  // An inch is 0.0254 m and adding 0.5 rounds: 96 dpi gives 3780 dots per metre.
  const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  return img;
}
}  // namespace

// The image base is initialised before DC, which needs it as its device.
RecordingDC::RecordingDC(int width, int height, int dpi, bool printer)
    : detail::RecordingImage{recordingImage(width, height, dpi)},
      DC(static_cast<QPaintDevice&>(recordedImage), printer) {
  setObserver(&recorder_);
}

RecordingDC::~RecordingDC() { setObserver(nullptr); }

const RecordedText* RecordingDC::findText(std::string_view text) const {
  for (const auto& t : recorder_.texts) {
    if (t.text == text) return &t;
  }
  return nullptr;
}

void RecordingDC::clear() {
  recorder_.texts.clear();
  recorder_.lines.clear();
  recorder_.shapes.clear();
  recorder_.pixels = 0;
  recorder_.images = 0;
}

void RecordingDC::Recorder::text(Point p, std::string_view t, const DC& dc) {
  texts.push_back(RecordedText{p, std::string(t), dc.textAlign(), dc.textColor(), dc.font()});
}

void RecordingDC::Recorder::line(Point a, Point b, const DC& dc) {
  lines.push_back(RecordedLine{a, b, dc.pen(), dc.rop2()});
}

void RecordingDC::Recorder::shape(const Rect& r, bool ellipse, const DC& dc) {
  shapes.push_back(RecordedShape{r, ellipse, dc.pen(), dc.brush()});
}

}  // namespace platform
