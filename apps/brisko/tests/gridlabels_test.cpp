// Grid labels of both panes at settings where the grid is dense: every line is still drawn, no
// two labels print over each other or leave the pane, and a label is left out only when it would
// have met a label drawn before it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "analysisplot.h"
#include "appfixture.h"
#include "pane.h"
#include "platform/recordingdc.h"
#include "signalmath/erbrate.h"
#include "wavepane/gridlabels.h"
#include "wavepane/waveplot.h"

namespace brisko {
namespace {

using platform::RecordingDC;
using platform::Rect;

struct Label {
  std::string text;
  platform::Point at;  // top-left corner of the box
};

// The label's box as the pane's font measures it, widened on the right by one blank.
Rect spacedBox(const Label& label) {
  RecordingDC measure(1, 1);
  measure.selectFont(paneFont());
  const platform::Size size = measure.textExtent(label.text);
  const int blank = measure.textExtent(" ").cx;
  return Rect{label.at.x, label.at.y, label.at.x + size.cx + blank, label.at.y + size.cy};
}

bool meets(const Rect& a, const Rect& b) { return !a.intersected(b).isEmpty(); }

// Every grid label in drawing order, with the lines counted, written straight from the grid
// rules: frequency lines every 1000 Hz (ERB-rate positions for the auditory filterbank, which
// adds a "100" at the left edge) and level lines every 10 dB in the analysis pane; 5 ms lines
// over the FFTSize / 2 samples of the waveform pane.
struct Grid {
  std::vector<Label> labels;
  int lines = 0;
};

Grid analysisGrid(const Settings& s, int w, int h, int textHeight) {
  Grid g;
  const double e0 = signalmath::ErbRate(100), e1 = signalmath::ErbRate(s.SampleRate / 2);
  const bool auditory = s.DType == AuditoryFilterbank;
  auto at = [&](double hz) { return auditory ? w * (signalmath::ErbRate(hz) - e0) / (e1 - e0) : w * hz * 2 / s.SampleRate; };
  if (auditory) {
    g.labels.push_back({"100", {2, h - textHeight}});
    ++g.lines;
  }
  for (int hz = 1000; hz * 2.0 / s.SampleRate * w < w; hz += 1000, ++g.lines)
    g.labels.push_back({std::to_string(hz), {int(at(hz) + 2.5), h - textHeight}});
  for (int db = 10; 2 + (h - 2) * double(db) / s.DBRange < h; db += 10, ++g.lines)
    g.labels.push_back({"-" + std::to_string(db), {2, int(2 + (h - 2) * double(db) / s.DBRange + 2)}});
  return g;
}

Grid waveGrid(const Settings& s, int w, int h) {
  Grid g;
  const long long spacing = (1LL * w * s.SampleRate) / (1LL * s.FFTSize / 2 * 200);
  for (long long x = spacing, ms = 5; x < w; x += spacing, ms += 5, ++g.lines)
    g.labels.push_back({std::to_string(ms), {int(x) + 2, 0}});
  const int step = int(1LL * h * 10000 / 65535);
  g.lines += (h / 2 + step - 1) / step + (h - h / 2 - 1) / step;  // one trace: up from and down below the centre
  return g;
}

TEST(BriskoGridLabels, DenseGridsKeepTheirLinesAndDrawOnlyLabelsThatFit) {
  struct Case { bool wave; int type, rate, size, width, height; };
  // 533 wide: the offscreen window the program opens at (panes about 150 and 247 high); 700 wide:
  // the unmaximised default placement; 400 and 300 wide: narrower windows.
  const Case cases[] = {
      {false, Spectrum, 44100, 1024, 533, 247},           {false, Spectrum, 44100, 1024, 700, 350},
      {false, Spectrum, 44100, 16384, 400, 120},          {false, AuditoryFilterbank, 44100, 1024, 533, 247},
      {false, AuditoryFilterbank, 22050, 1024, 300, 120}, {false, Cepstrum, 8000, 128, 300, 60},
      {true, Spectrum, 11025, 16384, 533, 150},           {true, Spectrum, 44100, 16384, 533, 150},
      {true, Spectrum, 44100, 16384, 700, 150},           {true, Spectrum, 22050, 8192, 300, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.wave ? "wave " : "analysis ") << c.type << " " << c.rate << " Hz "
                                      << c.size << " points " << c.width << "x" << c.height);
    Settings s;
    s.DType = c.type;
    s.SampleRate = c.rate;
    s.FFTSize = c.size;
    RecordingDC dc(c.width, c.height);
    Grid expected;
    if (c.wave) {
      wavepane::WavePlot().erase(dc, c.width, c.height, waveSettings(s));
      expected = waveGrid(s, c.width, c.height);
    } else {
      AnalysisPlot().erase(dc, c.width, c.height, s);
      RecordingDC measure(1, 1);
      measure.selectFont(paneFont());
      expected = analysisGrid(s, c.width, c.height, measure.textMetrics().height);
    }
    EXPECT_EQ(int(dc.lines().size()), expected.lines);

    // A second placement straight from the rule: in drawing order, a label is kept when its box
    // lies inside the pane and, widened by a blank, meets no kept label.
    RecordingDC measure(1, 1);
    measure.selectFont(paneFont());
    const int blank = measure.textExtent(" ").cx;
    std::vector<Rect> kept;
    std::vector<std::string> keptTexts;
    for (const Label& label : expected.labels) {
      const Rect box = spacedBox(label);
      bool fits = box.left >= 0 && box.top >= 0 && box.right - blank <= c.width && box.bottom <= c.height;
      for (const Rect& other : kept) fits = fits && !meets(box, other);
      if (!fits) continue;
      kept.push_back(box);
      keptTexts.push_back(label.text + "@" + std::to_string(label.at.x) + "," + std::to_string(label.at.y));
    }
    std::vector<std::string> drawnTexts;
    for (const platform::RecordedText& t : dc.texts())
      drawnTexts.push_back(t.text + "@" + std::to_string(t.at.x) + "," + std::to_string(t.at.y));
    EXPECT_EQ(drawnTexts, keptTexts);
    // The labels come after the lines: no line runs through a label's box.
    for (const platform::RecordedText& t : dc.texts()) {
      const Rect box = spacedBox({t.text, t.at});
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right - blank; ++x)
          ASSERT_NE(dc.picture().pixel(x, y) & 0xffffff, 0x808000u) << t.text << " crossed at " << x << "," << y;
    }
    EXPECT_GE(kept.size(), 3u) << "a dense grid still has labels";
    EXPECT_LT(kept.size(), expected.labels.size()) << "these settings are dense enough to need leaving out";
  }
}

TEST(BriskoGridLabels, ALabelIsKeptOnlyInsideThePaneAndABlankClearOfThoseBefore) {
  RecordingDC probe(1, 1);
  probe.selectFont(paneFont());
  const platform::Size box = probe.textExtent("88");
  const int blank = probe.textExtent(" ").cx;
  const int w = 100, h = 50;
  struct Case { const char* name; std::vector<platform::Point> at; std::vector<bool> kept; };
  const Case cases[] = {
      {"the corners", {{0, 0}, {w - box.cx, h - box.cy}}, {true, true}},
      {"outside by one pixel", {{-1, 10}, {10, -1}, {w - box.cx + 1, 10}, {10, h - box.cy + 1}}, {false, false, false, false}},
      {"a blank apart", {{0, 0}, {box.cx + blank, 0}}, {true, true}},
      {"one pixel short of a blank", {{0, 0}, {box.cx + blank - 1, 0}}, {true, false}},
      {"stacked rows", {{0, 0}, {0, box.cy}, {0, box.cy - 1}}, {true, true, false}},
      {"after a left-out one", {{0, 0}, {5, 0}, {box.cx + blank, 0}}, {true, false, true}},
  };
  for (const Case& c : cases) {
    RecordingDC dc(w, h);
    dc.selectFont(paneFont());
    wavepane::GridLabels labels(dc, w, h);
    std::vector<platform::Point> expected;
    for (size_t i = 0; i < c.at.size(); ++i) {
      labels.place(c.at[i].x, c.at[i].y, "88");
      if (c.kept[i]) expected.push_back(c.at[i]);
    }
    EXPECT_TRUE(dc.texts().empty()) << c.name << ": nothing is drawn before draw()";
    labels.draw();
    std::vector<platform::Point> drawn;
    for (const platform::RecordedText& t : dc.texts()) drawn.push_back(t.at);
    EXPECT_EQ(drawn, expected) << c.name;
  }
}

// The labels as the running program shows them, at several display scales: the grey ink of the
// labels in each pane's picture, grouped into words (ink two pixels apart or less is one word),
// must be one word per label: no word taller than a text row or wider than the widest label,
// none overlapping another. Two labels printed over or against each other make one word that
// breaks these bounds.
struct Word {
  int left, top, right, bottom;  // inclusive ink bounds
};

std::vector<Word> inkWords(const QImage& picture) {
  const int w = picture.width(), h = picture.height();
  std::vector<int> owner(std::size_t(w) * std::size_t(h), -1);
  std::vector<Word> words;
  auto ink = [&](int x, int y) {
    const QRgb p = picture.pixel(x, y);
    return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 0 && qRed(p) <= 128;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!ink(x, y) || owner[std::size_t(y) * w + x] >= 0) continue;
      Word word{x, y, x, y};
      const int id = int(words.size());
      std::vector<std::pair<int, int>> todo{{x, y}};
      owner[std::size_t(y) * w + x] = id;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        word = {std::min(word.left, cx), std::min(word.top, cy), std::max(word.right, cx), std::max(word.bottom, cy)};
        for (int ny = std::max(0, cy - 2); ny <= std::min(h - 1, cy + 2); ++ny)
          for (int nx = std::max(0, cx - 2); nx <= std::min(w - 1, cx + 2); ++nx)
            if (ink(nx, ny) && owner[std::size_t(ny) * w + nx] < 0) {
              owner[std::size_t(ny) * w + nx] = id;
              todo.emplace_back(nx, ny);
            }
      }
      words.push_back(word);
    }
  return words;
}

using BriskoGridLabelsOnScreen = test::BriskoRun;

TEST_F(BriskoGridLabelsOnScreen, EveryLabelStandsAloneInASweepOfWindowSizes) {
  if (!std::getenv("BRISKO_GRID_SWEEP")) GTEST_SKIP() << "run by AtEveryDisplayScale";
  start();
  RecordingDC measure(1, 1);
  measure.selectFont(paneFont());
  const int row = measure.textMetrics().height;
  const int widest = measure.textExtent("22000").cx;  // the widest label of either pane
  struct Setting { int type, rate, size; };
  const Setting settings[] = {{Cepstrum, 11025, 1024},           {Spectrum, 11025, 1024}, {Spectrum, 44100, 16384},
                              {AuditoryFilterbank, 22050, 1024}, {Filterbank, 16000, 512}, {Cepstrum, 8000, 128}};
  int panes = 0;
  for (const Setting& s : settings) {
    useSettings(s.type, s.rate, s.size);
    for (int width : {150, 200, 260, 330, 400})
      for (int height : {150, 220, 300, 400}) {
        frame()->resize(width, height);
        test::pump();
        for (platform::View* view : {static_cast<platform::View*>(analysisView()), static_cast<platform::View*>(waveView())}) {
          view->invalidate(true);
          test::pump();
          const QImage picture = view->surface().image();
          if (picture.isNull()) continue;
          ++panes;
          SCOPED_TRACE(::testing::Message() << "type " << s.type << ", " << s.rate << " Hz, " << s.size << " points, window "
                                            << width << "x" << height << ", pane " << picture.width() << "x"
                                            << picture.height());
          const std::vector<Word> words = inkWords(picture);
          for (std::size_t i = 0; i < words.size(); ++i) {
            const Word& a = words[i];
            EXPECT_LE(a.bottom - a.top + 1, row) << "a word at " << a.left << "," << a.top << " spans two rows";
            EXPECT_LE(a.right - a.left + 1, widest) << "a word at " << a.left << "," << a.top << " is two labels";
          }
        }
      }
  }
  EXPECT_GT(panes, 100);
}

TEST(BriskoGridLabels, AtEveryDisplayScale) {
  if (std::getenv("BRISKO_GRID_SWEEP")) GTEST_SKIP();
  for (const char* scale : {"1", "1.25", "1.5", "2", "3"}) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", scale);
    env.insert("BRISKO_GRID_SWEEP", "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=BriskoGridLabelsOnScreen.EveryLabelStandsAloneInASweepOfWindowSizes"});
    ASSERT_TRUE(run.waitForFinished(240000));
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.right(3000).toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.right(3000).toStdString();
  }
}

}  // namespace
}  // namespace brisko
