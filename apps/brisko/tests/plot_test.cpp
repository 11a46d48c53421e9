#include <gtest/gtest.h>

#include <QImage>

#include "analysisplot.h"
#include "pane.h"
#include "platform/recordingdc.h"
#include "signalmath/erbrate.h"
#include "signalmath/hsvtorgb.h"
#include "signals.h"
#include "wavemeasure.h"
#include "wavepane/tracepoints.h"
#include "wavepane/waveplot.h"

namespace brisko {
namespace {

using platform::RecordingDC;

Settings settingsFor(int type, int rate, int size) {
  Settings s;
  s.DType = type;
  s.SampleRate = rate;
  s.FFTSize = size;
  return s;
}

std::vector<std::string> textsOf(const RecordingDC& dc) {
  std::vector<std::string> t;
  for (const auto& r : dc.texts()) t.push_back(r.text);
  return t;
}

platform::Color pixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return platform::rgb(qRed(p), qGreen(p), qBlue(p));
}

TEST(BriskoAnalysisPlot, GridLinesAndLabelsFollowTheScale) {
  struct Case { int type, rate; std::vector<std::string> frequencies; };
  const Case cases[] = {
      {Spectrum, 11025, {"1000", "2000", "3000", "4000", "5000"}},
      {AuditoryFilterbank, 8000, {"100", "1000", "2000", "3000"}},
  };
  for (const Case& c : cases) {
    const Settings s = settingsFor(c.type, c.rate, 1024);
    RecordingDC dc(1000, 202);
    AnalysisPlot plot;
    plot.erase(dc, 1000, 202, s);
    std::vector<std::string> expected = c.frequencies;
    for (const char* level : {"-10", "-20", "-30", "-40"}) expected.push_back(level);  // every 40 px
    EXPECT_EQ(textsOf(dc), expected);
    const platform::RecordedText* label = dc.findText("1000");
    ASSERT_NE(label, nullptr);
    double x = 1000 * 2000.0 / c.rate;
    if (c.type == AuditoryFilterbank) {
      const double e0 = signalmath::ErbRate(100), e1 = signalmath::ErbRate(c.rate / 2);
      x = 1000 * (signalmath::ErbRate(1000) - e0) / (e1 - e0);
      EXPECT_EQ(dc.findText("100")->at.x, 2) << "the 100 Hz line is the left edge";
    }
    EXPECT_EQ(label->at.x, static_cast<int>(x + 2.5));
    EXPECT_EQ(pixelAt(dc.picture(), 500, 100), platform::rgb(0, 0, 0)) << "black background";
  }
}

TEST(BriskoAnalysisPlot, MarkerSitsOnThePeakAndIsRemovedByDrawingItAgain) {
  const Settings s = settingsFor(Spectrum, 8000, 1024);
  Analysis a;
  const auto tone = test::toneSamples(1000, 8000, 1024);
  for (int i = 0; i < 10; ++i) a.run(tone.data(), s);
  RecordingDC dc(512, 200);
  AnalysisPlot plot;
  plot.erase(dc, 512, 200, s);
  plot.draw(dc, 512, 200, a, s, -1);
  ASSERT_EQ(plot.markerX(), plot.points()[a.peakIndex()].x);
  EXPECT_EQ(plot.markerY(), 2) << "the peak is the top of the scale";
  const QImage withMarker = dc.picture().copy();
  // The same paint again: the old ring is XORed away and a new one drawn in the same place.
  plot.draw(dc, 512, 200, a, s, -1);
  EXPECT_EQ(dc.picture(), withMarker);
  // Under the mouse: the highest point of the column's bins (one bin per column here).
  plot.draw(dc, 512, 200, a, s, 300);
  EXPECT_EQ(plot.markerX(), plot.points()[300].x);
}

TEST(BriskoAnalysisPlot, NoMarkerForPeaksAtTheEdgesOrForBars) {
  struct Case { int type; bool silence; int rate; };
  for (const Case c : {Case{Spectrum, true, 8000}, Case{Filterbank, false, 8000}, Case{AuditoryFilterbank, false, 8000},
                       Case{Cepstrum, false, 44100}}) {  // 128 points at 44100 Hz: no pitch window
    const Settings s = settingsFor(c.type, c.rate, c.type == Cepstrum ? 128 : 256);
    Analysis a;
    const auto input = c.silence ? std::vector<std::int16_t>(256, 5) : test::toneSamples(1000, c.rate, 256);
    a.run(input.data(), s);
    RecordingDC dc(256, 100);
    AnalysisPlot plot;
    plot.erase(dc, 256, 100, s);
    plot.draw(dc, 256, 100, a, s, -1);
    EXPECT_EQ(plot.markerX(), -1) << c.type;
  }
}

TEST(BriskoAnalysisPlot, BarsAreColouredRedToVioletAndTheGridStaysOnTop) {
  const Settings s = settingsFor(Filterbank, 8000, 1024);
  Analysis a;
  const auto tone = test::toneSamples(2000, 8000, 1024);
  for (int i = 0; i < 10; ++i) a.run(tone.data(), s);
  RecordingDC dc(320, 200);
  AnalysisPlot plot;
  plot.erase(dc, 320, 200, s);
  dc.clear();
  plot.draw(dc, 320, 200, a, s, -1);
  const int j = a.peakBand();
  const int x = j * 20 + 9;  // 20 px per bar
  EXPECT_EQ(pixelAt(dc.picture(), x, 150), signalmath::HsvToRgb((300 * j) / 16, 0.75, 1.0));
  EXPECT_EQ(textsOf(dc).front(), "1000") << "the grid is drawn again over the bars";
}

TEST(BriskoWavePlot, TimeLinesEveryFiveMillisecondsOfTheShownStretch) {
  Settings s = settingsFor(Spectrum, 11025, 1024);
  RecordingDC dc(512, 200);
  wavepane::WavePlot plot;
  plot.erase(dc, 512, 200, waveSettings(s));
  const std::vector<std::string> ms = {"5", "10", "15", "20", "25", "30", "35", "40", "45"};
  EXPECT_EQ(textsOf(dc), ms);
  EXPECT_EQ(dc.findText("5")->at.x, 55 + 2);
  EXPECT_EQ(dc.findText("45")->at.x, 9 * 55 + 2);

  RecordingDC tiny(3, 3);  // too small for any grid line: nothing drawn, no endless loop
  plot.erase(tiny, 3, 3, waveSettings(s));
  EXPECT_TRUE(tiny.lines().empty());
}

TEST(BriskoWavePlot, TracesStartAtTheTriggerAndTwoChannelsGetASeparator) {
  Settings s = settingsFor(Spectrum, 8000, 256);
  std::vector<std::int16_t> left = test::toneSamples(250, 8000, 256, 10000, 0.0);
  std::vector<std::int16_t> right(256, -3000);
  left[40] = 32767;  // the trigger
  RecordingDC dc(128, 200);
  wavepane::WavePlot plot;
  WaveMeasure m = plot.draw(dc, 128, 200, left.data(), right.data(), waveSettings(s));
  EXPECT_EQ(m.trigger, 40);
  ASSERT_FALSE(dc.lines().empty());
  EXPECT_EQ(dc.lines().front().from, (platform::Point{0, 2})) << "full scale reaches 2 px from the top";

  s.Channels = ChannelBoth;
  RecordingDC both(128, 200);
  plot.erase(both, 128, 200, waveSettings(s));
  bool separator = false;
  for (const auto& line : both.lines())
    separator |= line.pen.width == 3 && line.from.y == 100 && line.to.y == 100;
  EXPECT_TRUE(separator);
  both.clear();
  plot.draw(both, 128, 200, left.data(), right.data(), waveSettings(s));
  // The right trace (centre 150, amplitude 48) starts at the left channel's trigger too.
  bool rightTrace = false;
  for (const auto& line : both.lines()) rightTrace |= line.from == platform::Point{0, 150 - (-3000 * 48) / 32767};
  EXPECT_TRUE(rightTrace);
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

TEST(BriskoTracePoints, ThinnedTraceDrawsTheSamePixels) {
  for (int width : {1, 2}) {
    std::vector<platform::Point> points(8192);
    std::srand(7);
    int y = 100;
    for (int k = 0; k < 8192; ++k) {
      y = std::clamp(y + std::rand() % 21 - 10, 0, 199);
      points[k] = platform::Point{k * 300 / 8192, y};
    }
    std::vector<platform::Point> thinned;
    wavepane::thinPerColumn(points, thinned);
    EXPECT_LT(thinned.size(), 4u * 300);
    EXPECT_EQ(thinned.front(), points.front());
    EXPECT_EQ(thinned.back(), points.back());
    RecordingDC full(300, 200), thin(300, 200);
    for (RecordingDC* dc : {&full, &thin}) dc->selectPen(platform::solidPen(width, platform::rgb(64, 255, 64)));
    full.polyline(points);
    thin.polyline(thinned);
    EXPECT_EQ(full.picture(), thin.picture()) << "pen width " << width;
  }
}

}  // namespace
}  // namespace brisko
