#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFile>
#include <QTextStream>
#include <QFontMetrics>
#include <QStatusBar>

#include "appfixture.h"
#include "optiondlg.h"
#include "platform/messagebox.h"
#include "signals.h"

namespace brisko::test {
namespace {

using BriskoApp = BriskoRun;

TEST_F(BriskoApp, FirstRunUsesTheDefaultSettingsAndRows) {
  start();
  const Settings s = app->settings;
  EXPECT_EQ(s.SampleRate, 11025);
  EXPECT_EQ(s.FFTSize, 1024);
  EXPECT_EQ(s.PreEmp, 1);
  EXPECT_EQ(s.Channels, 1);
  EXPECT_EQ(s.DBRange, 50);
  EXPECT_EQ(s.DType, Cepstrum);
  EXPECT_EQ(doc()->recorder().frames(), 1024);
  EXPECT_EQ(frame()->windowTitle(), "Real-time Spectrum");
}

TEST_F(BriskoApp, CommandLineChoosesTheRows) {
  struct Case { std::vector<QString> args; bool wave, analysis; };
  const Case cases[] = {
      {{}, true, true},
      {{"/w"}, true, false},
      {{"-s"}, false, true},
      {{"-w", "/s"}, true, false},  // both: the waveform row alone
      {{"/work/song.wav"}, true, true},  // a file name, not a flag: ignored
      {{"-spectrum"}, false, true},
  };
  for (const Case& c : cases) {
    start(c.args);
    SCOPED_TRACE(c.args.empty() ? QString("(none)").toStdString() : c.args[0].toStdString());
    EXPECT_EQ(frame()->rowHeight(0) > 0, c.wave);
    EXPECT_EQ(frame()->rowHeight(1) > 0, c.analysis);
    EXPECT_EQ(doc()->title(), "Untitled") << "no file is opened from the command line";
    app.reset();
    QFile::remove(platform::Profile::pathFor("Orvane", "brisko"));
  }
}

TEST_F(BriskoApp, DamagedProfileValuesAreBroughtIntoRange) {
  writeSetting("SampleRate", 0);
  writeSetting("FFTSize", 100000);
  writeSetting("DBRange", 0);
  writeSetting("DType", 9);
  writeSetting("Channels", -1);
  start();
  EXPECT_EQ(app->settings.SampleRate, 8000);
  EXPECT_EQ(app->settings.FFTSize, 16384);
  EXPECT_EQ(app->settings.DBRange, 10);
  EXPECT_EQ(app->settings.DType, AuditoryFilterbank);
  EXPECT_EQ(app->settings.Channels, 1);
  EXPECT_EQ(doc()->recorder().frames(), 16384);
}

TEST_F(BriskoApp, SettingsAreWrittenAtExitAndReadAtTheNextStart) {
  start();
  testsupport::answerModalDialogs([](QDialog& d) {
    auto& options = static_cast<COptionDlg&>(d);
    options.maxFrequency->setEditText("8000");
    options.frameRate->setEditText("10");
    options.range->setEditText("70");
    options.graph->setCurrentText("Filterbank");
    options.twoChannels->setChecked(true);
    options.preEmphasis->setChecked(false);
    d.accept();
    return int(QDialog::Accepted);
  });
  command(kCmdOptions);
  app->exitInstance();
  app.reset();
  platform::Profile profile("Orvane", "brisko");
  EXPECT_EQ(profile.getInt("Setting", "SampleRate", 0), 16000);
  EXPECT_EQ(profile.getInt("Setting", "FFTSize", 0), 2048);  // nearest 16000 / 10
  EXPECT_EQ(profile.getInt("Setting", "DBRange", 0), 70);
  EXPECT_EQ(profile.getInt("Setting", "DType", 0), Filterbank);
  EXPECT_EQ(profile.getInt("Setting", "Channels", 0), 3);
  EXPECT_EQ(profile.getInt("Setting", "PreEmp", 1), 0);
  start();
  EXPECT_EQ(app->settings.SampleRate, 16000);
  EXPECT_EQ(app->settings.FFTSize, 2048);
  EXPECT_EQ(app->settings.Channels, ChannelBoth);
}

TEST_F(BriskoApp, PlacementAndRowsAreKeptInPosition) {
  start();
  frame()->moveWindow(100, 80, 640, 480);
  pump();
  frame()->close();
  pump();
  app.reset();
  platform::Profile profile("Orvane", "brisko");
  EXPECT_EQ(profile.getInt("position", "maximised", -1), 0);
  EXPECT_EQ(profile.getInt("position", "left", 0), 100);
  EXPECT_EQ(profile.getInt("position", "top", 0), 80);
  EXPECT_EQ(profile.getInt("position", "width", 0), 640);
  EXPECT_EQ(profile.getInt("position", "height", 0), 480);
  EXPECT_GT(profile.getInt("position", "row0", 0), 0);
  EXPECT_GT(profile.getInt("position", "row1", 0), 0);

  start();
  const platform::WindowPlacement p = frame()->placement();
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.top, 80);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 480);
  app.reset();

  // A layout flag hides a row, and its height of 0 is stored as it was.
  start({"/w"});
  frame()->close();
  pump();
  app.reset();
  EXPECT_EQ(platform::Profile("Orvane", "brisko").getInt("position", "row1", -1), 0);
}

TEST_F(BriskoApp, ReadoutPanesStayApartInNarrowWindows) {
  start();
  frame()->setAnalysisReadout({"  710.9Hz", "120.6dB"});
  frame()->setTimeText("46.3ms");
  frame()->setRmsText("3.536Vrms");
  const QFontMetrics metrics(frame()->statusBar()->font());
  for (const QSize size : {QSize(160, 120), QSize(120, 120), QSize(200, 150), QSize(260, 150), QSize(700, 500)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
    frame()->resize(size);
    pump();
    app->runIdleUpdates();
    // The panes as drawn: each cut to the visible bar, none over another, left to right.
    std::vector<QRect> drawn;
    for (int i = 0; i <= 4; ++i) drawn.push_back(frame()->paneRect(i));
    for (int i = 1; i <= 4; ++i) {
      EXPECT_LE(drawn[i].right(), frame()->width() - 1);
      for (int j = 0; j < i; ++j) {
        EXPECT_TRUE(drawn[i].intersected(drawn[j]).isEmpty()) << "pane " << i << " over pane " << j;
        if (!drawn[i].isEmpty() && !drawn[j].isEmpty()) {
          EXPECT_GT(drawn[i].left(), drawn[j].right());
        }
      }
    }
    // The first pane is cut off last: at 160 pixels the frequency and level read in full.
    if (size.width() >= 160) {
      EXPECT_GE(drawn[1].width(), metrics.horizontalAdvance(frame()->paneText(1)));
      EXPECT_GE(drawn[2].width(), metrics.horizontalAdvance(frame()->paneText(2)));
    }
  }
}

TEST_F(BriskoApp, MaximisedWindowStoresOnlyTheFlagAndStartsInTheDefaultPlacement) {
  start();
  frame()->showMaximized();
  pump();
  if (!frame()->isMaximized()) GTEST_SKIP() << "this display does not maximise windows";
  frame()->close();
  pump();
  app.reset();
  platform::Profile profile("Orvane", "brisko");
  EXPECT_EQ(profile.getInt("position", "maximised", -1), 1);
  EXPECT_FALSE(profile.contains("position", "left"));
  EXPECT_TRUE(profile.contains("position", "row0"));
  start();
  EXPECT_FALSE(frame()->isMaximized()) << "the default placement, not maximised";
}

TEST_F(BriskoApp, F6MovesBetweenTheShownPanes) {
  start();
  platform::View* first = frame()->activeView();
  ASSERT_TRUE(first == waveView() || first == analysisView());
  frame()->routeCommand(platform::cmd::NextPane);
  EXPECT_NE(frame()->activeView(), first);
  frame()->routeCommand(platform::cmd::PrevPane);
  EXPECT_EQ(frame()->activeView(), first);
  app.reset();

  start({"-s"});  // the waveform row is hidden: F6 stays on the analysis pane
  frame()->routeCommand(platform::cmd::NextPane);
  EXPECT_EQ(frame()->activeView(), analysisView());
  frame()->routeCommand(platform::cmd::NextPane);
  EXPECT_EQ(frame()->activeView(), analysisView());
}

}  // namespace
}  // namespace brisko::test
