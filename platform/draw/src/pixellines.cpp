/*
 * Draws one-pixel lines straight into the scan lines of a 32-bit image. segment trims very long
 * lines, walks the rest with Bresenham and hands each pixel to step, which picks the pen colour,
 * the gap colour or nothing from the dash state; plot then clips and applies the raster operation.
 * The dash state lives in the writer, so the segments of a polyline must go through one writer, in
 * order, for the pattern to run on across the joints.
 */
#include "pixellines.h"

#include <array>
#include <cstdlib>

#include "rasterops.h"

namespace platform::detail {

namespace {
// Runs alternate on and off, starting with on. step takes even indexes as on, so a pattern needs
// an even number of runs to keep its phase when it wraps.
constexpr std::array kDash{18, 6};
constexpr std::array kDot{3, 3};
constexpr std::array kDashDot{9, 6, 3, 6};
constexpr std::array kDashDotDot{9, 3, 3, 3, 3, 3};
}  // namespace

std::span<const int> cosmeticDashes(PenStyle style) {
  switch (style) {
    case PenStyle::Dash: return kDash;
    case PenStyle::Dot: return kDot;
    case PenStyle::DashDot: return kDashDot;
    case PenStyle::DashDotDot: return kDashDotDot;
    default: return {};
  }
}

PixelLineWriter::PixelLineWriter(QImage& image, QRect clip, QRgb color, Rop2 op,
                                 std::span<const int> dashes, bool fillGaps, QRgb gap)
    : image_(image), clip_(clip), color_(color), op_(op), dashes_(dashes), fillGaps_(fillGaps),
      gap_(gap) {
  if (!dashes_.empty()) dashLeft_ = dashes_[0];
}

void PixelLineWriter::plot(int x, int y, QRgb color) {
  // The only bounds check before the raw row access, which is why the clip must lie inside the
  // image.
  if (!clip_.contains(x, y)) return;
  auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
  row[x] = applyRop2(op_, color, row[x]);
}

void PixelLineWriter::step(int x, int y) {
  if (dashes_.empty()) {
    plot(x, y, color_);
    return;
  }
  const bool on = (dashIndex_ % 2) == 0;
  if (on) {
    plot(x, y, color_);
  } else if (fillGaps_) {
    plot(x, y, gap_);
  }
  // Counts pixels that plot clips away and transparent gaps too, so the pattern does not depend on
  // what is visible. With kDash, 18 pixels are on, 6 off, then the index wraps to 0.
  if (--dashLeft_ <= 0) {
    dashIndex_ = (dashIndex_ + 1) % static_cast<int>(dashes_.size());
    dashLeft_ = dashes_[static_cast<std::size_t>(dashIndex_)];
  }
}

namespace {
// Cuts a very long segment down to the part near the clip (Liang-Barsky), so that coordinates far
// outside the device cost nothing. Short segments are left alone, to keep their exact pixels.
bool shortenFarSegment(Point& a, Point& b, const QRect& clip) {
  constexpr long long kFar = 1 << 16;
  if (std::llabs(static_cast<long long>(b.x) - a.x) < kFar &&
      std::llabs(static_cast<long long>(b.y) - a.y) < kFar) {
    return true;
  }
  const double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double t0 = 0, t1 = 1;
  // Each row is a pair p, q: the point at t lies within that edge while t * p <= q. The edges sit
  // two pixels outside the clip.
  const double edges[4][2] = {{-dx, x0 - (clip.left() - 2)},
                              {dx, (clip.right() + 2) - x0},
                              {-dy, y0 - (clip.top() - 2)},
                              {dy, (clip.bottom() + 2) - y0}};
  for (const auto& e : edges) {
    const double pq = e[0], q = e[1];
    if (pq == 0) {
      if (q < 0) return false;
      continue;
    }
    const double t = q / pq;
    // A negative p means the line enters across this edge and raises t0; a positive one means it
    // leaves and lowers t1. Once the two cross, nothing is near the clip.
    if (pq < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const Point na{static_cast<int>(x0 + t0 * dx + 0.5), static_cast<int>(y0 + t0 * dy + 0.5)};
  const Point nb{static_cast<int>(x0 + t1 * dx + 0.5), static_cast<int>(y0 + t1 * dy + 0.5)};
  a = na;
  b = nb;
  return true;
}
}  // namespace

void PixelLineWriter::segment(Point a, Point b) {
  if (!shortenFarSegment(a, b, clip_)) return;
  // Bresenham from a, stopping before b.
  const int dx = std::abs(b.x - a.x);
  // Kept negative so that one error term serves both axes. From (0,0) to (3,1), dx = 3, dy = -1
  // and err starts at 2, which plots (0,0), (1,0) and (2,1).
  const int dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x;
  int y = a.y;
  // Equal end points plot nothing and leave the dash state as it was.
  while (x != b.x || y != b.y) {
    step(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace platform::detail
