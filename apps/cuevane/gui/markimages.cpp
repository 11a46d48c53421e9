/*
 * Draws the list's pictures from lines and filled rectangles inside a 16 pixel square whose top
 * left corner is (x, y). An unknown picture number draws nothing, and each changed pen is put back
 * for the caller.
 */
#include "markimages.h"

#include <array>

namespace cuevane {

namespace {

using platform::Point;
using platform::rgb;

void drawWave(platform::DC& dc, platform::Color colour, int x, int y) {
  static constexpr std::array<int, 8> heights = {8, 3, 12, 5, 10, 2, 13, 8};
  std::array<Point, heights.size()> points{};
  // Eight points two pixels apart run from x + 1 to x + 15, inside the square.
  for (std::size_t i = 0; i < heights.size(); ++i) points[i] = {x + 1 + static_cast<int>(i) * 2, y + heights[i]};
  const platform::Pen old = dc.selectPen({platform::PenStyle::Solid, 2, colour});
  dc.polyline(points);
  dc.selectPen(old);
}

void drawArrow(platform::DC& dc, int x, int y) {
  const platform::Color blue = rgb(0, 0, 220);
  dc.fillRect({x + 2, y + 6, x + 9, y + 10}, blue);
  // The head narrows by a pixel at top and bottom per column, from 12 high at x + 9 to 2 high at x
  // + 14, centred on the shaft.
  for (int i = 0; i < 6; ++i) dc.fillRect({x + 9 + i, y + 2 + i, x + 10 + i, y + 14 - i}, blue);
}

}  // namespace

void drawSmallImage(platform::DC& dc, int image, int x, int y) {
  switch (image) {
    case 1: drawWave(dc, rgb(220, 0, 0), x, y); break;
    case 2: drawWave(dc, rgb(0, 170, 0), x, y); break;
    case 3: drawArrow(dc, x, y); break;
    default: break;
  }
}

void drawStateImage(platform::DC& dc, int state, int x, int y) {
  if (state != 1 && state != 2) return;
  dc.fillRect({x + 2, y + 2, x + 14, y + 14}, rgb(255, 255, 255));
  dc.frameRect({x + 2, y + 2, x + 14, y + 14}, rgb(64, 64, 64));
  if (state == 2) {
    const platform::Pen old = dc.selectPen({platform::PenStyle::Solid, 2, rgb(0, 0, 0)});
    const Point tick[] = {{x + 4, y + 8}, {x + 7, y + 11}, {x + 12, y + 4}};
    dc.polyline(tick);
    dc.selectPen(old);
  }
}

}  // namespace cuevane
