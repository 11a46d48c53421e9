// vorrel's window tests: one QApplication on the offscreen display with the numeric locale fixed,
// and private profile, ORV base and PDF folders, all set before anything reads them.
#include "platform/application.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SUITE_SOUND", "none", 1);
    unsetenv("SUITE_SNAPSHOT");
    char folder[] = "/tmp/vorrel-gui-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("ORVBASE", folder, 1);
    QApplication app(argc, argv);
    platform::fixNumericLocale();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
