// The strivo program as the run command starts it on a bare machine: offscreen, a snapshot of the
// window, its path printed.
#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/headlessrun.h"
#include "testsupport/programtests.h"

namespace strivo {
namespace {

TEST(StrivoProgram, HeadlessRunShowsTheEmptyHistory) {
  const std::string png = testsupport::testPath("snapshot.png");
  const testsupport::HeadlessRun run = testsupport::runHeadless(STRIVO_EXE, png);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find(png), std::string::npos) << run.output;
  QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  // Every column of the empty history: white spectrum, a two-row green envelope mark.
  int envelope = 0, white = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      envelope += picture.pixel(x, y) == qRgb(0, 128, 0);
      white += picture.pixel(x, y) == qRgb(255, 255, 255);
    }
  EXPECT_GT(envelope, picture.width());
  EXPECT_GT(white, picture.width() * picture.height() / 2);
}

}  // namespace
}  // namespace strivo
