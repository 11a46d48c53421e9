/*
 * Checks error() through EXPECT_EXIT, which runs it in a child process so that its exit does not
 * end the tests.
 */
#include "unixcommon/fatal.h"

#include <gtest/gtest.h>

const char* progname = "tool";

namespace {

TEST(UnixFatalError, PrintsNameAndFormattedMessageThenExitsWithOne)
{
    EXPECT_EXIT(error("could not open '%s' (%d)", "a b.raw", 7), testing::ExitedWithCode(1),
                "^tool: could not open 'a b\\.raw' \\(7\\)\n$");
}

TEST(UnixFatalError, LongMessageIsPrintedWhole)
{
    // The closing bar in the format proves that the end of the message arrived.
    const std::string longName(3000, 'x');
    EXPECT_EXIT(error("%s|", longName.c_str()), testing::ExitedWithCode(1), "^tool: x{3000}\\|\n$");
}

}  // namespace
