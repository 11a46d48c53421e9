/*
 * Checks the picture's arithmetic on plain numbers, without a window or a device. The excitation
 * test first computes a layout and passes it to the trace, so its expected positions depend on the
 * screen geometry checked before it.
 */
#include <gtest/gtest.h>

#include "history.h"
#include "layout.h"

namespace lamello {
namespace {

// The middle rows agree with 255 - 5 x (dB - 50), where dB is 20 log10 of the value: 3159 is 70 dB
// and gives 155, 32767 is 90.3 dB and gives 53. From 32768 on the grey drops straight to 0.
TEST(GreyLevel, MapsHairCellValuesToGrey) {
  const struct {
    float value;
    int grey;
  } cases[] = {{-1.0f, 255}, {-30000.0f, 255}, {0.0f, 255}, {315.0f, 255}, {3159.0f, 155},
               {32767.0f, 53}, {32768.0f, 0},   {1e9f, 0}};
  for (const auto& c : cases) EXPECT_EQ(GreyLevel(c.value), c.grey) << c.value;
}

TEST(Layout, ScreenGeometryOfA1200By700ClientArea) {
  const Layout l = ComputeLayout({.width = 1200, .height = 700, .charHeight = 16, .charWidth = 8});
  ASSERT_TRUE(l.drawable);
  EXPECT_EQ(l.m, 10);
  EXPECT_EQ(l.W, 1180);
  EXPECT_EQ(l.T, 100);
  EXPECT_EQ(l.L, 148);
  EXPECT_EQ(l.R0, 1140);
  EXPECT_EQ(l.R, 1040);
  EXPECT_EQ(l.Q, 892);
  EXPECT_EQ(l.G, 100);
  EXPECT_EQ(l.B, 680 - 24);
  EXPECT_EQ(l.P, 556);
}

TEST(Layout, WideWindowsCentreAPlotOfAtMost1024Columns) {
  for (int width : {1400, 1500, 2560, 4000}) {
    const Layout l = ComputeLayout({.width = width, .height = 900, .charHeight = 16, .charWidth = 8});
    EXPECT_LE(l.Q, 1024) << width;
    EXPECT_GE(l.Q, 1022) << width;
    // 148 and 1040 + (width - 1200) are the plot's edges without the column limit. At 1500 they
    // are 148 and 1340, 1192 columns apart, so about 168 are spare and some 84 go to each side.
    EXPECT_NEAR((l.L - 148) * 1.0, (1040 + (width - 1200) - l.R) * 1.0, 2.0) << width;
  }
}

TEST(Layout, TooSmallTargetsDrawNothing) {
  EXPECT_FALSE(ComputeLayout({.width = 269, .height = 700, .charHeight = 16, .charWidth = 8}).drawable);
  EXPECT_FALSE(ComputeLayout({.width = 700, .height = 219, .charHeight = 16, .charWidth = 8}).drawable);
  EXPECT_TRUE(ComputeLayout({.width = 270, .height = 220, .charHeight = 16, .charWidth = 8}).drawable);
  // On a page the margin is a twentieth of the width.
  const Layout page = ComputeLayout({.width = 8000, .height = 6000, .charHeight = 100, .charWidth = 60,
                                     .printing = true, .unit = 5});
  EXPECT_EQ(page.m, 400);
  EXPECT_EQ(page.T, 1000);
  EXPECT_EQ(page.u, 5);
  // A page stretches the 1024 history columns over the whole plot.
  EXPECT_EQ(page.L, 1360);
  EXPECT_EQ(page.Q, 5900 - 1360);
}

TEST(Excitation, LevelsBetween40And70dBSpanTheStripAndMakeTheLoudness) {
  const Layout l = ComputeLayout({.width = 1200, .height = 700, .charHeight = 16, .charWidth = 8});
  const float e[] = {0.0f, 0.5f, 100.0f, 150.0f, 1000.0f, 3162.3f, 100000.0f};
  const ExcitationTrace t = TraceExcitation(e, l);
  const int base = l.L - 3;
  EXPECT_EQ(t.x[0], base);
  EXPECT_EQ(t.x[1], base);
  EXPECT_EQ(t.x[2], base);   // 40 dB: the baseline
  EXPECT_LT(t.x[3], base);
  // 1000 is 60 dB, 20 above the baseline: with base 145 the shift is 20 x 97 / 30 = 64 after
  // truncation, so x is 81.
  EXPECT_EQ(t.x[4], base - static_cast<int>(20.0 * (base - 48) / 30.0));
  EXPECT_EQ(t.x[5], 48);     // 70 dB reaches 6 cw
  EXPECT_EQ(t.x[6], 48);     // capped
  // 43.5 + 60 + 70 + 70 = 243.5, below 300.
  EXPECT_EQ(t.loudness, 0);
  std::vector<float> loud(512, 3162.3f);
  // Each of the 512 values counts as 70 dB: 35840 / 300 gives 119 in whole numbers.
  EXPECT_EQ(TraceExcitation(loud, l).loudness, 512 * 70 / 300);
}

}  // namespace
}  // namespace lamello
