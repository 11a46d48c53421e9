// What the tests see when the program-test main runs with its options set (see optionsmain.cpp).
#include "testsupport/programtests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {
namespace {

std::optional<std::string> env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(ProgramTestOptions, PrintFileOrvBaseSoundDeviceAndTheProgramsOwnSetUp)
{
    const std::string dir = testDir();
    EXPECT_EQ(dir.rfind("/tmp/test-options-tests-", 0), 0u) << dir;
    EXPECT_EQ(env("SUITE_PRINT_PDF"), dir + "/print.pdf");
    EXPECT_EQ(env("ORVBASE"), dir);
    EXPECT_EQ(env("SUITE_SOUND"), "none");
    EXPECT_EQ(env("TS_AFTER_START"), "with-application");
}

}  // namespace
}  // namespace testsupport
