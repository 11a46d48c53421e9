/*
 * Runs parsedecimal over a table of accepted and refused texts, each with its own range.
 */
#include "unixcommon/decimal.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(UnixDecimal, AcceptsOnlyWholeNumbersInRange)
{
    struct Case {
        const char* text;
        long low, high;
        bool ok;
        long value;
    };
    // 2147483648 is one above INT_MAX and fails the range; the twenty-digit number has the full
    // long range, so only the overflow check can refuse it.
    const Case cases[] = {
        {"20000", 1, INT_MAX, true, 20000}, {"-1", INT_MIN, INT_MAX, true, -1}, {"+7", 1, 10, true, 7},
        {"0", 1, INT_MAX, false, 0},        {"", 1, 10, false, 0},              {"12abc", 1, 100, false, 0},
        {" 5", 1, 10, false, 0},            {"fast", 1, 10, false, 0},          {"2147483648", 1, INT_MAX, false, 0},
        {"99999999999999999999", LONG_MIN, LONG_MAX, false, 0},
    };
    for (const auto& c : cases) {
        // Refused texts expect this 0 back, which shows that value was left alone.
        long value = 0;
        EXPECT_EQ(unixcommon::parsedecimal(c.text, c.low, c.high, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

}  // namespace
