// The view inside a running lamello: pacing of the frame timer, the automatic pause, Start after
// Stop, configuration, keys, the display commands and what the picture shows.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRadioButton>

#include <cmath>

#include "appfixture.h"
#include "configdlg.h"

namespace lamello::test {
namespace {

// Starts lamello for each test and gives its frame a fixed size, so that the plot is large enough
// to be drawn and its pixels can be compared. If the start fails, the assertion leaves SetUp
// before the frame is used, and GoogleTest skips the test body.
class ViewTest : public LamelloRun {
 protected:
  void SetUp() override {
    LamelloRun::SetUp();
    ASSERT_TRUE(start());
    frame()->resize(1024, 720);
    pump();
  }

  // The pixel of the view's surface at the plot's row for a channel, in the newest column.
  int cochleogramGrey(int channel) {
    const Layout& l = view()->lastPicture().layout;
    // Channel 0 falls on the lowest row and higher channels lie further up; channel 256 is half
    // the span above it. Integer division lets neighbouring channels share a row when there are
    // fewer than 512.
    const int y = l.m + l.B - 1 - channel * l.P / 512;
    return platform::redOf(view()->surface().pixel(l.m + l.R - 2, y));
  }
};

// At 25 frames a second a tick lasts 1000 / 25 = 40 ms. The test calls the ticks itself, each
// followed by its paint, so none may count as missed.
TEST_F(ViewTest, EachTickShowsOneFrameOfEightSamples) {
  command(kCmdStart);
  ASSERT_TRUE(view()->running());
  EXPECT_EQ(view()->timerInterval(), 40);
  EXPECT_EQ(view()->samplesPerFrame(), 8);
  Simulation& sim = view()->simulation();
  int previousColumn = view()->history().column();
  for (int tick = 0; tick < 40; ++tick) {
    tickAndPaint();
    EXPECT_LE(sim.unconsumed(), 18);
    const int column = view()->history().column();
    // One frame per tick (the first paint also shows frame 0).
    const int expected = tick == 0 ? 16 : 8;
    // The column wraps round at kHistoryColumns; adding that number before the remainder keeps the
    // difference from going negative.
    EXPECT_EQ((column - previousColumn + kHistoryColumns) % kHistoryColumns, expected) << tick;
    previousColumn = column;
  }
  EXPECT_EQ(view()->missedTicks(), 0);
  EXPECT_FALSE(view()->paused());
}

// Start and Stop are enabled in turn, and Pause acts only on a running view. A pause stops the
// timer (interval 0) but the view still counts as running; resuming sets the interval again, and
// Stop leaves no pause behind.
TEST_F(ViewTest, StartPauseStopCommandStates) {
  EXPECT_TRUE(frame()->queryCommand(kCmdStart).enabled());
  EXPECT_FALSE(frame()->queryCommand(kCmdPause).enabled());
  EXPECT_FALSE(frame()->queryCommand(kCmdStop).enabled());
  key(Qt::Key_Space);  // Pause only while running
  EXPECT_FALSE(view()->paused());
  command(kCmdStart);
  EXPECT_FALSE(frame()->queryCommand(kCmdStart).enabled());
  EXPECT_TRUE(frame()->queryCommand(kCmdStop).enabled());
  key(Qt::Key_Space);
  EXPECT_TRUE(view()->paused());
  EXPECT_TRUE(frame()->queryCommand(kCmdPause).checked());
  EXPECT_EQ(view()->timerInterval(), 0);
  command(kCmdPause);
  EXPECT_FALSE(view()->paused());
  EXPECT_EQ(view()->timerInterval(), 40);
  command(kCmdStop);
  EXPECT_FALSE(view()->running());
  EXPECT_FALSE(view()->paused());
  EXPECT_TRUE(frame()->queryCommand(kCmdStart).enabled());
}

// With less than 220 pixels of height the picture is not drawn, so no paint completes and each
// tick counts as missed. The fifth in a row pauses the view just as the user would: timer stopped,
// Pause checked.
TEST_F(ViewTest, ATinyWindowPausesOnTheFifthTick) {
  frame()->resize(300, 260);
  pump();
  // Makes sure the frame really shrank this far; in a taller view the paints would complete and no
  // tick would be missed.
  ASSERT_LT(view()->height() - 20, 200);
  command(kCmdStart);
  tickAndPaint();  // answers the last complete paint, from before the resize
  for (int tick = 1; tick <= 4; ++tick) {
    tickAndPaint();
    EXPECT_FALSE(view()->paused()) << tick;
    EXPECT_EQ(view()->missedTicks(), tick);
  }
  tickAndPaint();
  EXPECT_TRUE(view()->paused());
  EXPECT_EQ(view()->timerInterval(), 0);
  EXPECT_TRUE(frame()->queryCommand(kCmdPause).checked());
  // The user resumes with the space bar.
  key(Qt::Key_Space);
  EXPECT_FALSE(view()->paused());
}

TEST_F(ViewTest, StartAfterStopBeginsTheSignalAgain) {
  std::vector<std::int16_t> ramp(20000);
  // Values start at 1, so each sample tells its place in the file and 0 can only mean an empty
  // history entry.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i + 1);
  const std::string path = wav("ramp.wav", ramp);
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  command(kCmdStart);
  // Three ticks show 16 + 8 + 8 = 32 samples, so a history that was not cleared would still hold
  // 17 at index 16.
  for (int tick = 0; tick < 3; ++tick) tickAndPaint();
  command(kCmdStop);
  command(kCmdStart);  // waits for the pass that may still run
  tickAndPaint();
  const std::vector<float>& input = view()->history().inputHistory();
  // The input history was cleared by Start and holds the first 16 samples of the file again.
  EXPECT_EQ(view()->history().inputIndex(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(input[static_cast<std::size_t>(i)], i + 1);
  EXPECT_EQ(input[16], 0.0f);
  std::remove(path.c_str());
}

TEST_F(ViewTest, ConfigurationSetsRateAndSlowdown) {
  // No dialog gives an index of -1, so the checks below fail if the runner was never called.
  int seenRate = -1, seenSlowdown = -1;
  // The runner stands in for the user: it gets the dialog, sets its buttons and returns the
  // result. The cast relies on the configuration dialog being the one that the command opens.
  setModalRunner([&](QDialog& d) {
    auto& dialog = static_cast<CConfigDlg&>(d);
    seenRate = dialog.rateIndex();
    seenSlowdown = dialog.slowdownIndex();
    dialog.rateButton[3]->setChecked(true);       // 10fps
    dialog.slowdownButton[0]->setChecked(true);   // 200x
    return static_cast<int>(QDialog::Accepted);
  });
  command(kCmdStart);
  command(kCmdConfiguration);
  EXPECT_EQ(seenRate, 0);
  EXPECT_EQ(seenSlowdown, 0);
  EXPECT_EQ(view()->framesPerSecond(), 10);
  // 44100 / (10 * 200) is 22.05, cut down to 22 samples; the first setting, 25 frames at 200x,
  // gives 8.82 and so 8.
  EXPECT_EQ(view()->samplesPerFrame(), 22);
  EXPECT_EQ(view()->timerInterval(), 40);  // until the next Start or resume
  command(kCmdStop);
  command(kCmdStart);
  EXPECT_EQ(view()->timerInterval(), 100);
  // Cancel changes nothing.
  setModalRunner([&](QDialog& d) {
    auto& dialog = static_cast<CConfigDlg&>(d);
    seenRate = dialog.rateIndex();
    dialog.slowdownButton[2]->setChecked(true);
    return static_cast<int>(QDialog::Rejected);
  });
  command(kCmdConfiguration);
  // The dialog opens with the rate accepted before, while the button set in this rejected run must
  // leave no trace.
  EXPECT_EQ(seenRate, 3);
  EXPECT_EQ(view()->slowdown(), 200);
  EXPECT_EQ(view()->samplesPerFrame(), 22);
}

TEST_F(ViewTest, ArrowKeysAndStepCommandsMoveFrequencyAndAmplitude) {
  for (int i = 0; i < 12; ++i) key(Qt::Key_Right);
  EXPECT_NEAR(doc()->GetFrequency(), 1000.0, 1e-9);
  key(Qt::Key_Left);
  command(kCmdFrequencyDown);
  command(kCmdFrequencyUp);
  // Twelve steps up and one down leave eleven semitones, 943.9 Hz; the two commands cancel out.
  EXPECT_NEAR(doc()->GetFrequency(), 1000.0 * std::pow(2.0, -1.0 / 12), 1e-9);
  key(Qt::Key_Up);
  command(kCmdAmplitudeUp);
  key(Qt::Key_Down);
  EXPECT_NEAR(doc()->GetAmplitudeDb(), 61.0, 1e-9);
  command(kCmdAmplitudeDown);
  // The panes are filled by the idle updates, so they must run before the texts are read.
  app->runIdleUpdates();
  EXPECT_EQ(pane(kPaneAmplitude), "Amp=60.0dB");
  EXPECT_EQ(pane(kPaneFrequency), "Freq=  943.9Hz");
}

// Exactly one of the two is checked after each command here.
TEST_F(ViewTest, DisplayCommandsExcludeEachOther) {
  EXPECT_TRUE(frame()->queryCommand(kCmdCochleogram).checked());
  EXPECT_FALSE(frame()->queryCommand(kCmdFilterbankOnly).checked());
  command(kCmdFilterbankOnly);
  EXPECT_TRUE(frame()->queryCommand(kCmdFilterbankOnly).checked());
  EXPECT_FALSE(frame()->queryCommand(kCmdCochleogram).checked());
  command(kCmdCochleogram);
  EXPECT_TRUE(frame()->queryCommand(kCmdCochleogram).checked());
  EXPECT_FALSE(frame()->queryCommand(kCmdFilterbankOnly).checked());
}

TEST_F(ViewTest, ATonesChannelsDarkenTheCochleogramAndRaiseTheLoudness) {
  for (int i = 0; i < 12; ++i) command(kCmdFrequencyUp);  // 1 kHz
  command(kCmdStart);
  // 150 ticks show 8 + 150 * 8 = 1208 samples, about 27 ms of sound, which gives the response time
  // to build up.
  for (int tick = 0; tick < 150; ++tick) tickAndPaint();
  ASSERT_TRUE(view()->lastPicture().drawn);
  // On a logarithmic scale from 100 Hz to 10 kHz, channel 256 of 512 lies at 100 * 100^(256 /
  // 511), about 1005 Hz. Channels 500 and 10, near the two ends, must stay white.
  const int near1k = 256;  // channel at about 1 kHz
  EXPECT_LT(cochleogramGrey(near1k), 200);
  EXPECT_EQ(cochleogramGrey(500), 255);
  EXPECT_EQ(cochleogramGrey(10), 255);
  EXPECT_GT(doc()->GetLoudness(), 0);
  app->runIdleUpdates();
  EXPECT_EQ(pane(kPaneLoudness), QString::asprintf("Loud=%3d", doc()->GetLoudness()));
}

TEST_F(ViewTest, HairCellTracesReplaceTheCochleogram) {
  command(kCmdStart);
  for (int tick = 0; tick < 20; ++tick) tickAndPaint();
  // A deep copy, since the next paint draws into the same surface.
  const QImage cochleogram = view()->surface().image().copy();
  // The cochleogram is on at first, so the command turns it off. No tick follows, only a repaint,
  // so the two images differ by the display chosen and not by newer frames.
  command(kCmdCochleogram);
  view()->updateWindow();
  const QImage traces = view()->surface().image().copy();
  EXPECT_FALSE(view()->simulation().model().cochleogram());
  EXPECT_NE(cochleogram, traces);
  // Traces are drawn in pen A's colour.
  const Layout& l = view()->lastPicture().layout;
  int traced = 0;
  // One column read down the plot is enough, as the traces run across it; asking for more than
  // five matches rules out a stray pixel.
  for (int y = l.m + l.T; y < l.m + l.B; ++y) {
    if (traces.pixel(l.m + l.L + l.Q / 2, y) == QColor(64, 128, 192).rgb()) ++traced;
  }
  EXPECT_GT(traced, 5);
}

}  // namespace
}  // namespace lamello::test
