// The persistent surface: resizing, scrolling, and what an erase step and a paint step leave.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// A size whose picture cannot be made: wider than a 32-bit image row can be, and (in a child
// process) larger than the memory the process may still take.
TEST(DrawSurface, ASizeThatCannotBeMadeLeavesTheSurfaceEmptyAndDrawingHarmless) {
  Surface s(20, 10, rgb(1, 2, 3));
  EXPECT_TRUE(s.resize(70'000'000, 1));
  EXPECT_TRUE(s.isNull());
  EXPECT_EQ(s.rect(), (Rect{0, 0, 0, 0}));
  {
    DC dc(s);
    erase(dc);
    paint(dc, 2);
    dc.textOut(0, 0, "x");
  }
  EXPECT_FALSE(s.resize(70'000'000, 70'000'000)) << "still empty: no change";
  EXPECT_EQ(s.pixel(0, 0), kInvalidColor);
  EXPECT_EQ(s.scroll(1, 0), (Rect{}));
  EXPECT_TRUE(s.resize(8, 4, rgb(9, 9, 9)));
  EXPECT_EQ(s.pixel(7, 3), rgb(9, 9, 9)) << "a later size that can be made works again";
}

TEST(DrawSurface, ASurfaceBeyondTheMemoryLeftIsEmptyRatherThanACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto tryHugeSurface = [] {
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    const rlimit cap{limit, limit};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(2);
    Surface s(64, 64, rgb(1, 2, 3));
    const bool changed = s.resize(20000, 20000);  // 1.6 GB
    Surface fresh;
    fresh.resize(20000, 20000);
    std::_Exit(changed && s.isNull() && fresh.isNull() ? 0 : 1);
  };
  EXPECT_EXIT(tryHugeSurface(), testing::ExitedWithCode(0), "");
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
