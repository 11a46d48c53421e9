#pragma once
// A whole brisko started inside the test process: application, document, frame and both panes on
// the offscreen display, capturing from a WAV fixture through the file device's manual clock.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>

#include <memory>
#include <ostream>

#include "app.h"
#include "briskoview.h"
#include "commandline.h"
#include "document.h"
#include "ids.h"
#include "mainframe.h"
#include "pane.h"
#include "platform/profile.h"
#include "platform/soundbackend.h"
#include "support.h"
#include "testsupport/modalanswers.h"
#include "wavemeasure.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace brisko::test {

class BriskoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(platform::Profile::pathFor("Orvane", "brisko"));
    testsupport::answerModalDialogs(nullptr);
  }
  void TearDown() override {
    testsupport::answerModalDialogs(nullptr);
    app.reset();
    pump();
  }

  // Starts brisko with a command line (flags as the shell splits them: "-s" arrives as a flag).
  void start(const std::vector<QString>& args = {}) {
    COption option;
    for (size_t i = 0; i < args.size(); ++i) {
      QString a = args[i];
      const bool flag = a.startsWith('-');
      if (flag) a.remove(0, 1);
      option.parseParam(a, flag, i + 1 == args.size());
    }
    app = std::make_unique<CBriskoApp>();
    ASSERT_TRUE(app->startUp(option));
    pump();
  }

  // Input for the file device: a stereo WAV written now.
  void input(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right, int rate = 8000) {
    inputEnv.reset();  // restores the variables before setting them anew
    inputPath = stereoWav("input.wav", rate, left, right);
    inputEnv = std::make_unique<EnvGuard>(std::initializer_list<std::pair<const char*, const char*>>{
        {"SUITE_SOUND", "file"}, {"SUITE_SOUND_IN", inputPath.c_str()}});
  }

  // Settings for the running program, as the Options command would leave them.
  void useSettings(int type, int rate, int size) {
    app->settings.DType = type;
    app->settings.SampleRate = rate;
    app->settings.FFTSize = size;
    doc()->recorder().AllocBuffers(size);
  }

  // The usual beginning: brisko started on `samples` (both channels, written at `rate`), the
  // analysis settings chosen, Start, and `buffers` buffers captured.
  void capture(const std::vector<std::int16_t>& samples, int type, int rate, int size, int buffers) {
    input(samples, samples, rate);
    start();
    useSettings(type, rate, size);
    command(kCmdStart);
    feed(buffers);
  }

  void writeSetting(const char* key, int value) {
    platform::Profile("Orvane", "brisko").writeInt("Setting", key, value);
  }

  // Lets the device fill `buffers` buffers, each handled as it arrives, then the idle updates.
  void feed(int buffers) {
    for (int i = 0; i < buffers; ++i) {
      platform::soundTestClock().advance(app->settings.FFTSize);
      pump();
    }
    app->runIdleUpdates();
  }

  void command(platform::CommandId id) {
    frame()->routeCommand(id);
    pump();
    app->runIdleUpdates();
  }

  void moveMouse(QWidget* view, int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    pump();
    app->runIdleUpdates();
  }

  CMainFrame* frame() const { return app->frame(); }
  CBriskoDoc* doc() const { return app->doc(); }
  CBriskoView* analysisView() const { return frame()->analysisView(); }
  CRtwaveView* waveView() const { return frame()->waveView(); }
  QString pane(int id) const {
    const int index = id == kPaneFrequency ? 1 : id == kPaneLevel ? 2 : id == kPaneTime ? 3 : 4;
    return frame()->paneText(index);
  }

  std::unique_ptr<CBriskoApp> app;
  std::string inputPath;
  std::unique_ptr<EnvGuard> inputEnv;
};

}  // namespace brisko::test
