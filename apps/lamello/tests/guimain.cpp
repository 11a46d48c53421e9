// lamello's window tests: one QApplication on the offscreen display and a private profile
// folder, both set before anything reads them.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SUITE_SOUND", "file", 1);
  setenv("SUITE_SOUND_CLOCK", "manual", 1);
  unsetenv("SUITE_SNAPSHOT");
  char folder[] = "/tmp/lamello-tests-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("TMPDIR", folder, 1);
  setenv("SUITE_PRINT_PDF", (std::string(folder) + "/print.pdf").c_str(), 0);  // set it to keep the page
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::system((std::string("rm -rf ") + folder).c_str());
  return status;
}
