#pragma once
// A whole quenly started inside the test process: application, document, frame and both panes on
// the offscreen display, capturing from a WAV fixture through the file device's manual clock.

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <ostream>

#include "app.h"
#include "document.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/profile.h"
#include "platform/soundbackend.h"
#include "quenlyview.h"
#include "capturepane.h"
#include "support.h"
#include "testsupport/modalanswers.h"
#include "testsupport/programexit.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quenly::test {

class QuenlyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(platform::Profile::pathFor("Orvane", "quenly"));
    testsupport::answerModalDialogs(nullptr);
  }
  void TearDown() override {
    testsupport::answerModalDialogs(nullptr);
    stop();
  }

  void start() {
    app = std::make_unique<CQuenlyApp>();
    app->setArguments({});
    ASSERT_TRUE(app->initInstance());
    pump();
    app->runIdleUpdates();
  }
  // Ends the program as File > Exit does: the document's settings go to the profile.
  void stop() {
    if (app && app->mainFrame()) testsupport::exitProgram(*app);
    app.reset();
    pump();
  }

  // Input for the file device: the same samples on both channels unless a right channel is given.
  void input(const std::vector<std::int16_t>& left, std::vector<std::int16_t> right = {}) {
    if (right.empty()) right = left;
    inputEnv.reset();
    inputPath = stereoWav("input.wav", left, right);
    inputEnv = std::make_unique<EnvGuard>(std::initializer_list<std::pair<const char*, const char*>>{
        {"SUITE_SOUND", "file"}, {"SUITE_SOUND_IN", inputPath.c_str()}});
  }

  // Lets the device fill `buffers` buffers, each handled as it arrives, then the idle updates.
  void feed(int buffers) {
    for (int i = 0; i < buffers; ++i) {
      platform::soundTestClock().advance(kBufferFrames);
      pump();
    }
    app->runIdleUpdates();
  }

  void command(platform::CommandId id) {
    frame()->routeCommand(id);
    pump();
    app->runIdleUpdates();
  }

  void writeProfile(const char* section, const char* key, int value) {
    platform::Profile("Orvane", "quenly").writeInt(section, key, value);
  }
  int readProfile(const char* section, const char* key) {
    return platform::Profile("Orvane", "quenly").getInt(section, key, -999);
  }

  CMainFrame* frame() const { return app->frame(); }
  CQuenlyDoc* doc() const { return app->doc(); }
  CQuenlyView* pitchView() const { return frame()->pitchView(); }
  CRtwaveView* waveView() const { return frame()->waveView(); }
  const Track& track(int which) const { return pitchView()->tracker().track(which); }

  std::unique_ptr<CQuenlyApp> app;
  std::string inputPath;
  std::unique_ptr<EnvGuard> inputEnv;
};

}  // namespace quenly::test
