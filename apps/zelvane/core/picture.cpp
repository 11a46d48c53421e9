/*
 * Computes the waterfall's pixels in place, on memory the caller owns. WarpHistory scrolls the
 * picture and leaves its bottom rows stale; DrawBars, run after it, blacks most of those and
 * paints bars, whose heights come from BarHeight and whose colours come from the shared jet table.
 * Both return without drawing when the picture has no pixels.
 */
#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zelvane {

namespace {

int limit(int v) { return std::clamp(v, 0, 255); }

void putPixel(std::uint8_t* p, Rgb c) {
  p[0] = c.blue;
  p[1] = c.green;
  p[2] = c.red;
  p[3] = 0xff;
}

}  // namespace

// Each channel is a ramp that may leave the byte range, so it is limited before the cast, which
// would otherwise wrap. Entry 23 gives blue 511, limited to 255, green 255 and red 0: cyan.
Rgb JetColour(int k) {
  const int blue = k <= 23 ? 143 + 16 * k : 255 - 16 * (k - 23);
  const int green = k <= 7 ? 0 : k <= 39 ? 16 * (k - 7) - 1 : 255 - 16 * (k - 39);
  const int red = k <= 23 ? 0 : k <= 55 ? 16 * (k - 23) - 1 : 255 - 16 * (k - 55);
  return Rgb{static_cast<std::uint8_t>(limit(red)), static_cast<std::uint8_t>(limit(green)),
             static_cast<std::uint8_t>(limit(blue))};
}

const std::array<Rgb, 64>& JetColours() {
  static const std::array<Rgb, 64> table = [] {
    std::array<Rgb, 64> t{};
    for (int k = 0; k < 64; ++k) t[k] = JetColour(k);
    return t;
  }();
  return table;
}

void WarpHistory(const PixelRows& picture) {
  const int w = picture.width, height = picture.height;
  if (w < 1 || height < 5 || !picture.bits) return;
  const int h = w / 2;

  // Column sources and weights, the same for every row.
  struct Tap { int left, centre, right, fL, fR; };
  std::vector<Tap> taps(w);
  for (int j = 0; j < w; ++j) {
    const double x = j + 0.5 + (h > 0 ? 2.0 * (j - h) / h : 0.0);
    const int s = std::clamp(static_cast<int>(x), 0, w - 1);
    Tap& t = taps[j];
    t.centre = s;
    if (s + 1 > w - 1) {
      t.right = w - 1;
      t.fR = 0;
    } else {
      t.right = s + 1;
      // The fraction of x splits 512 between the two neighbours, and the centre always has 512, so
      // away from the edges the weights add up to 1024. At j = h, x is j + 0.5 and the weights are
      // 256, 512, 256.
      t.fR = static_cast<int>((x - s) * 512);
    }
    if (s - 1 < 0) {
      t.left = 0;
      t.fL = 0;
    } else {
      t.left = s - 1;
      t.fL = 512 - t.fR;
    }
  }

  // Top down in place: row y is made from row y + 4, which is still untouched then.
  for (int y = 0; y + 4 < height; ++y) {
    const std::uint8_t* src = picture.row(y + 4);
    std::uint8_t* dst = picture.row(y);
    for (int j = 0; j < w; ++j) {
      std::uint8_t* d = dst + 4 * j;
      if (j < 2 || j > w - 3) {
        std::memset(d, 0, 4);
        continue;
      }
      const Tap& t = taps[j];
      const std::uint8_t* l = src + 4 * t.left;
      const std::uint8_t* c = src + 4 * t.centre;
      const std::uint8_t* r = src + 4 * t.right;
      for (int b = 0; b < 3; ++b) d[b] = static_cast<std::uint8_t>((l[b] * t.fL + c[b] * 512 + r[b] * t.fR) / 1024);
      // The fourth byte is not blended; it moves straight up from the same column.
      d[3] = src[4 * j + 3];
    }
  }
}

int BarHeight(float level, float trackedLevel) {
  const float v = (level - trackedLevel + 50.0f) * 0.64f;
  // Limited before the conversion, so -infinity (a bin of zero power) is simply the lowest level.
  if (!(v > 0.0f)) return 0;
  // The cap keeps the top colour entry, 2 x 31 = 62, inside the 64-entry table.
  if (v >= 31.0f) return 31;
  return static_cast<int>(v);
}

void DrawBars(const PixelRows& picture, const float* level, float trackedLevel) {
  const int cx = picture.width, cy = picture.height;
  if (cx < 1 || cy < 1 || !picture.bits) return;
  for (int y = std::max(cy - 5, 0); y <= cy - 2; ++y) std::memset(picture.row(y), 0, 4 * std::size_t(cx));
  const auto& jet = JetColours();
  for (int x = 0; x < cx; ++x) {
    // The level array must hold 1024 values: x stays below cx, so the index ends at 1023 at most.
    // The wide type keeps the product from overflowing.
    const int v = BarHeight(level[static_cast<long long>(x) * 1024 / cx], trackedLevel);
    for (int i = 0; i < v; ++i) {
      // With v = 3 the rows are cy - 4, cy - 3 and cy - 2, in entries 6, 4 and 2. Bars taller than
      // the picture lose their top rows.
      const int y = cy - 1 - v + i;
      if (y < 0) continue;
      putPixel(picture.row(y) + 4 * x, jet[2 * (v - i)]);
    }
  }
}

}  // namespace zelvane
