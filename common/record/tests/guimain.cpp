// The recorder's tests: one QApplication on the offscreen display and the file sound device on the
// manual clock, set before anything reads them; fixtures go to a private folder.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SUITE_SOUND", "file", 1);
  setenv("SUITE_SOUND_CLOCK", "manual", 1);
  char folder[] = "/tmp/record-tests-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("RECORD_TEST_DIR", folder, 1);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(folder);
  return status;
}
