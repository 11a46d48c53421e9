// cuevane's window tests: one QApplication on the offscreen display with the numeric locale fixed,
// the file sound device on the manual clock, and private profile and ORV base folders, all set
// before anything reads them.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "orvlib/config.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SUITE_SOUND", "file", 1);
  setenv("SUITE_SOUND_CLOCK", "manual", 1);
  unsetenv("SUITE_SNAPSHOT");
  char folder[] = "/tmp/cuevane-gui-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("ORVBASE", folder, 1);
  QApplication app(argc, argv);
  platform::fixNumericLocale();
  orv::orvsetconfig(orv::orvconfig::cuevane());
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::system((std::string("rm -rf ") + folder).c_str());
  return status;
}
