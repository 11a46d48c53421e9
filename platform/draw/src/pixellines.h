#pragma once
// Internal: 1-pixel lines written straight into an image, with the rules the programs rely on:
// the end pixel of each segment is left out (so joined segments light every pixel once, which XOR
// drawing needs), dash patterns run on in device pixels across the segments of one polyline, and
// the raster operation applies to every pixel.

#include <span>

#include <QImage>
#include <QRect>

#include "platform/drawobjects.h"
#include "platform/geometry.h"

namespace platform::detail {

// The on/off run lengths in pixels of a cosmetic pen style (empty for solid).
std::span<const int> cosmeticDashes(PenStyle style);

class PixelLineWriter {
 public:
  // clip: the pixels that may change (already inside the image). gap: the colour of dash gaps,
  // or nothing when gaps stay transparent.
  PixelLineWriter(QImage& image, QRect clip, QRgb color, Rop2 op, std::span<const int> dashes,
                  bool fillGaps, QRgb gap);

  // The pixels from a towards b, b itself excluded.
  void segment(Point a, Point b);
  // One pixel in the pen colour (ignoring the dash pattern), as the programs' end-pixel step does.
  void plot(int x, int y, QRgb color);

 private:
  void step(int x, int y);

  QImage& image_;
  QRect clip_;
  QRgb color_;
  Rop2 op_;
  std::span<const int> dashes_;
  bool fillGaps_;
  QRgb gap_;
  int dashIndex_ = 0;
  int dashLeft_ = 0;
};

}  // namespace platform::detail
