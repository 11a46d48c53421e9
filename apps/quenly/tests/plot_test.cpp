// The two panes' drawing on off-screen devices: the pitch grid, labels, areas, track colours and
// breaks; the waveform's trigger, grid and trace scale.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "capturepane.h"
#include "colours.h"
#include "pitchplot.h"
#include "pitchscale.h"
#include "platform/bitmap.h"
#include "platform/recordingdc.h"
#include "wavepane/waveplot.h"

namespace quenly {
namespace {

platform::Color at(const QImage& image, int x, int y) { return platform::fromQRgb(image.pixel(x, y)); }

// A track holding one frequency throughout draws a flat trace, so a test can predict its row from
// that frequency and probe a single pixel for its colour.
Track constant(double hz) {
  Track t;
  t.fill(hz);
  return t;
}

// The picture keeps the addresses of the tracks, not copies, so the caller's tracks must outlive
// the drawing call. Callers pass a null lower track when two is false.
PitchPicture picture(const Track* upper, const Track* lower, bool two, int live, PitchRange range = {50, 375, 0}) {
  PitchPicture p;
  p.range = range;
  p.twoTracks = two;
  p.live = live;
  p.tracks[0] = upper;
  p.tracks[1] = lower;
  return p;
}

TEST(PitchPlot, DefaultGridHasLabelledLinesFrom50To350HzWith50OnTheBottomRow) {
  const int w = 600, h = 300;
  const Track silent{};
  platform::RecordingDC dc(w, h);
  drawPitchPicture(dc, w, h, picture(&silent, nullptr, false, 0));
  std::vector<std::string> labels;
  for (const auto& t : dc.texts()) labels.push_back(t.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"50Hz", "100Hz", "150Hz", "200Hz", "250Hz", "300Hz", "350Hz"}));
  const QImage& img = dc.picture();
  for (int f = 50; f <= 350; f += 50) {
    // PitchToY counts rows upwards from the bottom of the area, while image rows count downwards
    // from the top, hence the h - 1 - y. At 50 Hz it gives 0, which becomes row 299.
    const int row = h - 1 - PitchToY(f, h, PitchRange{50, 375, 0});
    // Column 200 lies between the vertical lines at 172 and 215, so the grid colour found here
    // must come from the horizontal line.
    EXPECT_EQ(at(img, 200, row), kGridColour) << f;
    const auto* label = dc.findText(std::to_string(f) + "Hz");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->at.x, 5);
    EXPECT_EQ(label->at.y, row + 1);
    EXPECT_EQ(label->color, kLabelColour);
  }
  EXPECT_EQ(h - 1 - PitchToY(50, h, PitchRange{50, 375, 0}), h - 1) << "the 50 Hz line is the bottom row";
  // Vertical lines every 43 pixels, over the whole height.
  for (int x = 43; x < w; x += 43) EXPECT_EQ(at(img, x, 10), kGridColour) << x;
  // Row 10 lies above the 350 Hz line, so next to the vertical line at 43 the background must show
  // again.
  EXPECT_EQ(at(img, 44, 10), kBlack);
}

TEST(PitchPlot, LogarithmicAxisPutsOctavesAtThirds) {
  const int w = 300, h = 301;
  const Track silent{};
  platform::RecordingDC dc(w, h);
  // 50 to 400 Hz is three octaves, so on a logarithmic axis 100 Hz belongs one third of the way up
  // and 200 Hz two thirds. A label sits one row below its line, which makes h - at.y equal to the
  // line's PitchToY value; 1.5 rows of slack cover the rounding.
  drawPitchPicture(dc, w, h, picture(&silent, nullptr, false, 0, PitchRange{50, 400, 1}));
  const auto* l100 = dc.findText("100Hz");
  const auto* l200 = dc.findText("200Hz");
  ASSERT_TRUE(l100 && l200);
  EXPECT_NEAR(h - l100->at.y, h / 3.0, 1.5);
  EXPECT_NEAR(h - l200->at.y, 2 * h / 3.0, 1.5);
}

TEST(PitchPlot, TwoTracksShowLiveGreenAndFrozenOrangeWithASeparator) {
  const int w = 400, h = 300;
  const Track upper = constant(200), lower = constant(300);
  // The tracks stay the same while the live index changes, so the two trace colours have to swap
  // between the halves.
  for (int live : {0, 1}) {
    SCOPED_TRACE(live);
    platform::RecordingDC dc(w, h);
    drawPitchPicture(dc, w, h, picture(&upper, &lower, true, live));
    int labels100 = 0;
    for (const auto& t : dc.texts()) {
      // stoi stops at the H, leaving the number. With two tracks the grid steps by 100 Hz, so a
      // label such as 150Hz would fail here.
      EXPECT_EQ(std::stoi(t.text) % 100, 0) << t.text;
      labels100 += t.text == "100Hz";
    }
    EXPECT_EQ(labels100, 2) << "a grid in each half";
    const QImage& img = dc.picture();
    EXPECT_EQ(at(img, 100, h / 2 - 1), kTrackSeparatorColour);
    const PitchRange r{50, 375, 0};
    // With h = 300 the upper half has 149 rows, 0 to 148, the separator takes row 149 and the
    // lower half has the remaining 150. The two halves therefore scale the same frequency slightly
    // differently, and each row needs its own height and bottom.
    const int upperRow = (h / 2 - 1) - 1 - PitchToY(200, h / 2 - 1, r);
    const int lowerRow = h - 1 - PitchToY(300, h - h / 2, r);
    EXPECT_EQ(at(img, 101, upperRow), live == 0 ? kTraceColour : kFrozenColour);
    EXPECT_EQ(at(img, 101, lowerRow), live == 1 ? kTraceColour : kFrozenColour);
  }
}

TEST(PitchPlot, CrowdedLabelsAreLeftOutButEveryGridLineStays) {
  struct Case { int w, h; PitchRange range; bool two; };
  const Case cases[] = {
      {640, 400, {30, 1000, 1}, true},  // the top octave's lines lie 4 to 6 pixels apart
      {640, 240, {30, 1000, 1}, true},
      {640, 800, {30, 1000, 1}, true},
      {640, 400, {30, 1000, 1}, false},
      {640, 400, {100, 1000, 0}, true},  // 100 Hz on the upper half's bottom row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.range.lofreq << " log " << c.range.logscale
                                    << " two " << c.two);
    const Track silent{};
    platform::RecordingDC dc(c.w, c.h);
    drawPitchPicture(dc, c.w, c.h, picture(&silent, &silent, c.two, 0, c.range));
    std::vector<platform::Rect> areas{upperArea(c.w, c.h, c.two)};
    if (c.two) areas.push_back(lowerArea(c.w, c.h));
    // Each area: every grid line drawn, and no label box overlapping another one or crossing the
    // separator; the lowest label and the first above a clear gap stay.
    const int step = c.two ? 100 : 50;
    for (size_t a = 0; a < areas.size(); ++a) {
      const platform::Rect& area = areas[a];
      // The expected count comes from gridLines for the same height and range, so leaving out a
      // label must not take its line with it.
      const auto lines = gridLines(step, area.bottom - area.top, c.range);
      int horizontal = 0;
      for (const auto& l : dc.lines())
        horizontal += l.from.y == l.to.y && l.from.x == area.left && l.to.x == area.right &&
                      l.from.y >= area.top && l.from.y < area.bottom && l.pen.color == kGridColour;
      EXPECT_EQ(horizontal, static_cast<int>(lines.size())) << "area " << a;
      // The ranges are half open: a box ending at row 20 and another starting at row 20 touch
      // without overlapping.
      std::vector<std::pair<int, int>> boxes;  // first row, one past the last
      for (const auto& t : dc.texts()) {
        // A label starts one row below its line. The label of a line on the area's last row,
        // bottom - 1, thus starts at bottom, which is why this test excludes top and includes
        // bottom, unlike the one for lines above.
        if (t.at.y <= area.top || t.at.y > area.bottom) continue;
        dc.selectFont(t.font);  // measured in the font it was drawn in
        boxes.emplace_back(t.at.y, t.at.y + dc.textExtent(t.text).cy);
      }
      // Without a minimum number of labels, the overlap checks below would pass on an area that
      // had lost them.
      ASSERT_GE(boxes.size(), 3u) << "area " << a;
      for (size_t i = 0; i < boxes.size(); ++i) {
        // This limit applies just to the upper of two halves, where a label could run over the
        // separator. The lowest label of the lower half, or of a single pane, may run off the
        // bottom of the picture.
        if (a == 0 && c.two) {
          EXPECT_LE(boxes[i].second, area.bottom) << "label " << i << " crosses into the lower half";
        }
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_TRUE(boxes[i].second <= boxes[j].first || boxes[j].second <= boxes[i].first)
              << "labels " << i << " and " << j << " overlap in area " << a;
      }
    }
  }
  // Where labels have room all of them stay (two tracks, linear, 30 to 1000 Hz: 15 pixels apart).
  platform::RecordingDC dc(640, 400);
  const Track silent{};
  drawPitchPicture(dc, 640, 400, picture(&silent, &silent, true, 0, PitchRange{30, 1000, 0}));
  EXPECT_EQ(dc.texts().size(), 18u) << "100 to 900 Hz in each half";
}

TEST(PitchPlot, LabelsMayTouchButNeitherOverlapNorCrossTheSeparator) {
  // Heights made from the label font's height th, so that the 50 Hz steps of 50 to 350 Hz lie
  // exactly th or th - 1 rows apart and 100 Hz sits exactly th or th - 1 rows above the upper
  // half's bottom.
  platform::RecordingDC probe(100, 100);
  // The font must be the one the plot labels with, because the case heights below are computed
  // from its measured height.
  probe.selectFont(platform::pointFont("Courier New", 8));
  const int th = probe.textExtent("100Hz").cy;
  ASSERT_GT(th, 4);
  struct Case { const char* what; int h; bool two; std::vector<std::string> upperLabels; };
  // 50 to 350 Hz is six steps of 50 Hz, so 6 * th rows put the lines th apart and 6 * th - 6 put
  // them th - 1 apart. In the two-track cases half the height less the separator row gives the
  // same sizes. In the last one the 100 Hz label starts at row 5 * th - 5 and would end at 6 * th
  // - 5, one row past the area's bottom of 6 * th - 6, so it is dropped.
  const Case cases[] = {
      {"touching", 6 * th, false, {"50Hz", "100Hz", "150Hz", "200Hz", "250Hz", "300Hz"}},
      {"a row too close", 6 * th - 6, false, {"50Hz", "150Hz", "250Hz"}},
      {"on the separator", 2 * (6 * th + 1), true, {"100Hz", "200Hz", "300Hz"}},
      {"across the separator", 2 * (6 * th - 6 + 1), true, {"200Hz", "300Hz"}},
  };
  for (const Case& c : cases) {
    const Track silent{};
    platform::RecordingDC dc(400, c.h);
    drawPitchPicture(dc, 400, c.h, picture(&silent, &silent, c.two, 0, PitchRange{50, 350, 0}));
    const int upperBottom = upperArea(400, c.h, c.two).bottom;
    std::vector<std::string> upper;
    for (const auto& t : dc.texts())
      if (!c.two || t.at.y < upperBottom) upper.push_back(t.text);
    EXPECT_EQ(upper, c.upperLabels) << c.what << ", label height " << th;
  }
}

TEST(PitchPlot, TracesBreakAtGapsAndOutOfRangeValuesAndSpanTheWidth) {
  // Values 150 to 159 stay 0 and form the second gap; the first is the out-of-range stretch at 100
  // to 109. That leaves three polylines: 0 to 99, 110 to 149 and 160 to the end.
  Track t{};
  for (int k = 0; k < 100; ++k) t[k] = 200;
  for (int k = 100; k < 110; ++k) t[k] = 600;  // above the 375 Hz top
  for (int k = 110; k < 150; ++k) t[k] = 200;
  for (int k = 160; k < kTrackLength; ++k) t[k] = 150;
  const platform::Rect area{0, 0, 600, 300};
  const auto lines = trackPolylines(t, area, 600, PitchRange{50, 375, 0});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].front().x, 0);
  // 600 pixels over 200 values is 3 pixels a value, so value 99 lies at 297 and the last one at
  // 597, not on the right edge itself.
  EXPECT_EQ(lines[0].back().x, 99 * 3);
  EXPECT_EQ(lines[2].back().x, 199 * 3) << "the newest value at the right";
  for (const auto& line : lines)
    for (const auto& p : line) EXPECT_LT(p.y, 300) << "nothing below the area";
}

TEST(PitchPlot, NothingIsDrawnBelowFiftyPixelsEitherWay) {
  const Track silent{};
  const auto p = picture(&silent, nullptr, false, 0);
  EXPECT_TRUE(renderPitchPicture(49, 300, p).isNull());
  EXPECT_TRUE(renderPitchPicture(300, 49, p).isNull());
  // Fifty pixels is the smallest size drawn: the limit itself is included, and 49 in either
  // direction gives a null image.
  const QImage image = renderPitchPicture(50, 50, p);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(50, 50));
}

TEST(WavePlot, TriggerIsTheFirstSampleOfLargestMagnitude) {
  struct Case { std::vector<std::pair<int, int>> samples; int trigger; };
  // Equal magnitudes keep the earlier index, and the sign is ignored. The magnitude of -32768 does
  // not fit in 16 bits, so it has to be compared in a wider type to beat 32767. With no samples
  // set, or the peak beyond the searched part, all values compared are 0 and the index stays 0.
  const Case cases[] = {
      {{}, 0},
      {{{10, 500}, {20, -500}}, 10},
      {{{10, 500}, {20, -501}}, 20},
      {{{3, -32768}, {4, 32767}}, 3},
      {{{1500, 32000}}, 0},  // only the first 1024 samples are searched
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> s(2048, 0);
    for (auto [i, v] : c.samples) s[i] = static_cast<std::int16_t>(v);
    EXPECT_EQ(triggerIndex(s.data()), c.trigger);
  }
}

TEST(WavePlot, GridAndFullScaleTraceInOneAndTwoTraceLayouts) {
  const int w = 600, h = 150;
  std::vector<std::int16_t> sine(2048), other(2048, 0);
  // A period of 100 samples puts a peak exactly on sample 25, so the trace reaches full scale in
  // both directions.
  for (int i = 0; i < 2048; ++i) sine[i] = static_cast<std::int16_t>(std::lround(32767 * std::sin(2 * M_PI * i / 100.0)));
  for (int traces : {1, 2}) {
    SCOPED_TRACE(traces);
    platform::RecordingDC dc(w, h);
    wavepane::WavePlot plot;
    plot.erase(dc, w, h, waveSettings(traces));
    std::set<int> vertical;
    bool separator = false;
    for (const auto& l : dc.lines()) {
      if (l.from.x == l.to.x) vertical.insert(l.from.x);
      if (l.pen.color == kWaveSeparatorColour) separator = l.from.y == h / 2 && l.pen.width == 3;
    }
    // The spacing works out at 129.2 pixels and is cut to 129; a fifth line at 645 would be past
    // the 600 pixel width.
    EXPECT_EQ(vertical, (std::set<int>{129, 258, 387, 516})) << "every (600 x 44100) / 204800 pixels";
    EXPECT_EQ(separator, traces == 2);
    // The grid's recorded lines must go before the trace is drawn, since the loop below expects
    // the trace colour on each line.
    dc.clear();
    plot.draw(dc, w, h, sine.data(), other.data(), waveSettings(traces));
    int top = h, bottom = 0, right = 0;
    for (const auto& l : dc.lines()) {
      ASSERT_EQ(l.pen.color, kTraceColour);
      EXPECT_LE(l.pen.width, 1);
      for (auto p : {l.from, l.to}) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        right = std::max(right, p.x);
      }
    }
    if (traces == 1) {
      // Full scale leaves a margin of two rows at either end: rows 2 and 148 around the centre at
      // 75.
      EXPECT_EQ(top, 2);
      EXPECT_EQ(bottom, h - 2);
    } else {
      EXPECT_EQ(top, 2) << "the first channel in the upper half";
      // The first channel stays within the upper half, so the lowest point is the flat second
      // channel at 3 * 150 / 4 = 112.
      EXPECT_EQ(bottom, 3 * h / 4) << "the silent second channel on its centre line";
    }
    // 1024 samples share the width, so the last one, 1023, lands at column 599 of 600.
    EXPECT_EQ(right, 1023 * w / 1024);
  }
}

TEST(WavePlot, PanesTooSmallForAGridDrawNoneOfItsLines) {
  struct Case { int w, h; int vertical, horizontal; };
  // The time spacing is width * 44100 / 204800 in whole pixels: a width of 4 gives 0, and 100
  // gives 21, with lines at 21, 42, 63 and 84. A loop advancing by a spacing of 0 would never end,
  // so such a grid direction has to be skipped.
  const Case cases[] = {
      {4, 100, 0, 7},    // time spacing 0 pixels: no time lines
      {100, 6, 4, 0},    // amplitude step 0 pixels: no amplitude lines
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The device gets at least one pixel each way, while erase below still receives the case's own
    // size, including 0 by 0.
    platform::RecordingDC dc(std::max(c.w, 1), std::max(c.h, 1));
    wavepane::WavePlot plot;
    plot.erase(dc, c.w, c.h, waveSettings(1));
    int vertical = 0, horizontal = 0;
    for (const auto& l : dc.lines()) (l.from.x == l.to.x ? vertical : horizontal)++;
    EXPECT_EQ(vertical, c.vertical) << c.w << "x" << c.h;
    EXPECT_EQ(horizontal, c.horizontal) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace quenly
