/*
 * Runs the application in-process and drives it as a user would, with opened files, routed
 * commands and key taps, then checks the status pane, the mark rows, the message boxes and the
 * files written. Environment variables set by the fixture send the sound to a file and the
 * settings to a temporary directory. Sound time moves when a test calls advance(), counted in
 * frames, so the expected times are exact: at 8000 Hz, 1200 frames are 0.15 s.
 */
#include "app.h"

#include <gtest/gtest.h>

#include "cuevaneview.h"
#include "document.h"
#include "guisupport.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/messagebox.h"

namespace cuevane {
namespace {

using namespace test;

// The whole program on the offscreen display, started as main() would start it.
class Program : public ::testing::Test {
 protected:
  // Called by each test itself and not from SetUp, so that a test can store settings before the
  // program reads them.
  void start() {
    app = std::make_unique<CcuevaneApp>();
    ASSERT_TRUE(app->initInstance());
    frame = app->frame();
    view = app->view();
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // The frame saves its placement through the application's profile, so it is closed before the
    // application is destroyed.
    if (frame) frame->close();
    app.reset();
  }
  std::string writeWav(const std::string& name, int rate, std::size_t frames) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(wavgen::writeWav16(path, rate, 1, distinctSamples(frames)));
    return path;
  }
  QString pane() {
    // The pane's text is set by an update handler, so the updates must run before it is read. A
    // disabled pane is reported as an empty string.
    frame->runIdleUpdates();
    return frame->paneEnabled(1) ? frame->paneText(1) : QString();
  }

  // Declared first because config and out take their paths from it; members are built in the order
  // of declaration.
  TempDir dir;
  ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
  ScopedEnv sound{"SUITE_SOUND", "file"};
  ScopedEnv out{"SUITE_SOUND_OUT", dir.file("out.wav")};
  std::unique_ptr<CcuevaneApp> app;
  CMainFrame* frame = nullptr;
  CcuevaneView* view = nullptr;
};

TEST_F(Program, ReplayPaneShowsTheTimeWhileReplayRuns) {
  start();
  EXPECT_EQ(view->rows().size(), 0u);  // a new empty document
  const std::string path = writeWav("take.wav", 8000, 2400);  // 0.3 s
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  EXPECT_EQ(view->rows().size(), 2u);
  EXPECT_EQ(pane(), "");
  ASSERT_TRUE(frame->routeCommand(kCmdPlay));
  EXPECT_EQ(pane(), "0.00");
  advance(1200);
  EXPECT_EQ(pane(), "0.15");
  frame->routeCommand(kCmdPause);
  // The 2400 frames are 4800 bytes, three buffers of 1600, so all of them were queued when play
  // began. Pause cannot hold them back and the time runs on to 0.30.
  advance(2000);
  EXPECT_EQ(pane(), "0.30");  // paused after the last block: still running until Stop
  frame->routeCommand(kCmdStop);
  // Stop only asks for the close; the device's report arrives as an event and needs the event loop
  // to run.
  pump();
  EXPECT_EQ(pane(), "");
  EXPECT_EQ(playedBytes(dir.file("out.wav")), bytesOf(distinctSamples(2400)));
}

TEST_F(Program, OpenFailuresSayWhyAndChangeNothing) {
  start();
  const std::string path = writeWav("take.wav", 8000, 8000);
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  platform::MessageBoxCapture boxes;
  const std::string notes = dir.file("notes.txt");
  writeFile(notes, {'x'});
  EXPECT_FALSE(app->openDocumentFile(QString::fromStdString(notes)));
  EXPECT_EQ(boxes.lastText().toStdString(), "Unknown file type '" + notes + "'");
  EXPECT_EQ(boxes.boxes().back().flags & platform::mb::IconMask, platform::mb::IconExclamation);
  const std::string broken = dir.file("broken.wav");
  // Four bytes carry the right tag but no header, so the file gets past the test of its type and
  // fails as a WAV.
  writeFile(broken, {'R', 'I', 'F', 'F'});
  EXPECT_FALSE(app->openDocumentFile(QString::fromStdString(broken)));
  EXPECT_EQ(boxes.lastText().toStdString(), "Not WAV format '" + broken + "'");
  EXPECT_EQ(boxes.boxes().size(), 2u);

  EXPECT_EQ(app->doc()->audioPath(), path);
  // 8000 mono frames of 2 bytes: the first recording is still loaded after both failures.
  EXPECT_EQ(app->doc()->byteCount(), 16000);
  EXPECT_TRUE(frame->routeCommand(kCmdPlay));
  EXPECT_TRUE(view->replay().playing());
}

TEST_F(Program, PlayWithoutAnOutputDeviceSaysSo) {
  start();
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(writeWav("take.wav", 8000, 8000))));
  // Set after start(), so the failure comes when Play opens the device and not at start-up.
  ScopedEnv none{"SUITE_SOUND", "none"};
  platform::MessageBoxCapture boxes;
  frame->routeCommand(kCmdPlay);
  EXPECT_EQ(boxes.lastText(), "Failed to open replay device");
  EXPECT_EQ(pane(), "");
}

TEST_F(Program, MarksMadeWhileListeningAreSavedIntoTheOrvFileAndComeBack) {
  start();
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(addSpeech(path, distinctSamples(16000), 1.0 / 8000));
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  frame->routeCommand(kCmdPlay);
  advance(4000);
  // The marks fall at 4000 / 8000 = 0.50 s and, 6000 frames later, at 10000 / 8000 = 1.25 s.
  tapKey(view, Qt::Key_S);
  advance(6000);
  tapKey(view, Qt::Key_E);
  // Saved while replay is still running, so saving must not depend on a stopped engine.
  ASSERT_TRUE(frame->routeCommand(platform::cmd::FileSave));
  frame->routeCommand(kCmdStop);
  pump();

  // Opening the file again refills the list, so the rows compared below come from the saved index
  // and not from memory.
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  std::vector<std::string> rows;
  for (const MarkRow& r : view->rows().rows()) rows.push_back(r.time + " " + r.label);
  EXPECT_EQ(rows, (std::vector<std::string>{"0.00 Start", "0.50 S", "1.25 E", "2.00 End"}));
  const auto items = itemsOfType(path, 5);
  ASSERT_EQ(items.size(), 1u);
  // One frame for each of the four rows, Start and End included.
  EXPECT_EQ(items[0].frames, 4);
}

TEST_F(Program, PlacementIsKeptInThePositionSection) {
  {
    // The inner block ends this profile object before the program opens its own.
    platform::Profile profile(QStringLiteral("Orvane"), QStringLiteral("cuevane"));
    profile.writeInt("position", "maximised", 0);
    profile.writeInt("position", "left", 100);
    profile.writeInt("position", "top", 80);
    profile.writeInt("position", "width", 640);
    profile.writeInt("position", "height", 480);
  }
  start();
  const platform::WindowPlacement p = frame->placement();
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 480);
  frame->moveWindow(120, 90, 500, 300);
  frame->close();
  // Keeps TearDown from closing the frame a second time.
  frame = nullptr;
  platform::Profile profile(QStringLiteral("Orvane"), QStringLiteral("cuevane"));
  // Each default differs from the expected value, so an entry that was never written fails the
  // test.
  EXPECT_EQ(profile.getInt("position", "maximised", 1), 0);
  EXPECT_EQ(profile.getInt("position", "width", 0), 500);
  EXPECT_EQ(profile.getInt("position", "height", 0), 300);
}

}  // namespace
}  // namespace cuevane
