#pragma once
// A whole lamello started inside the test process on the offscreen display, and helpers to drive
// it: commands, the frame timer's ticks (called directly, so no real time passes), paints and
// modal dialogs answered by a runner.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>

#include <memory>
#include <ostream>

#include "app.h"
#include "document.h"
#include "ids.h"
#include "lamelloview.h"
#include "mainframe.h"
#include "platform/messagebox.h"
#include "testsupport/events.h"
#include "testsupport/modalanswers.h"
#include "wavfixture.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lamello::test {

using testsupport::pump;

class LamelloRun : public ::testing::Test {
 protected:
  void TearDown() override {
    testsupport::answerModalDialogs(nullptr);
    app.reset();
    pump();
  }

  static void setModalRunner(platform::ModalDialogHook::Handler handler) {
    testsupport::answerModalDialogs(std::move(handler));
  }

  // Starts lamello with a command line; false when start-up fails.
  bool start(const QStringList& args = {}) {
    app = std::make_unique<CLamelloApp>();
    app->setArguments(args);
    if (!app->initInstance()) return false;
    pump();
    return true;
  }

  void command(platform::CommandId id) {
    frame()->routeCommand(id);
    app->runIdleUpdates();
  }

  // One tick of the frame timer after the worker's pass has ended, then the paint it asked for.
  void tickAndPaint() {
    view()->simulation().waitForWorker();
    view()->tick();
    view()->updateWindow();
  }

  void key(int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &press);
  }

  QString pane(platform::CommandId id) const {
    const int index = id == kPaneLoudness ? 1 : id == kPaneAmplitude ? 2 : 3;
    return frame()->paneText(index);
  }

  // A mono 44.1 kHz WAV file written now.
  std::string wav(const std::string& name, const std::vector<std::int16_t>& samples, WavSpec spec = {}) {
    const std::string path = tempPath(name);
    writeFile(path, wavBytes(spec, samples));
    return path;
  }

  CMainFrame* frame() const { return app->frame(); }
  CLamelloDoc* doc() const { return app->doc(); }
  CLamelloView* view() const { return app->view(); }

  std::unique_ptr<CLamelloApp> app;
};

}  // namespace lamello::test
