// Frequencies on the pitch axis and the grid lines they give.
#include <gtest/gtest.h>

#include <cmath>

#include "pitchscale.h"

namespace quenly {
namespace {

TEST(PitchScale, PitchToYOnLinearAndLogarithmicAxes) {
  const PitchRange linear{50, 375, 0}, log{50, 400, 1};
  struct Case { double f; int h; PitchRange range; int y; };
  const Case cases[] = {
      {50, 300, linear, 0},          // the bottom row
      {100, 300, linear, 46},        // trunc(50 x 300 / 325)
      {374.9, 300, linear, 299},     // the top row
      {375, 300, linear, -1},        // at h: outside
      {49.9, 300, linear, 0},        // truncated towards zero: still the bottom row
      {48, 300, linear, -1},         // below the bottom
      {0, 300, linear, -1},          // unvoiced
      {-10, 300, log, -1},
      {50, 300, log, 0},
      {400, 300, log, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PitchToY(c.f, c.h, c.range), c.y) << c.f << " Hz";
  // One and two octaves over 50 Hz lie a third and two thirds up the 50..400 Hz log axis.
  EXPECT_NEAR(PitchToY(100, 300, log), 100, 1);
  EXPECT_NEAR(PitchToY(200, 300, log), 200, 1);
}

TEST(PitchScale, GridLinesOfTheDefaultRangeStopBelowItsTop) {
  const auto lines = gridLines(50, 300, PitchRange{50, 375, 0});
  ASSERT_EQ(lines.size(), 7u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].hz, int(50 * (i + 1)));
  EXPECT_EQ(lines.front().y, 0);
  // Every 100 Hz in the two-track halves; a wide range shows lines up to its top.
  const auto wide = gridLines(100, 120, PitchRange{30, 1000, 0});
  ASSERT_EQ(wide.size(), 9u);
  EXPECT_EQ(wide.back().hz, 900);
  EXPECT_TRUE(gridLines(50, 0, PitchRange{50, 375, 0}).empty());
}

}  // namespace
}  // namespace quenly
