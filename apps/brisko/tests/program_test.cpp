// The brisko program as the run command starts it on a bare machine: offscreen, the file sound
// device, a snapshot of the window after a few buffers, its path printed.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <string>

#include "signals.h"
#include "support.h"
#include "testsupport/headlessrun.h"

namespace brisko::test {
namespace {

TEST(BriskoProgram, HeadlessRunCapturesByItselfAndSavesASnapshot) {
  const auto tone = toneSamples(1000, 11025, 11025, 12000);
  const std::string wav = stereoWav("program.wav", 11025, tone, tone);
  const std::string png = testPath("snapshot.png");
  // A profile of its own, without what an earlier run kept at its exit (placement, row heights).
  const std::string home = testPath("program-home");
  QFile::remove(QString::fromStdString(home + "/Orvane/brisko.conf"));
  const testsupport::HeadlessRun run =
      testsupport::runHeadless(BRISKO_EXE, png, {},
                               {{"XDG_CONFIG_HOME", home.c_str()},
                                {"SUITE_SOUND_CLOCK", "real"},
                                {"SUITE_SOUND_IN", wav.c_str()},
                                {"SUITE_SNAPSHOT_AFTER_BUFFERS", "6"},
                                {"SUITE_SNAPSHOT_AFTER_MS", "60000"}});
  EXPECT_NE(run.output.find(png), std::string::npos) << run.output;
  QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  // Somewhere in the lower half (the analysis pane) the green trace has been drawn.
  int green = 0;
  for (int y = picture.height() / 2; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) green += picture.pixel(x, y) == qRgb(64, 255, 64);
  EXPECT_GT(green, 50) << run.errors;
}

}  // namespace
}  // namespace brisko::test
