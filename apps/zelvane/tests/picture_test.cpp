// The waterfall picture: the colour scale, bar heights, the new row of bars and the perspective
// scroll of the history, including windows too small to hold it.
#include "picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zelvane {
namespace {

struct Picture {
  Picture(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  PixelRows rows() { return PixelRows{reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, 4 * width}; }
  std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  int width, height;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB in memory order blue, green, red, fourth byte
};

std::uint32_t packed(Rgb c) { return 0xff000000u | (c.red << 16) | (c.green << 8) | c.blue; }

TEST(JetColours, EvenEntriesRunFromDarkBlueToDarkRed) {
  const Rgb expected[32] = {
      {0, 0, 143},     {0, 0, 175},     {0, 0, 207},     {0, 0, 239},     {0, 15, 255},    {0, 47, 255},
      {0, 79, 255},    {0, 111, 255},   {0, 143, 255},   {0, 175, 255},   {0, 207, 255},   {0, 239, 255},
      {15, 255, 239},  {47, 255, 207},  {79, 255, 175},  {111, 255, 143}, {143, 255, 111}, {175, 255, 79},
      {207, 255, 47},  {239, 255, 15},  {255, 239, 0},   {255, 207, 0},   {255, 175, 0},   {255, 143, 0},
      {255, 111, 0},   {255, 79, 0},    {255, 47, 0},    {255, 15, 0},    {239, 0, 0},     {207, 0, 0},
      {175, 0, 0},     {143, 0, 0}};
  for (int i = 0; i < 32; ++i) EXPECT_EQ(JetColours()[2 * i], expected[i]) << "entry " << 2 * i;
}

TEST(BarHeight, LevelsAgainstTheTrackedPeak) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { float below; int height; };
  const Case cases[] = {
      {0.0f, 31},  {-10.0f, 31}, {1.5f, 31}, {1.6f, 30}, {25.0f, 16},
      {48.4f, 1},  {48.5f, 0},   {60.0f, 0}, {inf, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BarHeight(100.0f - c.below, 100.0f), c.height) << c.below;
  EXPECT_EQ(BarHeight(std::nanf(""), 100.0f), 0);
}

TEST(DrawBars, EachColumnShowsItsBinAsATallerHotterBar) {
  for (const int width : {1024, 512}) {
    SCOPED_TRACE(width);
    std::vector<float> level(1024, -std::numeric_limits<float>::infinity());
    level[10] = 100.0f;         // full height, 31 rows
    level[20] = 100.0f - 45.0f;  // trunc(5 x 0.64) = 3 rows
    const int height = 50;
    Picture p(width, height, 0xffffffffu);
    DrawBars(p.rows(), level.data(), 100.0f);
    const int step = 1024 / width;
    const int tall = 10 / step, shortBar = 20 / step;
    // Column of bin 10: rows 18..48, colour entry 62 at the top and 2 at the bottom.
    EXPECT_EQ(p.at(tall, height - 2), packed(JetColours()[2]));
    EXPECT_EQ(p.at(tall, height - 32), packed(JetColours()[62]));
    EXPECT_EQ(p.at(tall, height - 33), 0xffffffffu);
    EXPECT_EQ(p.at(tall, height - 1), 0xffffffffu) << "the bottom row is left alone";
    EXPECT_EQ(p.at(shortBar, height - 4), packed(JetColours()[6]));
    EXPECT_EQ(p.at(shortBar, height - 5), 0u) << "the 4 rows above the bottom are blacked";
    EXPECT_EQ(p.at(shortBar, height - 6), 0xffffffffu);
    if (width == 512) {
      EXPECT_EQ(p.at(11, height - 2), 0u) << "odd bins are not shown at 512 pixels";
    }
  }
}

TEST(WarpHistory, MovesUpFourRowsAndPullsColumnsTowardsTheCentre) {
  const int w = 100, h = 20;
  Picture p(w, h, 0xff404040u);
  p.at(50, 12) = 0xffc8c8c8u;  // centre column
  p.at(90, 12) = 0xffc8c8c8u;
  p.at(7, h - 1) = 0xff123456u;
  WarpHistory(p.rows());
  // Uniform parts stay uniform (weights add up to 1024 inside).
  EXPECT_EQ(p.at(30, 0), 0xff404040u);
  // Outer columns turn black.
  for (int x : {0, 1, w - 2, w - 1}) EXPECT_EQ(p.at(x, 3), 0u) << x;
  // The centre column: the dot moves up 4 rows, half of it stays in its column (weights
  // 256, 512, 256).
  EXPECT_EQ(p.at(50, 8) & 0xff, (0x40 * 256 + 0xc8 * 512 + 0x40 * 256) / 1024u);
  EXPECT_EQ(p.at(50, 12), 0xff404040u);
  // Near the right edge the dot is pulled towards the centre: column 90 now shows what was
  // about 1.6 pixels further out, so the dot lands left of 90.
  int brightest = 0;
  for (int x = 80; x < 98; ++x)
    if ((p.at(x, 8) & 0xff) > (p.at(brightest, 8) & 0xff)) brightest = x;
  EXPECT_LT(brightest, 90);
  EXPECT_GE(brightest, 88);
  // The bottom 4 rows keep their pixels.
  EXPECT_EQ(p.at(7, h - 1), 0xff123456u);
}

TEST(WarpHistory, TinyPicturesAreSafe) {
  const int sizes[][2] = {{1, 1}, {1, 10}, {2, 10}, {3, 3}, {4, 6}, {5, 5}, {10, 4}, {0, 0}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
    Picture p(s[0], s[1], 0xff808080u);
    WarpHistory(p.rows());
    if (s[0] == 1 && s[1] == 10) {
      EXPECT_EQ(p.at(0, 0), 0u) << "a one-column picture is all outer column";
      EXPECT_EQ(p.at(0, 9), 0xff808080u);
    }
    std::vector<float> level(1024, 0.0f);
    DrawBars(p.rows(), level.data(), 10.0f);
  }
}

}  // namespace
}  // namespace zelvane
