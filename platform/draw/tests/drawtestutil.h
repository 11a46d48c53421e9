#pragma once
// Helpers shared by the drawing tests: counting and locating pixels of one colour.

#include <QImage>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace drawtest {

inline platform::Color at(const QImage& img, int x, int y) {
  return platform::fromQRgb(img.pixel(x, y));
}

inline int countColor(const QImage& img, platform::Color c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += at(img, x, y) == c ? 1 : 0;
  return n;
}

// The bounding rectangle of all pixels that differ from `background` (empty when none).
inline platform::Rect inkBox(const QImage& img, platform::Color background) {
  platform::Rect r{img.width(), img.height(), 0, 0};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (at(img, x, y) != background) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r.isEmpty() ? platform::Rect{} : r;
}

}  // namespace drawtest
