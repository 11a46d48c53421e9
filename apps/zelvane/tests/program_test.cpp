// The zelvane program as the run command starts it on a bare machine: offscreen, a snapshot of the
// window, its path printed.
#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/headlessrun.h"
#include "testsupport/programtests.h"

namespace zelvane {
namespace {

TEST(ZelvaneProgram, HeadlessRunShowsTheLogoOverABlackWaterfall) {
  const std::string png = testsupport::testPath("snapshot.png");
  const testsupport::HeadlessRun run = testsupport::runHeadless(ZELVANE_EXE, png);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find(png), std::string::npos) << run.output;
  QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  int white = 0, black = 0;
  for (int y = picture.height() / 10; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y) & 0xffffff;
      white += p == 0xffffff && x < 300;
      black += p == 0;
    }
  EXPECT_GT(white, 100) << "the logo's caption";
  EXPECT_GT(black, picture.width() * picture.height() / 2);
}

}  // namespace
}  // namespace zelvane
