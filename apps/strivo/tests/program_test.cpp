// The strivo program as the run command starts it on a bare machine: offscreen, a snapshot of the
// window, its path printed.
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace strivo {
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

TEST(StrivoProgram, HeadlessRunShowsTheEmptyHistory) {
  const std::string png = std::string(std::getenv("STRIVO_TEST_DIR")) + "/snapshot.png";
  std::remove(png.c_str());
  const std::string out = run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SUITE_SOUND=file "
                              "SUITE_SNAPSHOT='" + png + "' SUITE_SNAPSHOT_AFTER_MS=300 '" STRIVO_EXE "' 2>/dev/null");
  EXPECT_NE(out.find(png), std::string::npos) << out;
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
