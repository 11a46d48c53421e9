// strivo end to end: a tone from a WAV fixture through the recorder, the frame ring and the
// analysis thread to the painted columns and the status bar; Start, Pause, the space bar, looking
// back with the keys and the scroll bar, the configuration dialog, a missing device and the mixer.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app.h"
#include "configdlg.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/messagebox.h"
#include "platform/soundbackend.h"
#include "spectrogramwnd.h"
#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "testsupport/modalanswers.h"
#include "testsupport/wavfixtures.h"

namespace strivo {
namespace {

using testsupport::pump;

// A stereo WAV at `rate`: a tone on the left, silence on the right.
std::string toneFile(double hz, int rate, double amplitude = 12000) {
  return testsupport::stereoWav("tone.wav", rate, testsupport::toneSamples(hz, rate, 4 * rate, amplitude));
}

class StrivoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("SUITE_SOUND", "file");
    // The program's ring outlives each test's window, and with it the running level scale that
    // earlier tests moved.
    ProgramRing().peak = 0.0f;
    ProgramRing().floor = 0.0f;
  }
  void TearDown() override {
    testsupport::answerModalDialogs(nullptr);
    app.reset();
    pump();
  }
  static void setModalRunner(platform::ModalDialogHook::Handler handler) {
    testsupport::answerModalDialogs(std::move(handler));
  }
  void start() {
    app = std::make_unique<CStrivoApp>();
    ASSERT_TRUE(app->startUp());
    frame()->resize(640, 400);
    pump();
    app->runIdleUpdates();
  }
  void command(platform::CommandId id) {
    frame()->routeCommand(id);
    pump();
    app->runIdleUpdates();
  }
  // Lets the device fill `buffers` capture buffers, each handled as it arrives, waits for the
  // analysis thread to catch up and paints once more (as the next buffer would), so that frames
  // analysed after the last paint are drawn too.
  void feed(int buffers) {
    for (int i = 0; i < buffers; ++i) {
      platform::soundTestClock().advance(wnd()->derived().bufsamples);
      pump();
    }
    waitForAnalysis();
    wnd()->invalidate(false);
    wnd()->updateWindow();
    app->runIdleUpdates();
  }
  void waitForAnalysis() {
    auto busy = [this] {
      for (int i = 0; i < kRingSize; ++i)
        if (wnd()->ring()[i].captured.load() || wnd()->ring()[i].analysing.load()) return true;
      return false;
    };
    for (int i = 0; i < 20000 && busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(busy()) << "the analysis thread did not take every frame";
  }
  void key(int qtKey, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(wnd(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(wnd(), &release);
    pump();
  }
  QString pane(int index) const { return frame()->paneText(index); }
  CMainFrame* frame() const { return app->frame(); }
  CSpectrogramWnd* wnd() const { return app->spectrogram(); }
  QRgb pixel(int x, int y) const { return wnd()->surface().image().pixel(x, y); }
  // The screen row of a column row counted from the bottom.
  int rowY(int r) const { return LayoutFor(wnd()->spectrogramRect().height()).h - 1 - r; }

  // Undone after each test: the sound device and its input file.
  testsupport::EnvGuard env;
  std::unique_ptr<CStrivoApp> app;
};

TEST_F(StrivoRun, MenuCaptionAndStatusPanes) {
  start();
  EXPECT_EQ(frame()->windowTitle(), "ORV/Strivo");
  struct Item { platform::CommandId id; const char* text; };
  const Item items[] = {{kIdStart, "&Start"},          {kIdPause, "&Pause"},     {kIdMixer, "&Mixer"},
                        {kIdConfiguration, "&Configuration"}, {kIdRefresh, "&Refresh"},
                        {kIdHomePage, "Strivo Home Page"}, {platform::cmd::AppAbout, "&About Strivo..."}};
  for (const Item& item : items) EXPECT_EQ(frame()->commandAction(item.id)->text(), item.text);
  EXPECT_EQ(pane(1), "16000Hz");
  EXPECT_EQ(pane(2), "300Hz");
  EXPECT_EQ(pane(3), "2.0ms");
  EXPECT_EQ(pane(4), "50dB");
  EXPECT_TRUE(pane(5).endsWith("dB"));
  EXPECT_TRUE(wnd()->scrollBar()->isVisible());
  EXPECT_EQ(wnd()->viewend(), kRingSize);
}

TEST_F(StrivoRun, AToneBecomesDarkColumnsAtItsFrequencyWithTicksEveryTenthOfASecond) {
  env.set("SUITE_SOUND_IN", toneFile(2000, 16000));
  start();
  command(kIdStart);
  ASSERT_TRUE(wnd()->recording());
  feed(4);
  ASSERT_EQ(wnd()->ring().writeIndex(), 54 + 3 * 56);

  const ColumnLayout layout = LayoutFor(wnd()->spectrogramRect().height());
  const int right = wnd()->spectrogramRect().width() - 1;
  // The newest buffer's 56 frames are not shown: the right edge shows frame 222 - 56 - 1 = 165.
  const int toneRow = layout.t + layout.s / 4;  // 2000 Hz is a quarter of the 8000 Hz shown
  const int highRow = layout.t + 3 * layout.s / 4;
  for (int x : {right, right - 100}) {
    EXPECT_EQ(qRed(pixel(x, rowY(toneRow))), 0) << "loud is dark in the grey map, column " << x;
    EXPECT_GT(qRed(pixel(x, rowY(highRow))), 200) << "column " << x;
  }
  // Ticks: frames 49, 99 and 149 end a tenth of a second (2 ms columns at 16000 Hz).
  for (int frameIndex : {49, 99, 149}) {
    EXPECT_EQ(pixel(right - (165 - frameIndex), rowY(0)), qRgb(128, 0, 0)) << frameIndex;
    EXPECT_NE(pixel(right - (165 - frameIndex) - 1, rowY(0)), qRgb(128, 0, 0)) << frameIndex;
  }
  // The envelope of a 12000 tone: its strip lit about the middle but not to the edges.
  const int envelopeBottom = layout.t + layout.s;
  EXPECT_EQ(pixel(right, rowY(envelopeBottom + layout.e / 2)), qRgb(0, 128, 0));
  EXPECT_NE(pixel(right, rowY(envelopeBottom)), qRgb(0, 128, 0));
  // The running peak level is in the status bar.
  EXPECT_EQ(pane(5), QStringLiteral("%1dB").arg(static_cast<int>(wnd()->ring().peak.load())));
  EXPECT_GT(wnd()->ring().peak.load(), 40.0f);

  // Pause stops the frames; the buffers handed back change nothing.
  command(kIdPause);
  EXPECT_FALSE(wnd()->recording());
  feed(2);
  EXPECT_EQ(wnd()->ring().writeIndex(), 222);
}

TEST_F(StrivoRun, StartTwiceAndTheSpaceBar) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 16000));
  start();
  command(kIdStart);
  feed(1);
  command(kIdStart);  // already recording: nothing changes
  feed(1);
  EXPECT_EQ(wnd()->ring().writeIndex(), 54 + 56);
  key(Qt::Key_Space, " ");
  EXPECT_FALSE(wnd()->recording());
  key(Qt::Key_Space, " ");
  EXPECT_TRUE(wnd()->recording());
  EXPECT_TRUE(wnd()->analysisThread().running());
}

TEST_F(StrivoRun, WithoutARecordingDeviceStartReportsAndShowsNoNewFrames) {
  env.set("SUITE_SOUND", "none");
  start();
  platform::MessageBoxCapture boxes;
  command(kIdStart);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), "Failed to open record device");
  EXPECT_FALSE(wnd()->recording());
  EXPECT_EQ(wnd()->ring().writeIndex(), 0);
}

TEST_F(StrivoRun, KeysAndScrollBarLookBackOnlyWhilePaused) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 16000));
  start();
  command(kIdStart);
  feed(1);
  key(Qt::Key_Left);
  EXPECT_EQ(wnd()->viewend(), kRingSize) << "the arrows do nothing while recording";
  command(kIdPause);
  key(Qt::Key_Left);
  EXPECT_EQ(wnd()->scrollPosition(), 3900);
  EXPECT_EQ(wnd()->viewend(), 4900);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  EXPECT_EQ(wnd()->scrollPosition(), 4000) << "held at the newest";
  EXPECT_EQ(wnd()->viewend(), kRingSize);

  using S = CSpectrogramWnd::Scroll;
  struct Step { S code; int thumb, position; };
  const Step steps[] = {{S::PageLeft, 0, 3500}, {S::LineLeft, 0, 3400}, {S::ThumbTrack, 10, 3400},
                        {S::ThumbPosition, 120, 120}, {S::LineLeft, 0, 20},  {S::PageLeft, 0, 0},
                        {S::Top, 0, 0},      {S::PageRight, 0, 500}, {S::LineRight, 0, 600}, {S::EndScroll, 0, 600}};
  for (const Step& s : steps) {
    wnd()->OnHScroll(s.code, s.thumb);
    EXPECT_EQ(wnd()->scrollPosition(), s.position) << static_cast<int>(s.code);
    EXPECT_EQ(wnd()->viewend(), s.position + 1000);
    EXPECT_EQ(wnd()->scrollBar()->value(), s.position);
  }
  // The scroll bar's own arrows go the same way.
  wnd()->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  pump();
  EXPECT_EQ(wnd()->scrollPosition(), 700);
  // Start goes back to the newest frames.
  command(kIdStart);
  EXPECT_EQ(wnd()->scrollPosition(), 4000);
  EXPECT_EQ(wnd()->viewend(), kRingSize);
}

TEST_F(StrivoRun, LookingBackShowsOlderFramesAtTheRightEdge) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 16000));
  start();
  command(kIdStart);
  feed(4);
  command(kIdPause);
  // Mark frame 65 so that it can be found on the screen: all its levels at its top.
  SpectrogramFrame& marked = wnd()->ring()[65];
  marked.levels.fill(marked.top);
  const ColumnLayout layout = LayoutFor(wnd()->spectrogramRect().height());
  const int right = wnd()->spectrogramRect().width() - 1, row = rowY(layout.t + layout.s - 2);
  key(Qt::Key_Left);  // 100 frames back: the right edge shows frame 65
  wnd()->updateWindow();
  EXPECT_EQ(qRed(pixel(right, row)), 0);
  EXPECT_NE(qRed(pixel(right - 1, row)), 0);
}

TEST_F(StrivoRun, ConfigurationColourWhilePausedResetsTheRing) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 16000));
  start();
  command(kIdStart);
  feed(3);
  command(kIdPause);
  setModalRunner([](QDialog& dialog) {
    auto& config = static_cast<CSpectrogramConfigDlg&>(dialog);
    EXPECT_TRUE(config.radio("colourmap", 0)->isChecked());
    EXPECT_EQ(config.rateList()->currentText(), "16000");
    config.radio("colourmap", 1)->click();
    config.rateList()->setCurrentText("8000");
    config.accept();
    return static_cast<int>(QDialog::Accepted);
  });
  command(kIdConfiguration);
  EXPECT_EQ(wnd()->settings().colourmap, 1);
  EXPECT_EQ(wnd()->settings().rate, 8000);
  EXPECT_EQ(wnd()->derived().winlen, 42);
  EXPECT_EQ(pane(1), "8000Hz");
  EXPECT_FALSE(wnd()->recording()) << "it was paused";
  EXPECT_EQ(wnd()->ring().writeIndex(), 0);
  wnd()->updateWindow();
  const ColumnLayout layout = LayoutFor(wnd()->spectrogramRect().height());
  const int x = wnd()->spectrogramRect().width() / 2;
  EXPECT_EQ(pixel(x, rowY(layout.t + layout.s / 2)), qRgb(0, 0, 0)) << "colour 0 of the heat map";
  const int middle = layout.t + layout.s + layout.e / 2;
  EXPECT_EQ(pixel(x, rowY(middle)), qRgb(128, 255, 0));
  EXPECT_EQ(pixel(x, rowY(middle + 1)), qRgb(128, 255, 0));
  EXPECT_EQ(pixel(x, rowY(middle + 2)), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(x, rowY(middle - 1)), qRgb(0, 0, 0));
}

TEST_F(StrivoRun, ConfigurationWhileRecordingRestartsOnOkAndStaysStoppedOnCancel) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 22050));
  start();
  command(kIdStart);
  feed(1);
  setModalRunner([](QDialog& dialog) {
    auto& config = static_cast<CSpectrogramConfigDlg&>(dialog);
    config.rateList()->setCurrentText("22050");
    config.radio("bandwidth", 45)->click();
    config.radio("tenths", 25)->click();
    config.accept();
    return static_cast<int>(QDialog::Accepted);
  });
  command(kIdConfiguration);
  EXPECT_TRUE(wnd()->recording());
  EXPECT_TRUE(wnd()->analysisThread().running());
  EXPECT_EQ(wnd()->derived().bufsamples, 2200);
  EXPECT_EQ(wnd()->recorder().frames(), 2200);
  feed(1);
  EXPECT_EQ(wnd()->ring().writeIndex(), (2200 - 784) / 55 + 1);
  EXPECT_EQ(wnd()->ring()[0].bins, 512);

  setModalRunner([](QDialog& dialog) {
    static_cast<CSpectrogramConfigDlg&>(dialog).radio("range", 70)->click();
    return static_cast<int>(QDialog::Rejected);
  });
  command(kIdConfiguration);
  EXPECT_FALSE(wnd()->recording());
  EXPECT_FALSE(wnd()->analysisThread().running());
  EXPECT_EQ(wnd()->settings().range, 50);
}

TEST_F(StrivoRun, RefreshAndThePauseTimerRedrawEveryColumn) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 16000));
  start();
  command(kIdStart);
  feed(2);
  command(kIdPause);
  // Frame 10 (the right edge shows frame 53) changes behind the picture's back: only a redraw of
  // every column shows it.
  const ColumnLayout layout = LayoutFor(wnd()->spectrogramRect().height());
  const int x = wnd()->spectrogramRect().width() - 1 - 43, y = rowY(layout.t + layout.s - 2);
  ASSERT_GT(qRed(pixel(x, y)), 200);
  SpectrogramFrame& frame10 = wnd()->ring()[10];
  frame10.levels.fill(frame10.top);
  wnd()->updateWindow();
  EXPECT_GT(qRed(pixel(x, y)), 200) << "drawn columns are not drawn again";
  command(kIdRefresh);
  wnd()->updateWindow();
  EXPECT_EQ(qRed(pixel(x, y)), 0);

  // The timer set by Pause redraws once more.
  frame10.levels.fill(frame10.top - 100);
  for (int i = 0; i < 5000 && qRed(pixel(x, y)) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    wnd()->updateWindow();
  }
  EXPECT_GT(qRed(pixel(x, y)), 200);
}

// The message names what was tried: STRIVO_MIXER when set, else the default mixer.
TEST_F(StrivoRun, MixerThatCannotStartIsReported) {
  start();
  for (const std::string mixer : {"/nonexistent/mixer", ""}) {
    SCOPED_TRACE(mixer);
    if (mixer.empty()) {
      env.unset("STRIVO_MIXER");
      env.set("PATH", "/nonexistent");  // the default mixer is not found either
    } else {
      env.set("STRIVO_MIXER", mixer);
    }
    platform::MessageBoxCapture boxes;
    command(kIdMixer);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText().toStdString(),
              "Unable to open '" + (mixer.empty() ? std::string(kDefaultMixer) : mixer) + "'");
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
  }
}

TEST_F(StrivoRun, AWindowWithNoRoomForAColumnPaintsNothing) {
  env.set("SUITE_SOUND_IN", toneFile(1000, 16000));
  start();
  command(kIdStart);
  for (const int height : {0, 1, 2}) {
    frame()->resize(300, frame()->height() - wnd()->height() + wnd()->scrollBar()->height() + height);
    pump();
    feed(1);
    EXPECT_EQ(wnd()->spectrogramRect().height(), height);
  }
}

TEST(ConfigDialog, DefaultRadiosAndTheRateList) {
  CSpectrogramConfigDlg dialog;
  dialog.setSettings(SpectrogramSettings{22050, 45, 10, 70, 1});
  EXPECT_EQ(dialog.rateList()->currentText(), "22050");
  EXPECT_TRUE(dialog.radio("bandwidth", 45)->isChecked());
  EXPECT_FALSE(dialog.radio("bandwidth", 300)->isChecked());
  EXPECT_TRUE(dialog.radio("tenths", 10)->isChecked());
  EXPECT_TRUE(dialog.radio("range", 70)->isChecked());
  dialog.radio("range", 40)->click();
  EXPECT_EQ(dialog.settings().range, 40);
  EXPECT_FALSE(dialog.radio("range", 70)->isChecked());
  EXPECT_TRUE(dialog.radio("range", 40)->isChecked());
  dialog.findChild<QPushButton*>("default")->click();
  EXPECT_EQ(dialog.settings(), SpectrogramSettings{});
  EXPECT_EQ(dialog.rateList()->currentText(), "16000");
  EXPECT_TRUE(dialog.radio("colourmap", 0)->isChecked());
  EXPECT_TRUE(dialog.radio("tenths", 20)->isChecked());
  dialog.rateList()->setCurrentText("11025");
  dialog.accept();
  EXPECT_EQ(dialog.settings().rate, 11025);
}

}  // namespace
}  // namespace strivo
