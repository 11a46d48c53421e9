// The zelvane program as the run command starts it on a bare machine: offscreen, a snapshot of the
// window, its path printed.
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelvane {
namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char line[512];
  while (std::fgets(line, sizeof line, p)) out += line;
  pclose(p);
  return out;
}

TEST(ZelvaneProgram, HeadlessRunShowsTheLogoOverABlackWaterfall) {
  const std::string png = std::string(std::getenv("ZELVANE_TEST_DIR")) + "/snapshot.png";
  std::remove(png.c_str());
  const std::string out = run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SUITE_SOUND=file "
                              "SUITE_SNAPSHOT='" + png + "' SUITE_SNAPSHOT_AFTER_MS=300 '" ZELVANE_EXE "' 2>/dev/null");
  EXPECT_NE(out.find(png), std::string::npos) << out;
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
