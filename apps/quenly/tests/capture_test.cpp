// quenly end to end: sound from a WAV fixture through the recorder and the document into both
// panes and the pitch tracks; pausing, repainting, two tracks and a missing device.
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

#include "appfixture.h"
#include "colours.h"
#include "pitchscale.h"
#include "platform/bitmap.h"
#include "platform/messagebox.h"
#include "capturepane.h"
#include "synthvoice.h"

namespace quenly::test {
namespace {

using QuenlyCapture = QuenlyRun;

// Three buffers of a quieter sound that sets the loudness floor, then a loud 200 Hz voice.
std::vector<std::int16_t> quietThenVoiced() {
  return voiced({{200, 2200, 3 * kBufferFrames}, {200, 9000, 40 * kBufferFrames}});
}

int values(const Track& t) { return static_cast<int>(std::count_if(t.begin(), t.end(), [](double v) { return v != 0; })); }

void space(QWidget* view) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QCoreApplication::sendEvent(view, &press);
  pump();
}

TEST_F(QuenlyCapture, AVoicedInputIsTrackedAtItsPitchTwiceEveryBuffer) {
  const auto samples = quietThenVoiced();
  std::vector<std::int16_t> right(samples.size());
  for (size_t i = 0; i < right.size(); ++i) right[i] = static_cast<std::int16_t>(i % 4000 - 2000);
  input(samples, right);
  start();
  command(kCmdStart);
  EXPECT_EQ(doc()->recorder().state(), CRecord::kRecording);
  feed(12);
  // The channel arrays hold the last buffer exactly.
  for (int i = 0; i < kBufferFrames; ++i) {
    ASSERT_EQ(doc()->channel1()[i], samples[11 * kBufferFrames + i]) << i;
    ASSERT_EQ(doc()->channel2()[i], right[11 * kBufferFrames + i]) << i;
  }
  const Track& t = track(0);
  EXPECT_EQ(values(t), 24 - 6) << "the quiet buffers set the floor and are unvoiced";
  for (int k = kTrackLength - 18; k < kTrackLength; ++k) EXPECT_NEAR(t[k], 200, 1.5) << k;
  EXPECT_EQ(values(track(1)), 0) << "the other track is not touched";
  EXPECT_EQ(waveView()->trigger(), triggerIndex(doc()->channel1()));

  // The pitch view shows the trace at 200 Hz near its right edge, in the live colour.
  pitchView()->updateWindow();
  const int h = pitchView()->height(), w = pitchView()->width();
  const int row = h - 1 - PitchToY(200, h, app->range);
  bool green = false;
  for (int dy = -2; dy <= 2; ++dy) green = green || pitchView()->surface().pixel(w - 10, row + dy) == kTraceColour;
  EXPECT_TRUE(green);
}

// A held [a] at 120 Hz started from silence, as a user sings into the program just started: the
// first frame above the threshold sets the floor and some later ones fall below three times it
// and show 0, but every value shown is the voice's own, none an octave below.
TEST_F(QuenlyCapture, AHeldVowelFromSilenceIsShownAtItsPitchBetweenItsGaps) {
  const std::vector<double> x = HeldVowel(11, 120, 2.0, 4 * kBufferFrames, 0.015);
  std::vector<std::int16_t> samples(x.size() / kBufferFrames * kBufferFrames);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(std::lround(x[i]));
  input(samples);
  start();
  command(kCmdStart);
  feed(static_cast<int>(samples.size() / kBufferFrames));
  int shown = 0, right = 0;
  for (double f : track(0)) {
    shown += f > 0;
    right += f > 0 && std::abs(f - 120) <= 6;
  }
  EXPECT_GE(shown, 40);
  EXPECT_GE(right, 0.95 * shown) << right << " of " << shown;
}

TEST_F(QuenlyCapture, RepaintsAndPausedTimeAddNoValues) {
  input(quietThenVoiced());
  start();
  command(kCmdStart);
  feed(8);
  const Track before = track(0);
  // Repaints while recording: a resize, a preferences-like update, explicit invalidations.
  frame()->resize(frame()->width() + 40, frame()->height() + 30);
  pump();
  for (int i = 0; i < 3; ++i) {
    pitchView()->invalidate();
    pitchView()->updateWindow();
  }
  doc()->updateAllViews(nullptr);
  pump();
  EXPECT_EQ(track(0), before);
  feed(1);
  EXPECT_NE(track(0), before) << "one buffer, two values";
  EXPECT_EQ(track(0)[kTrackLength - 3], before[kTrackLength - 1]);

  command(kCmdPause);
  EXPECT_EQ(doc()->recorder().state(), 0);
  const Track paused = track(0);
  feed(4);
  pitchView()->invalidate();
  pitchView()->updateWindow();
  EXPECT_EQ(track(0), paused) << "handed-back buffers and repaints while paused add nothing";
}

TEST_F(QuenlyCapture, TheSpaceKeyTogglesAndTwoTrackModeFeedsTheLiveTrack) {
  input(quietThenVoiced());
  start();
  command(kCmdTwoTracks);
  space(waveView());
  EXPECT_EQ(doc()->recorder().state(), CRecord::kRecording);
  feed(8);
  const int upper = values(track(0));
  EXPECT_GT(upper, 0);
  command(kCmdSwitch);
  feed(4);
  EXPECT_EQ(values(track(0)), upper) << "the upper track freezes";
  EXPECT_EQ(values(track(1)), 8);
  EXPECT_NEAR(track(1)[kTrackLength - 1], 200, 1.5);

  // Both colours are on screen: the frozen upper track orange, the live lower one green.
  pitchView()->updateWindow();
  const QImage& img = pitchView()->surface().image();
  int orange = 0, green = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const platform::Color c = platform::fromQRgb(img.pixel(x, y));
      (y < img.height() / 2 ? orange : green) += c == (y < img.height() / 2 ? kFrozenColour : kTraceColour);
    }
  EXPECT_GT(orange, 20);
  EXPECT_GT(green, 5);

  space(waveView());
  EXPECT_EQ(doc()->recorder().state(), 0);
}

TEST_F(QuenlyCapture, StartingTwiceKeepsRecordingAndAMissingDeviceIsReportedEachTime) {
  input(quietThenVoiced());
  start();
  command(kCmdStart);
  command(kCmdStart);
  feed(6);
  EXPECT_EQ(doc()->recorder().state(), CRecord::kRecording);
  EXPECT_EQ(values(track(0)), 12 - 6);
  command(kCmdPause);

  EnvGuard none{{"SUITE_SOUND", "none"}};
  platform::MessageBoxCapture boxes;
  const Track before = track(0);
  command(kCmdStart);
  space(waveView());
  ASSERT_EQ(boxes.boxes().size(), 2u);
  for (const auto& box : boxes.boxes()) {
    EXPECT_EQ(box.text, "Failed to open record device");
    EXPECT_EQ(box.flags & platform::mb::IconMask, platform::mb::IconExclamation);
  }
  EXPECT_EQ(doc()->recorder().state(), 0);
  feed(2);
  EXPECT_EQ(track(0), before);
}

TEST_F(QuenlyCapture, TheWaveformPaneShowsTwoTracesWhenAskedAndStartWorksFromThePitchView) {
  writeProfile("Preferences", "nchan", 2);
  input(quietThenVoiced());
  start();
  frame()->setActiveView(pitchView());
  command(kCmdStart);
  EXPECT_EQ(doc()->recorder().state(), CRecord::kRecording) << "Start reaches the document from either pane";
  feed(3);
  waveView()->updateWindow();
  const QImage& img = waveView()->surface().image();
  const int h = img.height();
  int separator = 0, upper = 0, lower = 0;
  for (int x = 0; x < img.width(); ++x) separator += platform::fromQRgb(img.pixel(x, h / 2)) == kWaveSeparatorColour;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (platform::fromQRgb(img.pixel(x, y)) == kTraceColour) (y < h / 2 ? upper : lower)++;
  EXPECT_GT(separator, img.width() / 2);
  EXPECT_GT(upper, 100);
  EXPECT_GT(lower, 100);
}

}  // namespace
}  // namespace quenly::test
