// zelvane end to end: a tone from a WAV fixture through the recorder and the analysis to the
// painted waterfall, Start and stop, a missing device, the full-screen toggle and the size limits.
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app.h"
#include "childview.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"
#include "platform/soundbackend.h"
#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "testsupport/wavfixtures.h"

namespace zelvane {
namespace {

using testsupport::pump;

// Writes a 16 kHz stereo tone (left) with silence on the right, for the file device to capture.
std::string toneFile(double hz) {
  return testsupport::stereoWav("tone.wav", 16000, testsupport::toneSamples(hz, 16000, 32768, 12000));
}

class ZelvaneRun : public ::testing::Test {
 protected:
  void SetUp() override { env.set("SUITE_SOUND", "file"); }
  void TearDown() override {
    app.reset();
    pump();
  }
  void start() {
    app = std::make_unique<CZelvaneApp>();
    ASSERT_TRUE(app->startUp());
    pump();
    // A 512-pixel wide view: every other bin, one per column.
    frame()->resize(frame()->width() - view()->width() + 512, 400);
    pump();
    app->runIdleUpdates();
  }
  void command(platform::CommandId id) {
    frame()->routeCommand(id);
    pump();
    app->runIdleUpdates();
  }
  // Lets the device fill `blocks` buffers of 1024 frames, each handled and painted.
  void feed(int blocks) {
    for (int i = 0; i < blocks; ++i) {
      platform::soundTestClock().advance(1024);
      pump();
      view()->updateWindow();
    }
  }
  void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(view(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QCoreApplication::sendEvent(view(), &release);
    pump();
    app->runIdleUpdates();
  }
  // The first column that shows `bin`.
  int columnOf(int bin) const { return (bin * view()->width() + 1023) / 1024; }
  CMainFrame* frame() const { return app->frame(); }
  CChildView* view() const { return app->view(); }
  bool checked(platform::CommandId id) const { return frame()->queryCommand(id).checked(); }

  // Undone after each test: the sound device and its input file.
  testsupport::EnvGuard env;
  std::unique_ptr<CZelvaneApp> app;
};

TEST_F(ZelvaneRun, MenuCaptionAndKeys) {
  start();
  EXPECT_EQ(frame()->windowTitle(), "Audio Waterfall");
  EXPECT_EQ(frame()->commandAction(kIdStart)->text(), "&Start\t(Ctrl-S)");
  EXPECT_EQ(frame()->commandAction(kIdFullScreen)->text(), "F&ull Screen\t(Ctrl-U)");
  EXPECT_EQ(frame()->commandAction(platform::cmd::AppAbout)->text(), "&About zelvane...");
  EXPECT_FALSE(frame()->routeCommand(platform::cmd::EditCopy)) << "the edit keys have no handler";
}

TEST_F(ZelvaneRun, AboutShowsTheVersionModally) {
  start();
  QStringList texts;
  platform::ModalDialogHook about([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "About zelvane");
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return static_cast<int>(QDialog::Accepted);
  });
  command(platform::cmd::AppAbout);
  EXPECT_EQ(about.calls(), 1);
  EXPECT_TRUE(texts.contains("zelvane Version 1.0")) << texts.join('|').toStdString();
}

TEST_F(ZelvaneRun, ATonePaintsItsBinAsTheTallestBarAtTheBottom) {
  env.set("SUITE_SOUND_IN", toneFile(2000));  // bin 256, column 128
  start();
  ASSERT_EQ(view()->width(), 512);
  key(Qt::Key_S, Qt::NoModifier, "s");
  ASSERT_TRUE(view()->running());
  EXPECT_TRUE(checked(kIdStart));
  feed(6);

  const QImage& history = view()->history();
  ASSERT_EQ(history.size(), view()->size());
  const int bottom = history.height() - 2;
  // The tone's column holds a full bar (31 rows) topped by the hottest colour; far from it, nothing.
  EXPECT_EQ(history.pixel(128, bottom), qRgb(0, 0, 175)) << "colour entry 2 at the bottom";
  EXPECT_EQ(history.pixel(128, bottom - 30), qRgb(143, 0, 0)) << "entry 62 at the top";
  EXPECT_EQ(history.pixel(450, bottom) & 0xffffff, 0u);
  // Older rows have scrolled up: the tone's column is lit higher up as well.
  EXPECT_NE(history.pixel(128, bottom - 40) & 0xffffff, 0u);
  // The window shows the history with the logo over the top-left corner only.
  const QImage& shown = view()->surface().image();
  EXPECT_EQ(shown.pixel(128, bottom), history.pixel(128, bottom));
  EXPECT_NE(shown.copy(0, 0, 300, 300), history.copy(0, 0, 300, 300));
  EXPECT_EQ(shown.copy(300, 0, 212, 300), history.copy(300, 0, 212, 300));

  // Start again stops: no more blocks are analysed.
  command(kIdStart);
  EXPECT_FALSE(view()->running());
  EXPECT_FALSE(checked(kIdStart));
  const auto samples = view()->analysis().samples();
  feed(3);
  EXPECT_EQ(view()->analysis().samples(), samples);
}

TEST_F(ZelvaneRun, WithoutARecordingDeviceStartReportsAndStaysOff) {
  env.set("SUITE_SOUND", "none");
  start();
  platform::MessageBoxCapture boxes;
  command(kIdStart);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), "Failed to open record device");
  EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
  EXPECT_FALSE(view()->running());
  command(kIdStart);
  EXPECT_EQ(boxes.boxes().size(), 2u) << "once per attempt";
}

TEST_F(ZelvaneRun, ResizingStartsANewBlackHistory) {
  env.set("SUITE_SOUND_IN", toneFile(1000));
  start();
  command(kIdStart);
  feed(3);
  ASSERT_NE(view()->history().pixel(columnOf(128), view()->height() - 2) & 0xffffff, 0u);
  frame()->resize(700, 300);
  pump();
  view()->updateWindow();
  const QImage& history = view()->history();
  ASSERT_EQ(history.size(), view()->size());
  // Only the newest row of bars is in it; everything above is black.
  for (int y = 0; y < history.height() - 40; y += 7)
    for (int x = 0; x < history.width(); x += 13) ASSERT_EQ(history.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
}

TEST_F(ZelvaneRun, FullScreenCoversTheScreenAndTheToggleRestoresTheFrame) {
  start();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(frame()->maximumSize(), QSize(screen.width() + 20, screen.height() + 100));
  frame()->setGeometry(40, 30, 500, 350);
  pump();
  const QRect before = frame()->geometry();

  key(Qt::Key_Escape);  // Esc in the normal window enters full screen too
  EXPECT_TRUE(frame()->fullScreen());
  EXPECT_TRUE(checked(kIdFullScreen));
  EXPECT_EQ(frame()->savedFrameRect(), before);
  EXPECT_EQ(QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size()), screen);

  key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_FALSE(frame()->fullScreen());
  EXPECT_FALSE(checked(kIdFullScreen));
  EXPECT_TRUE(frame()->savedFrameRect().isEmpty());
  EXPECT_EQ(frame()->geometry(), before);
}

}  // namespace
}  // namespace zelvane
