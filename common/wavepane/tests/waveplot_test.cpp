// The shared waveform drawing under each program's settings: time lines and their labels,
// amplitude lines, the separator, the trace pen and scale, the trigger and RMS.
#include "wavepane/waveplot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/recordingdc.h"

namespace wavepane {
namespace {

using platform::RecordingDC;

struct Row {
  const char* program;
  WaveSettings settings;
  int width, height;
  std::vector<int> timeLines;        // x of each vertical line
  std::vector<std::string> labels;   // texts drawn, in order
  std::vector<int> amplitudeLines;   // y of each horizontal grid-pen line, ascending
  bool separator;                    // a 3-pixel line across the middle
  std::vector<platform::Point> traceStarts;  // first point of each trace
  int traceRight;                            // x of the last point, (n - 1) W / n
  double rms;
};

// The first point of each polyline drawn: a line that does not go on from the one before.
std::vector<platform::Point> traceStarts(const RecordingDC& dc) {
  std::vector<platform::Point> starts;
  const auto& lines = dc.lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (i == 0 || lines[i].from != lines[i - 1].to) starts.push_back(lines[i].from);
  return starts;
}

WaveSettings form(int shown, int rate, bool twoTraces, bool labels, int traceWidth) {
  WaveSettings s;
  s.shown = shown;
  s.sampleRate = rate;
  s.twoTraces = twoTraces;
  s.labelTimeLines = labels;
  s.tracePen = platform::solidPen(traceWidth, platform::rgb(64, 255, 64));
  return s;
}

// As the programs fill them: brisko with FFTSize 1024 at 11025 Hz and both channels shown, quenly
// with a one-channel document.
WaveSettings briskoForm() { return form(512, 11025, true, true, 2); }
WaveSettings quenlyForm() { return form(1024, 44100, false, false, 1); }

// Lines, labels, trace starts and RMS worked out separately with python3 from the grid rules
// (spacing (W x rate) / (n x 200), step (H x 10000) / 65535, y = m - trunc(s a / 32767)) and
// sqrt(sum (s / 6553.5)^2 / n) for a first channel that is silent but for 32767 at index 40.
const Row kRows[] = {
    {"brisko", briskoForm(), 512, 200,
     {55, 110, 165, 220, 275, 330, 385, 440, 495},
     {"5", "10", "15", "20", "25", "30", "35", "40", "45"},
     {5, 20, 35, 50, 65, 80, 95, 105, 120, 135, 150, 165, 180, 195},
     true,
     {{0, 2}, {0, 198}},
     511,
     0.22096749732146564},
    {"quenly", quenlyForm(), 600, 150,
     {129, 258, 387, 516},
     {},
     {9, 31, 53, 75, 97, 119, 141},
     false,
     {{0, 2}},
     599,
     0.15624761577782864},
};

TEST(WavePlotSettings, EachProgramsFormDrawsItsGridAndTraces) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.program);
    const WaveSettings& s = r.settings;
    WavePlot plot;
    RecordingDC grid(r.width, r.height);
    plot.erase(grid, r.width, r.height, s);
    std::vector<int> vertical, horizontal;
    bool separator = false;
    for (const auto& l : grid.lines()) {
      if (l.pen == s.separatorPen) {
        separator = l.from == platform::Point{0, r.height / 2} && l.to == platform::Point{r.width, r.height / 2};
        continue;
      }
      EXPECT_EQ(l.pen, s.gridPen);
      if (l.from.x == l.to.x) {
        EXPECT_EQ(l.from.y, 0);
        EXPECT_EQ(l.to.y, r.height);
        vertical.push_back(l.from.x);
      } else {
        EXPECT_EQ(l.from, (platform::Point{0, l.to.y}));
        EXPECT_EQ(l.to.x, r.width);
        horizontal.push_back(l.from.y);
      }
    }
    std::sort(horizontal.begin(), horizontal.end());
    EXPECT_EQ(vertical, r.timeLines);
    EXPECT_EQ(horizontal, r.amplitudeLines);
    EXPECT_EQ(separator, r.separator);
    std::vector<std::string> labels;
    for (const auto& t : grid.texts()) {
      labels.push_back(t.text);
      EXPECT_EQ(t.at.x, r.timeLines[labels.size() - 1] + 2);
      EXPECT_EQ(t.at.y, 0);
    }
    EXPECT_EQ(labels, r.labels);

    std::vector<std::int16_t> first(2 * s.shown, 0), second(2 * s.shown, -32767);
    first[40] = 32767;
    RecordingDC traces(r.width, r.height);
    const WaveMeasure m = plot.draw(traces, r.width, r.height, first.data(), second.data(), s);
    EXPECT_EQ(m.trigger, 40);
    EXPECT_DOUBLE_EQ(m.rms, r.rms);
    // Each trace starts at the trigger: its first point is the full-scale sample of the first
    // channel, or the second channel's negative full scale, 2 pixels inside the pane or its half.
    int right = 0;
    for (const auto& l : traces.lines()) {
      EXPECT_EQ(l.pen, s.tracePen);
      right = std::max({right, l.from.x, l.to.x});
    }
    EXPECT_EQ(traceStarts(traces), r.traceStarts);
    EXPECT_EQ(right, r.traceRight);
  }
}

TEST(WavePlotSettings, TheTriggerAndTheSecondTraceComeFromTheirOwnChannels) {
  // The trigger is searched in the first channel only, over the samples shown.
  WaveSettings s = quenlyForm();
  s.shown = 16;
  s.twoTraces = true;
  std::vector<std::int16_t> first(32, 0), second(32, 0);
  first[3] = -20000;
  first[7] = 20000;   // same magnitude later: the first wins
  first[20] = 30000;  // beyond the samples shown
  second[2] = 32767;  // larger, but in the second channel
  second[3] = 16384;
  RecordingDC dc(16, 100);
  const WaveMeasure m = WavePlot().draw(dc, 16, 100, first.data(), second.data(), s);
  EXPECT_EQ(m.trigger, 3);
  ASSERT_FALSE(dc.lines().empty());
  // Upper trace centre 25, amplitude 23: -20000 -> 25 + 14; lower centre 75: 16384 -> 75 - 11.
  EXPECT_EQ(traceStarts(dc), (std::vector<platform::Point>{{0, 25 + 14}, {0, 75 - 11}}));
}

TEST(WavePlotSettings, GridLinesAtTheEdgesOfTheirRules) {
  struct Case { int width, height, shown, rate; bool two; std::vector<int> timeLines, amplitudeLines; };
  // Worked out with python3 from the same rules as the table above; the separator is among the
  // amplitude lines with two traces.
  const Case cases[] = {
      {5, 100, 1024, 44100, false, {1, 2, 3, 4}, {5, 20, 35, 50, 65, 80, 95}},  // a 1-pixel spacing
      {4, 1042, 1024, 44100, false, {}, {47, 205, 363, 521, 679, 837, 995}},    // step 158.9 -> 158
      {200, 3, 1, 199, false, {199}, {}},  // one sample across, its 5 ms just inside the width
      {4, 15, 1024, 44100, false, {}, {1, 3, 5, 7, 9, 11, 13}},                 // lines reach 1 and H - 2
      {4, 7, 1024, 44100, false, {}, {1, 2, 3, 4, 5, 6}},                       // none on the edges 0 and H
      {4, 10, 1024, 44100, true, {}, {5}},  // half a step of 1 pixel: the separator only
      {4, 30, 1024, 44100, true, {}, {1, 3, 5, 7, 9, 11, 13, 15, 16, 18, 20, 22, 24, 26, 28}},
      {4, 34, 1024, 44100, true, {}, {2, 4, 6, 8, 10, 12, 14, 16, 17, 19, 21, 23, 25, 27, 29, 31, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " n " << c.shown);
    WaveSettings s = form(c.shown, c.rate, c.two, false, 1);
    RecordingDC dc(c.width, c.height);
    WavePlot().erase(dc, c.width, c.height, s);
    std::vector<int> vertical, horizontal;
    for (const auto& l : dc.lines()) (l.from.x == l.to.x ? vertical.push_back(l.from.x) : horizontal.push_back(l.from.y));
    std::sort(horizontal.begin(), horizontal.end());
    EXPECT_EQ(vertical, c.timeLines);
    EXPECT_EQ(horizontal, c.amplitudeLines);
  }
}

TEST(WavePlotSettings, PanesWithoutRoomOrSamplesDrawNoGridLinesAndNoTrace) {
  struct Case { int width, height, shown; bool trace; };
  const Case cases[] = {{3, 3, 512, true},  {1, 100, 512, true},  {0, 0, 1024, false},
                          {0, 100, 512, false}, {100, 0, 512, false}, {200, 100, 0, false}};
  for (const Case& c : cases) {
    WaveSettings s = briskoForm();
    s.twoTraces = false;
    s.shown = c.shown;
    RecordingDC dc(std::max(c.width, 1), std::max(c.height, 1));
    WavePlot plot;
    plot.erase(dc, c.width, c.height, s);
    int vertical = 0;
    for (const auto& l : dc.lines()) vertical += l.from.x == l.to.x && l.from.y != l.to.y;
    EXPECT_EQ(vertical, 0) << c.width << "x" << c.height << " n " << c.shown;
    dc.clear();
    const std::vector<std::int16_t> silence(2048, 0);
    plot.draw(dc, c.width, c.height, silence.data(), silence.data(), s);
    EXPECT_EQ(dc.lines().empty(), !c.trace) << c.width << "x" << c.height << " n " << c.shown;
  }
}

}  // namespace
}  // namespace wavepane
