#include "replayengine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "document.h"
#include "guisupport.h"
#include "platform/messagebox.h"

namespace cuevane {
namespace {

using namespace test;

class Replay : public ::testing::Test {
 protected:
  // Opens a 16-bit recording of `frames` frames at `rate` into the document.
  void open(int rate, std::size_t frames, int channels = 1) {
    samples = bytesOf(distinctSamples(frames, channels));
    ASSERT_TRUE(wavgen::writeWav16(dir.file("in.wav"), rate, channels, distinctSamples(frames, channels)));
    ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(dir.file("in.wav"))));
  }
  // Plays on until the device has closed (bounded), `step` frames at a time.
  void playToEnd(std::uint64_t step = 300) {
    for (int i = 0; i < 100000 && !engine.canStart(); ++i) advance(step);
  }
  std::vector<std::uint8_t> played() { return playedBytes(dir.file("out.wav")); }
  std::vector<std::uint8_t> slice(double from, double to, int rate) {
    const auto a = static_cast<std::size_t>(from * rate) * 2, b = static_cast<std::size_t>(to * rate) * 2;
    return {samples.begin() + static_cast<std::ptrdiff_t>(a), samples.begin() + static_cast<std::ptrdiff_t>(b)};
  }

  TempDir dir;
  ScopedEnv sound{"SUITE_SOUND", "file"};
  ScopedEnv out{"SUITE_SOUND_OUT", dir.file("out.wav")};
  CcuevaneDoc doc;
  int changes = 0;
  ReplayEngine engine{[this] { return &doc; }, [this] { ++changes; }};
  std::vector<std::uint8_t> samples;
};

TEST(ReplayBuffers, ATenthOfASecondOf16BitSoundInWholeFrames) {
  struct Case {
    int channels, rate, bits;
    std::uint32_t bytes;
  } cases[] = {{1, 11025, 16, 2204}, {2, 44100, 16, 17640}, {2, 22050, 8, 8820}, {1, 8000, 8, 1600}};
  for (const Case& c : cases)
    EXPECT_EQ(ReplayEngine::bufferBytesFor(WaveFormat::pcm(c.channels, c.rate, c.bits)), c.bytes) << c.rate;
}

TEST_F(Replay, PlayWritesExactlyTheRecordingThenClosesAndReleases) {
  open(11025, 13613);  // 1.2347 s: the last buffer is a short one
  ASSERT_TRUE(engine.start(0.0));
  EXPECT_TRUE(engine.playing());
  EXPECT_EQ(engine.queuedCount(), 5);
  EXPECT_EQ(engine.bufferBytes(), 2204u);
  EXPECT_EQ(doc.replayPosition, 5 * 2204);
  playToEnd(1000);
  EXPECT_FALSE(engine.playing());
  EXPECT_EQ(doc.replayPosition, 0);
  EXPECT_EQ(played(), samples);
  EXPECT_GE(changes, 2);  // started and ended
}

TEST_F(Replay, AShortRecordingQueuesOnlyWhatItHolds) {
  open(8000, 2400);  // 0.3 s
  ASSERT_TRUE(engine.start(0.0));
  EXPECT_EQ(engine.queuedCount(), 3);
  advance(2400);
  EXPECT_FALSE(engine.playing());
  EXPECT_EQ(played(), samples);
}

TEST_F(Replay, StartOutsideTheRecordingOpensNothing) {
  open(8000, 8000);
  platform::MessageBoxCapture boxes;
  EXPECT_FALSE(engine.start(-0.5));
  EXPECT_FALSE(engine.start(1.0));
  EXPECT_FALSE(engine.playing());
  EXPECT_EQ(doc.replayPosition, 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Replay, ReplayTimeFollowsTheDevicePositionAndStopsWhilePaused) {
  const int rate = 8000;
  open(rate, 4 * rate);
  ASSERT_TRUE(engine.start(0.0));
  advance(2800);
  EXPECT_DOUBLE_EQ(engine.replayTime(), 0.35);
  engine.togglePause();
  EXPECT_TRUE(engine.paused());
  advance(rate * 2);  // the queued half second plays out, then the time stands still
  const double held = engine.replayTime();
  EXPECT_GT(held, 0.7);
  EXPECT_LE(held, 0.85);
  advance(rate);
  EXPECT_DOUBLE_EQ(engine.replayTime(), held);
  EXPECT_TRUE(engine.playing());
  engine.togglePause();
  advance(800);
  EXPECT_DOUBLE_EQ(engine.replayTime(), held + 0.1);
  playToEnd();
  EXPECT_EQ(played(), samples);  // no gap and nothing twice
}

TEST_F(Replay, RewindAndFastForwardMoveWhatIsHeard) {
  const int rate = 8000;
  open(rate, 20 * rate);
  ASSERT_TRUE(engine.start(0.0));
  advance(3 * rate);
  engine.rewind();  // within the first 5 s: to 0
  pump();
  EXPECT_DOUBLE_EQ(engine.replayTime(), 0.0);
  advance(10 * rate);
  EXPECT_DOUBLE_EQ(engine.replayTime(), 10.0);
  engine.rewind();
  pump();
  EXPECT_DOUBLE_EQ(engine.replayTime(), 5.0);
  engine.fastForward();
  pump();
  EXPECT_DOUBLE_EQ(engine.replayTime(), 10.0);
  advance(6 * rate);
  engine.fastForward();  // within the last 5 s: nothing
  pump();
  EXPECT_DOUBLE_EQ(engine.replayTime(), 16.0);
  playToEnd();

  // 0 to 3 s, then from 0 again to the end: the jump back to 5 s and on to 10 s played nothing.
  std::vector<std::uint8_t> expected = slice(0, 3, rate);
  const auto rest = slice(0, 20, rate);
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(played(), expected);
}

TEST_F(Replay, PlayRightAfterStopWaitsForTheOldDeviceToClose) {
  open(11025, 11025);
  ASSERT_TRUE(engine.start(0.0));
  advance(1000);
  engine.stop();
  EXPECT_FALSE(engine.playing());
  EXPECT_FALSE(engine.canStart());
  EXPECT_FALSE(engine.start(0.0));  // the old device's close is still to come
  pump();
  EXPECT_TRUE(engine.canStart());
  EXPECT_EQ(doc.replayPosition, 0);
  ASSERT_TRUE(engine.start(0.0));
  playToEnd();
  EXPECT_EQ(played(), samples);  // the new device played its own buffers whole
}

// A sound server that goes away ends replay as Stop does; the window says so once, as for a device
// that cannot be opened, and the sound layer says why on standard error. The next Play opens a
// fresh device.
TEST_F(Replay, ADeviceThatFailsEndsReplayAsStopDoesAndPlayWorksAgain) {
  for (const bool pausedFirst : {false, true}) {
    SCOPED_TRACE(pausedFirst ? "paused" : "playing");
    open(8000, 8000);
    ASSERT_TRUE(engine.start(0.0));
    advance(1200);
    if (pausedFirst) engine.togglePause();  // a paused replay has to end as well
    platform::MessageBoxCapture boxes;
    testing::internal::CaptureStderr();
    platform::soundTestClock().failDevices("the sound server went away");
    platform::soundTestClock().failDevices("once only");
    pump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sound: the output device failed: the sound server went away\n");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Failed to open replay device");
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
    EXPECT_FALSE(engine.playing());
    EXPECT_FALSE(engine.paused());
    EXPECT_TRUE(engine.canStart());
    EXPECT_EQ(engine.queuedCount(), 0);
    EXPECT_EQ(doc.replayPosition, 0);
    EXPECT_EQ(engine.replayTime(), 0.0);
    ASSERT_TRUE(engine.start(0.0));
    playToEnd();
    EXPECT_EQ(played(), samples);
  }
}

TEST_F(Replay, NoOutputDeviceSaysSo) {
  open(8000, 8000);
  ScopedEnv none{"SUITE_SOUND", "none"};
  platform::MessageBoxCapture boxes;
  EXPECT_FALSE(engine.start(0.0));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), "Failed to open replay device");
  EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
  EXPECT_FALSE(engine.playing());
  EXPECT_TRUE(engine.canStart());
}

}  // namespace
}  // namespace cuevane
