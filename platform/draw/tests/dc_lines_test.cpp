// Lines: the end-pixel rule, joined segments under XOR, dash patterns, widths, clipping and the
// raster operations of pens and brushes.
#include <gtest/gtest.h>

#include <vector>

#include "drawtestutil.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

using namespace platform;
using drawtest::at;
using drawtest::countColor;

namespace {

constexpr Color kWhite = 0xffffff;
// Red is the lowest byte of a Color.
constexpr Color kRed = 0x0000ff;

struct LineCase {
  Point from;
  Point to;
};

class LineEndPixel : public testing::TestWithParam<LineCase> {};

TEST_P(LineEndPixel, LightsTheStartAndLeavesOutTheEnd) {
  const auto [from, to] = GetParam();
  QImage img = makeBitmap(64, 64, kWhite);
  {
    DC dc(img);
    dc.selectPen(solidPen(1, kRed));
    dc.moveTo(from);
    dc.lineTo(to);
    // moveTo returns the position it replaces, which is how the test reads where lineTo ended.
    EXPECT_EQ(dc.moveTo(0, 0), to) << "the end becomes the current position";
  }
  EXPECT_EQ(at(img, from.x, from.y), kRed);
  EXPECT_EQ(at(img, to.x, to.y), kWhite);
  // A one-pixel line takes one pixel per step along its longer axis, and the end is left out. From
  // (10, 60) to (17, 2) the distances are 7 and 58, so 58 pixels are red.
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  EXPECT_EQ(countColor(img, kRed), steps);
}

// Both axes take a turn as the longer one, and lines run in rising and falling directions, so the
// start and end rule is not tied to one way of stepping.
INSTANTIATE_TEST_SUITE_P(DrawDirections, LineEndPixel,
                         testing::Values(LineCase{{5, 10}, {40, 10}},   // right
                                         LineCase{{40, 10}, {5, 10}},   // left
                                         LineCase{{20, 50}, {20, 3}},   // up
                                         LineCase{{3, 3}, {33, 33}},    // diagonal
                                         LineCase{{10, 60}, {17, 2}},   // steep
                                         LineCase{{60, 20}, {1, 29}}),  // shallow, leftwards
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DrawLines, ZeroLengthLineDrawsNothing) {
  QImage img = makeBitmap(8, 8, kWhite);
  DC dc(img);
  dc.moveTo(3, 3);
  dc.lineTo(3, 3);
  EXPECT_EQ(countColor(img, kWhite), 64);
}

TEST(DrawLines, XorPolylineTwiceRestoresAndOnceTogglesEveryPixelOnce) {
  QImage img = makeBitmap(40, 40, 0x102030);
  const QImage before = img.copy();
  // The path stops at (5, 6), one pixel short of its start. The last segment therefore colours (5,
  // 30) up to (5, 7), and (5, 5) is touched by the first segment alone.
  const std::vector<Point> square{{5, 5}, {30, 5}, {30, 30}, {5, 30}, {5, 6}};
  DC dc(img);
  dc.selectPen(solidPen(1, kWhite));
  // XOR with white flips all 24 colour bits: 0x102030 becomes 0xefdfcf, and a second pass brings
  // it back. A corner drawn by both of its segments would flip twice and look untouched.
  dc.setRop2(Rop2::Xor);
  dc.polyline(square);
  // Corners are shared by two segments and still toggled exactly once.
  EXPECT_EQ(at(img, 30, 5), 0xffffff ^ 0x102030u);
  EXPECT_EQ(at(img, 5, 30), 0xffffff ^ 0x102030u);
  EXPECT_EQ(at(img, 5, 6), 0x102030u) << "the last point is not drawn";
  dc.polyline(square);
  EXPECT_EQ(img, before);
}

struct DashCase {
  PenStyle style;
  // The line is 48 pixels long, so two whole repeats are counted: a dash has 18 pixels on and 6
  // off per repeat, which makes 36.
  int onPixelsIn48;  // the patterns repeat every 24 pixels
};

class CosmeticDashes : public testing::TestWithParam<DashCase> {};

TEST_P(CosmeticDashes, FollowThePatternInPixelsAndFillGapsOnlyWhenOpaque) {
  const auto [style, onPixels] = GetParam();
  for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
    QImage img = makeBitmap(60, 3, kWhite);
    DC dc(img);
    dc.selectPen(Pen{style, 1, kRed, false});
    dc.setBkMode(mode);
    dc.setBkColor(0x00ff00);
    dc.moveTo(0, 1);
    dc.lineTo(48, 1);
    EXPECT_EQ(countColor(img, kRed), onPixels);
    // In opaque mode the gaps take the background colour, so red and green together cover the 48
    // pixels; for a dash that is 36 and 12. Transparent gaps leave the white paper.
    EXPECT_EQ(countColor(img, 0x00ff00), mode == BkMode::Opaque ? 48 - onPixels : 0);
  }
}

std::string dashCaseName(const testing::TestParamInfo<DashCase>& info) {
  // The enum value is the index, so the names must stand in the order of PenStyle's values. Test
  // names have to be unique within the suite.
  static const char* const names[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
  return names[static_cast<int>(info.param.style)];
}

INSTANTIATE_TEST_SUITE_P(DrawStyles, CosmeticDashes,
                         testing::Values(DashCase{PenStyle::Solid, 48}, DashCase{PenStyle::Dash, 36},
                                         DashCase{PenStyle::Dot, 24}, DashCase{PenStyle::DashDot, 24},
                                         DashCase{PenStyle::DashDotDot, 30}), dashCaseName);

TEST(DrawLines, WidePensDrawThickAndNullPenDrawsNothing) {
  QImage img = makeBitmap(40, 40, kWhite);
  DC dc(img);
  dc.selectPen(solidPen(3, kRed));
  dc.moveTo(5, 20);
  dc.lineTo(35, 20);
  // A width of 3 centred on row 20 covers rows 19 to 21.
  EXPECT_EQ(at(img, 20, 19), kRed);
  EXPECT_EQ(at(img, 20, 20), kRed);
  EXPECT_EQ(at(img, 20, 21), kRed);
  EXPECT_EQ(at(img, 20, 23), kWhite);
  dc.selectPen(kNullPen);
  dc.moveTo(5, 5);
  dc.lineTo(35, 5);
  EXPECT_EQ(at(img, 20, 5), kWhite);
}

// The longest run of red pixels along row y.
int longestRun(const QImage& img, int y) {
  int best = 0, run = 0;
  for (int x = 0; x < img.width(); ++x) {
    // Any other colour sets the run back to zero, so only unbroken stretches count.
    run = at(img, x, y) == kRed ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

TEST(DrawLines, GeometricDashesScaleWithWidthCosmeticOnesDoNot) {
  QImage cosmetic = makeBitmap(200, 20, kWhite);
  QImage geometric = makeBitmap(200, 20, kWhite);
  // The pairs hold pointers so that each DC paints the images declared above, which are measured
  // after the loop.
  for (auto [img, geo] : {std::pair{&cosmetic, false}, std::pair{&geometric, true}}) {
    DC dc(*img);
    dc.setBkMode(BkMode::Transparent);
    dc.selectPen(Pen{PenStyle::Dash, 4, kRed, geo});
    dc.moveTo(0, 10);
    dc.lineTo(200, 10);
  }
  // The cosmetic dash stays at 18 pixels although the pen is 4 wide; the geometric one is three
  // pen widths, 3 * 4 = 12.
  EXPECT_NEAR(longestRun(cosmetic, 10), 18, 1);
  EXPECT_NEAR(longestRun(geometric, 10), 12, 1);
}

TEST(DrawLines, ClipKeepsPixelsOutsideAndFarCoordinatesAreCheap) {
  QImage img = makeBitmap(50, 50, kWhite);
  DC dc(img);
  dc.selectPen(solidPen(1, kRed));
  dc.setClipRect(Rect{10, 0, 20, 50});
  // The ends are 4,000,000,000 apart, more than a 32-bit int can hold, so the line code must not
  // compute that distance in int. Only columns 10 to 19 lie in the clip, which gives the 10 red
  // pixels.
  dc.moveTo(-2000000000, 25);
  dc.lineTo(2000000000, 25);
  EXPECT_EQ(countColor(img, kRed), 10);
  EXPECT_EQ(at(img, 10, 25), kRed);
  EXPECT_EQ(at(img, 9, 25), kWhite);
  EXPECT_EQ(at(img, 20, 25), kWhite);
}

// Every raster operation gives the same pixel through the 1-pixel line writer, a wide pen drawn
// by the painter and a brush fill.
struct RopCase {
  Rop2 op;
  Color expected;  // pen 0x0f0f00 on screen 0xff33cc
};

class RasterOps : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOps, AgreeForThinPensWidePensAndBrushes) {
  const auto [op, expected] = GetParam();
  constexpr Color screen = 0xff33cc;
  constexpr Color pen = 0x0f0f00;
  QImage img = makeBitmap(30, 30, screen);
  DC dc(img);
  dc.setRop2(op);
  // Each of the three figures is drawn in its own rows, so no pixel is combined twice: the thin
  // line in row 1, the wide one around row 10 and the rectangle from row 20 down.
  dc.selectPen(solidPen(1, pen));
  dc.moveTo(1, 1);
  dc.lineTo(10, 1);
  dc.selectPen(solidPen(5, pen));
  dc.moveTo(5, 10);
  dc.lineTo(25, 10);
  // Without a pen the rectangle has no outline, so the sampled pixel comes from the brush alone.
  dc.selectPen(kNullPen);
  dc.selectBrush(solidBrush(pen));
  dc.rectangle(Rect{2, 20, 12, 28});
  EXPECT_EQ(at(img, 5, 1), expected) << "thin pen";
  EXPECT_EQ(at(img, 15, 10), expected) << "wide pen";
  EXPECT_EQ(at(img, 5, 24), expected) << "brush";
  EXPECT_EQ(at(img, 28, 28), screen);
  // RGB32 pixels keep their unused byte at 0xff (the window copies rely on it).
  for (Point p : {Point{5, 1}, Point{15, 10}, Point{5, 24}}) {
    // at() drops the top byte, so the raw pixel is read here.
    EXPECT_EQ(reinterpret_cast<const QRgb*>(img.constScanLine(p.y))[p.x] >> 24, 0xffu);
  }
}

std::string ropCaseName(const testing::TestParamInfo<RopCase>& info) {
  // Indexed by the numeric value of Rop2, so a new operation needs its name at the matching place.
  static const char* const names[] = {"Copy", "Xor", "Or", "And", "Not", "NotCopy", "NotXor", "Black", "White", "Nop"};
  return names[static_cast<int>(info.param.op)];
}

// The mask cuts an inverted value back to 24 bits: Not turns 0xff33cc into 0x00cc33. Xor gives
// 0xf03ccc and NotXor its complement, 0x0fc333.
INSTANTIATE_TEST_SUITE_P(
    DrawModes, RasterOps,
    testing::Values(RopCase{Rop2::Copy, 0x0f0f00}, RopCase{Rop2::Xor, 0x0f0f00 ^ 0xff33cc},
                    RopCase{Rop2::Or, 0x0f0f00 | 0xff33cc}, RopCase{Rop2::And, 0x0f0f00 & 0xff33cc},
                    RopCase{Rop2::Not, ~0xff33ccu & 0xffffff}, RopCase{Rop2::NotCopy, ~0x0f0f00u & 0xffffff},
                    RopCase{Rop2::NotXor, ~(0x0f0f00u ^ 0xff33cc) & 0xffffff},
                    RopCase{Rop2::Black, 0}, RopCase{Rop2::White, 0xffffff},
                    RopCase{Rop2::Nop, 0xff33cc}), ropCaseName);

}  // namespace
