// The persistent surface: resizing, scrolling, and what an erase step and a paint step leave.
#include <gtest/gtest.h>

#include <vector>

#include "drawtestutil.h"
#include "platform/dc.h"
#include "platform/surface.h"

using namespace platform;

namespace {

constexpr Color kGrid = rgb(128, 128, 0);
constexpr Color kTrace = rgb(64, 255, 64);

// An erase step as the analysis panes do it: black, then grid lines every 10 pixels.
void erase(DC& dc) {
  const Rect box = dc.clipBox();
  dc.fillRect(box, 0);
  dc.selectPen(solidPen(1, kGrid));
  for (int x = 10; x < box.right; x += 10) {
    dc.moveTo(x, 0);
    dc.lineTo(x, box.bottom);
  }
}

// A paint step: a trace across the pane.
void paint(DC& dc, int level) {
  dc.selectPen(solidPen(1, kTrace));
  const Rect box = dc.clipBox();
  dc.moveTo(0, level);
  dc.lineTo(box.right, level);
}

TEST(DrawSurface, KeepsWhatWasDrawnBetweenPaints) {
  Surface s(50, 30);
  {
    DC dc(s);
    erase(dc);
    paint(dc, 5);
  }
  {
    DC dc(s);  // a paint without erase: the old trace stays
    paint(dc, 20);
  }
  EXPECT_EQ(s.pixel(3, 5), kTrace);
  EXPECT_EQ(s.pixel(3, 20), kTrace);
  EXPECT_EQ(s.pixel(10, 12), kGrid);
  EXPECT_EQ(s.pixel(10, 20), kTrace) << "the trace is drawn over the grid";
  EXPECT_EQ(s.pixel(3, 12), 0u);
  {
    DC dc(s);  // erase, then paint: only the new trace
    erase(dc);
    paint(dc, 25);
  }
  EXPECT_EQ(s.pixel(3, 5), 0u);
  EXPECT_EQ(s.pixel(3, 25), kTrace);
}

TEST(DrawSurface, ResizeKeepsTheSharedPixelsAndFillsTheRest) {
  Surface s(4, 4, rgb(1, 2, 3));
  EXPECT_FALSE(s.resize(4, 4));
  EXPECT_TRUE(s.resize(6, 3, rgb(9, 9, 9)));
  EXPECT_EQ(s.width(), 6);
  EXPECT_EQ(s.image().logicalDpiX(), 96);
  EXPECT_EQ(s.pixel(3, 2), rgb(1, 2, 3));
  EXPECT_EQ(s.pixel(5, 0), rgb(9, 9, 9));
  EXPECT_EQ(s.pixel(0, 3), kInvalidColor);
  EXPECT_TRUE(s.resize(0, 5));
  EXPECT_TRUE(s.isNull());
}

struct ScrollCase {
  int dx, dy;
  Rect uncovered;
};

class SurfaceScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(SurfaceScroll, MovesThePixelsAndReportsTheUncoveredStrip) {
  const auto [dx, dy, uncovered] = GetParam();
  Surface s(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) s.image().setPixel(x, y, toQRgb(rgb(x, y, 7)));
  const QImage before = s.image().copy();
  EXPECT_EQ(s.scroll(dx, dy), uncovered);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool moved = !uncovered.contains(Point{x, y});
      const QRgb expected = moved ? before.pixel(x - dx, y - dy) : before.pixel(x, y);
      ASSERT_EQ(s.image().pixel(x, y), expected) << x << "," << y;
    }
  }
}

std::string scrollCaseName(const testing::TestParamInfo<ScrollCase>& info) {
  static const char* const names[] = {"Left", "Right", "Up", "Down"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(DrawDirections, SurfaceScroll,
                         testing::Values(ScrollCase{-3, 0, Rect{17, 0, 20, 10}},
                                         ScrollCase{5, 0, Rect{0, 0, 5, 10}},
                                         ScrollCase{0, -4, Rect{0, 6, 20, 10}},
                                         ScrollCase{0, 2, Rect{0, 0, 20, 2}}), scrollCaseName);

}  // namespace
