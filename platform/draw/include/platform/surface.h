#pragma once
// platform::Surface: the persistent picture of one window. What was drawn into it stays until it
// is drawn over, as the programs expect of a window.
//
// Lifecycle: the window's view (platform/gui) owns one Surface. When the window's size changes it
// calls resize(); on an invalidation it runs the erase step (if asked) and the paint step, each
// through a DC made on the surface (DC dc(surface)), and its paintEvent then copies the dirty part
// of image() to the screen. Scrolling a window moves the surface's pixels (scroll(), or bitBlt of
// the surface onto itself) and invalidates the uncovered strip. User-interface thread only.

#include "platform/color.h"
#include "platform/geometry.h"

#include <QImage>

namespace platform {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Color fill = 0);

  // Makes the surface width x height (Format_RGB32, 96 dpi). The pixels both sizes share are
  // kept; new pixels get `fill`. Returns true when the size changed. A zero size empties it, and
  // so does a size whose picture cannot be made (no memory for it): the surface is then null and
  // a DC made on it draws nothing.
  bool resize(int width, int height, Color fill = 0);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  Rect rect() const { return Rect{0, 0, width(), height()}; }
  bool isNull() const { return image_.isNull(); }

  // Moves the pixels of `area` (the whole surface when empty) by (dx, dy); pixels moved out of
  // the area are lost, the uncovered strip keeps its old pixels until it is painted. Returns the
  // uncovered part of the area (the bounding rectangle when both dx and dy are non-zero).
  Rect scroll(int dx, int dy, const Rect& area = {});

  // Fills the whole surface with one colour.
  void fill(Color c);

  // The pixels, for the window to copy to the screen, for snapshots and the clipboard, and for
  // programs that work on raw 32-bit pixels (blue, green, red, unused byte).
  QImage& image() { return image_; }
  const QImage& image() const { return image_; }

  // The colour of one pixel (kInvalidColor outside).
  Color pixel(int x, int y) const;

 private:
  QImage image_;
};

}  // namespace platform
