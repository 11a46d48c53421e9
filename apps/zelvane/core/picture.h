#pragma once
// The waterfall picture on raw 32-bit pixels (blue, green, red, fourth byte; rows from the top):
// the 64-entry jet colour scale, the perspective scroll of the history (WarpHistory) and the new
// row of coloured bars at the bottom.
//
// Lifecycle: the child view's paint calls WarpHistory on its history image, then DrawBars into
// the composition, once per paint. No window, no Qt; any thread, one picture at a time.

#include <array>
#include <cstdint>

namespace zelvane {

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// Entry k of the scale, dark blue (0) through blue, cyan, yellow and red to dark red (63).
Rgb JetColour(int k);
const std::array<Rgb, 64>& JetColours();

// A picture's pixels as the paint sees them. rowBytes >= 4 x width.
struct PixelRows {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int rowBytes = 0;
  std::uint8_t* row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * rowBytes; }
};

// Moves the picture up 4 rows and pulls each column towards the centre by 2 (j - w/2) / (w/2)
// pixels with integer weights out of 1024; the two outer columns on each side turn black and the
// bottom 4 rows keep their pixels. Pictures of any size are safe (rows and columns that do not
// exist are skipped).
void WarpHistory(const PixelRows& picture);

// Bar height 0..31 of one column for a bin level against the tracked peak level. A level of
// -infinity (a silent bin) or anything more than about 48.4 dB below gives 0.
int BarHeight(float level, float trackedLevel);

// Blacks the 4 rows above the bottom row over the whole width, then draws, for each column x,
// the bar of bin x x 1024 / width: v rows ending at row height - 2, the bottom one colour
// entry 2 and the top entry 2v.
void DrawBars(const PixelRows& picture, const float* level, float trackedLevel);

}  // namespace zelvane
