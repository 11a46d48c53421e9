/*
 * Keeps a picture in memory that survives resizing, can be scrolled in place and is read back
 * pixel by pixel. An empty surface holds a null image, which fill skips, and pixel answers
 * kInvalidColor for a point outside the rectangle.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

#include <QPainter>

#include "platform/bitmap.h"

namespace platform {

Surface::Surface(int width, int height, Color fill) { resize(width, height, fill); }

// Returns whether the picture changed. Negative sizes count as zero, and the old contents stay at
// the top left, with `fill` showing in any added area.
bool Surface::resize(int width, int height, Color fill) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (!image_.isNull() && image_.width() == width && image_.height() == height) return false;
  if (width == 0 || height == 0) {
    const bool changed = !image_.isNull();
    image_ = QImage();
    return changed;
  }
  QImage next = makeBitmap(width, height, fill);
  if (next.isNull()) {
    // No memory for a picture of that size: the surface is left empty, as a zero size leaves it,
    // and draws nothing until a later resize succeeds.
    const bool changed = !image_.isNull();
    image_ = QImage();
    return changed;
  }
  // Only the part common to both sizes is copied, at 4 bytes a pixel.
  if (!image_.isNull()) {
    const int w = std::min(width, image_.width());
    const int h = std::min(height, image_.height());
    for (int y = 0; y < h; ++y) {
      std::memcpy(next.scanLine(y), image_.constScanLine(y), static_cast<std::size_t>(w) * 4);
    }
  }
  image_ = std::move(next);
  return true;
}

// Moves the pixels inside the area and returns the part to repaint. With columns 0 to 10 and dx =
// 3, the pixels land in 3 to 10 and columns 0 to 3 are returned.
Rect Surface::scroll(int dx, int dy, const Rect& areaIn) {
  const Rect area = areaIn.isEmpty() ? rect() : areaIn.intersected(rect());
  if (area.isEmpty() || (dx == 0 && dy == 0)) return Rect{};
  // Source rows and columns that stay inside the area after the move.
  const Rect moved{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
  const Rect dest = moved.intersected(area);
  if (!dest.isEmpty()) {
    // Source and destination may overlap, so the source is copied out first.
    const QImage copy = image_.copy(dest.left - dx, dest.top - dy, dest.width(), dest.height());
    for (int y = 0; y < dest.height(); ++y) {
      std::memcpy(image_.scanLine(dest.top + y) + static_cast<std::size_t>(dest.left) * 4,
                  copy.constScanLine(y), static_cast<std::size_t>(dest.width()) * 4);
    }
  }
  // The uncovered strip.
  if (dest.isEmpty()) return area;
  if (dy == 0) return dx > 0 ? Rect{area.left, area.top, dest.left, area.bottom}
                             : Rect{dest.right, area.top, area.right, area.bottom};
  if (dx == 0) return dy > 0 ? Rect{area.left, area.top, area.right, dest.top}
                             : Rect{area.left, dest.bottom, area.right, area.bottom};
  // A diagonal move uncovers an L shape, which one strip cannot describe.
  return area;
}

void Surface::fill(Color c) {
  if (!image_.isNull()) image_.fill(toQRgb(c));
}

Color Surface::pixel(int x, int y) const {
  if (!rect().contains(Point{x, y})) return kInvalidColor;
  return fromQRgb(image_.pixel(x, y));
}

}  // namespace platform
