// The fennick program itself: what it prints and its exit status for the paths that end before
// any connection (the replay port of the services database is privileged, so no transfer here).

#include "unixtest.h"

#include <gtest/gtest.h>

namespace {

struct ProgramCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class FennickProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(FennickProgram, PrintsAndExits)
{
    const ProgramCase& c = GetParam();
    // A resolver that gives up at once when no name server can be reached.
    const auto result = unixtest::runProgram(FENNICK_PATH, c.args, {{"RES_OPTIONS=timeout:1 attempts:1"}, {}});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FennickProgram,
    testing::Values(
        ProgramCase{"Version", {"-I", "x"}, 0, "fennick: Win32 Audio Replay Client Vs1.0\n"},
        ProgramCase{"Usage",
                    {"-q"},
                    1,
                    std::string(FENNICK_PATH) + ": invalid option -- 'q'\n"
                        "fennick: usage: fennick (-h hostname) (-r rate) (-c chan) (-s) (rawfile)\n"},
        ProgramCase{"MissingFile", {"-h", "127.0.0.1", "/nonexistent/a.raw"}, 1,
                    "fennick: could not open '/nonexistent/a.raw'\n"},
        ProgramCase{"UnknownHost", {"-h", "nonexistent.invalid", "/dev/null"}, 1,
                    "unknown host: 'nonexistent.invalid'\n"}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST(FennickProgramLimits, AMessagePastTheFileSizeLimitDoesNotEndTheProgramBySignal)
{
    // Standard error is a file that may not grow at all: the message cannot be written, but the
    // program still ends through its own path with its own status.
    unixtest::RunOptions options;
    options.fileSizeBlocks = 0;
    const auto result = unixtest::runProgram(FENNICK_PATH, {"-h", "127.0.0.1", "/nonexistent/a.raw"}, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "");
}

}  // namespace
