/*
 * Copies a rectangle of one raster image onto another, stretching it by nearest sample and
 * combining pixels under a BlitOp. blitPixels checks the formats, cuts the destination to the clip
 * and the target, and moves unstretched 32-bit copies row by row. Other work goes through a column
 * map built once, a source row worked out per line, and combine for each pixel. Both paths write
 * opaque pixels and leave the destination alone where the source has none.
 */
#include "pixelblit.h"

#include <vector>

namespace platform::detail {

namespace {

// Both formats hold a pixel as one 32-bit QRgb, which the scan line casts in blitPixels rely on.
bool knownTarget(const QImage& img) {
  return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32;
}

bool knownSource(const QImage& img) {
  return img.format() == QImage::Format_Indexed8 || img.format() == QImage::Format_RGB32 ||
         img.format() == QImage::Format_ARGB32;
}

// Alpha is forced back on after the operation, since Xor of two opaque pixels, or inverting one,
// would leave it at zero.
QRgb combine(BlitOp op, QRgb s, QRgb d) {
  switch (op) {
    case BlitOp::Or: return (s | d) | 0xff000000u;
    case BlitOp::And: return (s & d) | 0xff000000u;
    case BlitOp::Xor: return (s ^ d) | 0xff000000u;
    case BlitOp::NotSource: return ~s | 0xff000000u;
    case BlitOp::InvertDest: return ~d | 0xff000000u;
    case BlitOp::Black: return 0xff000000u;
    case BlitOp::White: return 0xffffffffu;
    case BlitOp::Copy: break;
  }
  return s | 0xff000000u;
}

// Source index for each destination step (centre sampling).
std::vector<int> sampleMap(int dstStart, int dstLength, int srcStart, int srcLength, int from, int to) {
  std::vector<int> map;
  map.reserve(static_cast<std::size_t>(to - from));
  for (int i = from; i < to; ++i) {
    // Doubling keeps the half-pixel centre in whole numbers. Two source columns over four
    // destination steps give k = 1, 3, 5, 7 and offsets 0, 0, 1, 1; the 64-bit product keeps large
    // sizes from overflowing.
    const long long k = 2LL * (i - dstStart) + 1;
    map.push_back(srcStart + static_cast<int>(k * srcLength / (2LL * dstLength)));
  }
  return map;
}

}  // namespace

bool blitPixels(QImage& target, const QRect& clip, const QRect& dst, const QImage& image,
                const QRect& src, BlitOp op) {
  if (!knownTarget(target) || !knownSource(image)) return false;
  // An empty rectangle counts as done, so the caller does not fall back to the painter for it.
  if (dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0) return true;
  // Only the area shrinks; dst and src stay whole, so clipping never shifts which source pixel a
  // destination pixel takes.
  const QRect area = dst.intersected(clip).intersected(target.rect());
  if (area.isEmpty()) return true;
  if (op == BlitOp::Copy && image.format() != QImage::Format_Indexed8 && dst.size() == src.size()) {
    // Unstretched copy of 32-bit pixels: whole rows at a time.
    const QRect from = area.translated(src.topLeft() - dst.topLeft()).intersected(image.rect());
    for (int sy = from.top(); sy <= from.bottom(); ++sy) {
      const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(sy)) + from.left();
      auto* out = reinterpret_cast<QRgb*>(target.scanLine(sy - src.top() + dst.top())) +
                  (from.left() - src.left() + dst.left());
      for (int i = 0; i < from.width(); ++i) out[i] = in[i] | 0xff000000u;
    }
    return true;
  }
  const std::vector<int> xs = sampleMap(dst.left(), dst.width(), src.left(), src.width(), area.left(),
                                        area.right() + 1);
  const bool indexed = image.format() == QImage::Format_Indexed8;
  const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>();
  const int w = image.width();
  const int h = image.height();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const long long k = 2LL * (y - dst.top()) + 1;
    const int sy = src.top() + static_cast<int>(k * src.height() / (2LL * dst.height()));
    if (sy < 0 || sy >= h) continue;  // outside the source: the destination stays
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
    const uchar* line = image.constScanLine(sy);
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const int sx = xs[i];
      if (sx < 0 || sx >= w) continue;
      QRgb s;
      if (indexed) {
        const int index = line[sx];
        // An index beyond the colour table reads as opaque black instead of running past the
        // table.
        s = index < table.size() ? table[index] : 0xff000000u;
      } else {
        s = reinterpret_cast<const QRgb*>(line)[sx];
      }
      out[i] = combine(op, s, out[i]);
    }
  }
  return true;
}

}  // namespace platform::detail
