#include "testsupport/programtests.h"

#include "platform/application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testsupport {

int runProgramTests(int argc, char** argv, const std::string& program, ProgramTestOptions options)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SUITE_SOUND", options.sound.c_str(), 1);
    setenv("SUITE_SOUND_CLOCK", "manual", 1);
    unsetenv("SUITE_SNAPSHOT");
    unsetenv("SUITE_SOUND_OUT");

    std::string pattern = "/tmp/" + program + "-tests-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return 2;
    const std::string folder = buffer.data();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("SUITE_TEST_DIR", folder.c_str(), 1);
    std::string named;
    for (char c : program)
        named += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    setenv((named + "_TEST_DIR").c_str(), folder.c_str(), 1);
    if (options.orvBaseInside)
        setenv("ORVBASE", folder.c_str(), 1);
    if (options.printToPdf)
        setenv("SUITE_PRINT_PDF", (folder + "/print.pdf").c_str(), 0);
    else
        unsetenv("SUITE_PRINT_PDF");

    int status = 0;
    {
        QApplication app(argc, argv);
        platform::fixNumericLocale();
        if (options.afterStart)
            options.afterStart();
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (!std::getenv("SUITE_TEST_KEEP")) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return status;
}

std::string testDir()
{
    if (const char* dir = std::getenv("SUITE_TEST_DIR"))
        return dir;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string testPath(const std::string& name)
{
    return testDir() + "/" + name;
}

}  // namespace testsupport
