#pragma once
// platform::RecordingDC: a DC for unit tests of program drawing code. It draws into its own
// image (so pixels can be checked too) and records every text item and line segment with its
// device position, in drawing order.
//
// Lifecycle: a test makes one, hands it as DC& to the drawing function, then reads texts() and
// lines(). It can pose as a printer (a page of the given size and resolution) so that print code
// runs its printer branches. A QGuiApplication must exist.

#include <string>
#include <vector>

#include <QImage>

#include "platform/dc.h"

namespace platform {

struct RecordedText {
  Point at;            // the reference point given to textOut (or the current position)
  std::string text;
  unsigned align = 0;  // the text alignment in force
  Color color = 0;
  Font font;
};

struct RecordedLine {
  Point from;
  Point to;
  Pen pen;
  Rop2 rop = Rop2::Copy;
};

struct RecordedShape {
  Rect rect;
  bool ellipse = false;
  Pen pen;
  Brush brush;
};

namespace detail {
// Holds the image so that it exists before the DC part is built on it.
struct RecordingImage {
  QImage recordedImage;
};
}  // namespace detail

class RecordingDC : private detail::RecordingImage, public DC {
 public:
  // A raster device of width x height pixels at `dpi` (96: a window), or a printed page when
  // `printer` is set (at 300 dpi, say).
  RecordingDC(int width, int height, int dpi = 96, bool printer = false);
  ~RecordingDC() override;

  const std::vector<RecordedText>& texts() const { return recorder_.texts; }
  const std::vector<RecordedLine>& lines() const { return recorder_.lines; }
  const std::vector<RecordedShape>& shapes() const { return recorder_.shapes; }
  int pixelCount() const { return recorder_.pixels; }
  int imageCount() const { return recorder_.images; }
  // The first recorded text equal to `text`, or null.
  const RecordedText* findText(std::string_view text) const;
  void clear();

  // The pixels drawn so far (the DC keeps painting into it).
  const QImage& picture() const { return recordedImage; }

 private:
  struct Recorder : DrawObserver {
    std::vector<RecordedText> texts;
    std::vector<RecordedLine> lines;
    std::vector<RecordedShape> shapes;
    int pixels = 0;
    int images = 0;
    void text(Point p, std::string_view text, const DC& dc) override;
    void line(Point a, Point b, const DC& dc) override;
    void shape(const Rect& r, bool ellipse, const DC& dc) override;
    void pixel(Point, Color, const DC&) override { ++pixels; }
    void image(const Rect&, const DC&) override { ++images; }
  };
  Recorder recorder_;
};

}  // namespace platform
