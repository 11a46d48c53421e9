/*
 * Table test of Log10Floor on both sides of its threshold, with zero, negative and infinite
 * negative input.
 */
#include "signalmath/log10floor.h"

#include <gtest/gtest.h>

#include <limits>

namespace signalmath {
namespace {

TEST(Log10Floor, ValuesAtAndAroundTheFloor)
{
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {
        {0.00001, -5.0},  // the threshold itself is its own logarithm
        {0.000009999, -5.0},
        {0.0, -5.0},
        {-1.0, -5.0},
        {-std::numeric_limits<double>::infinity(), -5.0},
        {0.0001, -4.0},
        {1.0, 0.0},
        {1000.0, 3.0},
        {2.0, 0.30102999566398120},
    };
    // At 0.00001 itself the comparison with the threshold is false and std::log10 answers, hence a
    // tolerance instead of equality.
    for (const Case& c : cases)
        EXPECT_NEAR(Log10Floor(c.x), c.expected, 1e-12) << "x = " << c.x;
}

}  // namespace
}  // namespace signalmath
