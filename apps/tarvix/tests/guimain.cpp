// tarvix's window tests: one QApplication on the offscreen display, the file sound device on the
// manual clock, and a private profile folder, all set before anything reads them.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SUITE_SOUND", "file", 1);
    setenv("SUITE_SOUND_CLOCK", "manual", 1);
    unsetenv("SUITE_SNAPSHOT");
    unsetenv("SUITE_PRINT_PDF");
    char folder[] = "/tmp/tarvix-gui-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    setenv("XDG_CONFIG_HOME", folder, 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(folder);
    return status;
}
