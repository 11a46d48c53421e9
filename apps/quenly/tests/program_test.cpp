// The quenly program as the run command starts it on a bare machine: offscreen, the file sound
// device, a snapshot of the window after a few buffers, its path printed.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "support.h"
#include "testsupport/headlessrun.h"

namespace quenly::test {
namespace {

TEST(QuenlyProgram, HeadlessRunCapturesByItselfAndDrawsThePitch) {
  const auto voice = voiced({{120, 2200, 3 * 2048}, {120, 9000, 30 * 2048}});
  const std::string wav = stereoWav("program.wav", voice, voice);
  const std::string png = testPath("snapshot.png");
  const testsupport::HeadlessRun run =
      testsupport::runHeadless(QUENLY_EXE, png, {},
                               {{"SUITE_SOUND_CLOCK", "real"},
                                {"SUITE_SOUND_IN", wav.c_str()},
                                {"SUITE_SNAPSHOT_AFTER_BUFFERS", "14"},
                                {"SUITE_SNAPSHOT_AFTER_MS", "60000"}});
  EXPECT_NE(run.output.find(png), std::string::npos) << run.output;
  QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  // The lower half of the window, inside the pitch pane, holds green trace pixels (120 Hz lies in
  // the lower half of the default 50 to 375 Hz axis).
  int green = 0;
  for (int y = picture.height() / 2; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) green += picture.pixel(x, y) == qRgb(64, 255, 64);
  EXPECT_GT(green, 10);
}

}  // namespace
}  // namespace quenly::test
