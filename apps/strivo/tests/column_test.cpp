// Building one spectrogram column and the colour tables.
#include "column.h"

#include <gtest/gtest.h>

#include <vector>

namespace strivo {
namespace {

TEST(ColumnLayout, StripHeights) {
  struct Case { int client, h, e, t, s; };
  const Case cases[] = {{600, 600, 60, 13, 527}, {2000, 1024, 102, 21, 901}, {100, 100, 10, 3, 87}, {5, 5, 0, 1, 4}};
  for (const Case& c : cases) {
    const ColumnLayout l = LayoutFor(c.client);
    EXPECT_EQ(l.h, c.h) << c.client;
    EXPECT_EQ(l.e, c.e) << c.client;
    EXPECT_EQ(l.t, c.t) << c.client;
    EXPECT_EQ(l.s, c.s) << c.client;
  }
  EXPECT_FALSE(LayoutFor(0).drawable());
  EXPECT_FALSE(LayoutFor(1).drawable());
  EXPECT_TRUE(LayoutFor(2).drawable());
}

struct Column {
  explicit Column(int client) : layout(LayoutFor(client)), rows(layout.h, 99) {}
  ColumnLayout layout;
  std::vector<std::uint8_t> rows;
  std::uint8_t spectrum(int r) const { return rows[layout.t + r]; }
  std::uint8_t envelope(int r) const { return rows[layout.t + layout.s + r]; }
};

SpectrogramFrame& frameAt(FrameRing& ring, float level, float top) {
  SpectrogramFrame& f = ring[7];
  f.levels.fill(level);
  f.bins = 256;
  f.top = top;
  f.step = 32;
  return f;
}

TEST(BuildColumn, SpectrumColoursFromTheFramesTopDownByTheRange) {
  FrameRing ring;
  struct Case { float level; int colour; };
  const Case cases[] = {{80.0f, 31}, {90.0f, 31}, {30.0f, 0}, {10.0f, 0}, {55.0f, 16}, {31.6f, 1}};
  for (const Case& c : cases) {
    Column col(600);
    BuildColumn(frameAt(ring, c.level, 80.0f), 7, col.layout, 16000, 50, col.rows.data());
    for (int r = 0; r < col.layout.s; ++r) ASSERT_EQ(col.spectrum(r), c.colour) << c.level << " row " << r;
  }
}

TEST(BuildColumn, LowFrequenciesAtTheBottomInterpolatedBetweenBins) {
  FrameRing ring;
  SpectrogramFrame& f = frameAt(ring, 30.0f, 80.0f);
  f.bins = 4;
  f.levels[0] = 80.0f;  // bin 0 loud, the rest at the bottom of the range
  Column col(100);      // 87 spectrum rows
  BuildColumn(f, 7, col.layout, 16000, 50, col.rows.data());
  EXPECT_EQ(col.spectrum(0), 31);
  EXPECT_EQ(col.spectrum(11), 15) << "half-way to bin 1 (q = 0.506)";
  EXPECT_EQ(col.spectrum(22), 0);
  EXPECT_EQ(col.spectrum(86), 0);
}

TEST(BuildColumn, TicksEveryTenthOfASecond) {
  FrameRing ring;
  SpectrogramFrame& f = frameAt(ring, 0.0f, 100.0f);
  std::vector<int> ticks;
  for (int i = 0; i < 200; ++i) {
    Column col(600);
    BuildColumn(f, i, col.layout, 16000, 50, col.rows.data());
    if (col.rows[0] == kTickColour) {
      ticks.push_back(i);
      for (int r = 0; r < col.layout.t - 1; ++r) ASSERT_EQ(col.rows[r], kTickColour);
      EXPECT_EQ(col.rows[col.layout.t - 1], 0);
    }
  }
  EXPECT_EQ(ticks, (std::vector<int>{49, 99, 149, 199})) << "2 ms columns at 16000 Hz";
}

TEST(BuildColumn, EnvelopeMarksTheSampleRangeAboutTheStripMiddle) {
  FrameRing ring;
  SpectrogramFrame& f = frameAt(ring, 0.0f, 100.0f);
  struct Case { int minimum, maximum, first, last; };
  const Case cases[] = {{-32768, 32767, 0, 59}, {0, 0, 30, 31}, {-16384, 0, 15, 31}};
  for (const Case& c : cases) {
    f.minimum = c.minimum;
    f.maximum = c.maximum;
    Column col(600);
    BuildColumn(f, 1, col.layout, 16000, 50, col.rows.data());
    for (int r = 0; r < col.layout.e; ++r)
      ASSERT_EQ(col.envelope(r), r >= c.first && r <= c.last ? kEnvelopeColour : 0) << c.minimum << " row " << r;
  }
}

TEST(ColourTables, GreyAndHeatWithTheirMarkColours) {
  const ColourTable made = MadeColourTable(), grey = RebuiltColourTable(0), heat = RebuiltColourTable(1);
  EXPECT_EQ(made[0], (Colour{255, 255, 255}));
  EXPECT_EQ(made[16], (Colour{183, 183, 183}));
  EXPECT_EQ(made[31], (Colour{0, 0, 0}));
  EXPECT_EQ(made[32], (Colour{0, 128, 0}));
  EXPECT_EQ(made[33], (Colour{128, 0, 0}));
  EXPECT_EQ(grey[32], (Colour{64, 128, 0}));
  EXPECT_EQ(grey[33], (Colour{128, 0, 0}));
  EXPECT_EQ(grey[5], made[5]);
  EXPECT_EQ(heat[0], (Colour{0, 0, 0}));
  EXPECT_EQ(heat[16], (Colour{193, 131, 67}));
  EXPECT_EQ(heat[31], (Colour{255, 255, 255}));
  EXPECT_EQ(heat[32], (Colour{128, 255, 0}));
  EXPECT_EQ(heat[33], (Colour{255, 255, 255}));
}

}  // namespace
}  // namespace strivo
