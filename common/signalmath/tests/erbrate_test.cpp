/*
 * Checks the frequency to ERB-rate conversion against fixed values, for strict growth, and for a
 * round trip through its inverse, from 0 to 22050 Hz.
 */
#include "signalmath/erbrate.h"

#include <gtest/gtest.h>

namespace signalmath {
namespace {

TEST(ErbRate, ReferenceValues)
{
    EXPECT_DOUBLE_EQ(ErbRate(0.0), 0.0);
    // 11.17268 ln(1 + 46.06538 f / (f + 14678.49)), evaluated independently.
    EXPECT_NEAR(ErbRate(1000.0), 15.3144, 1e-3);
    EXPECT_NEAR(ErbRate(100.0), 3.0315, 1e-3);
    EXPECT_NEAR(ErbRate(22050.0), 37.4882, 1e-3);
}

TEST(ErbRate, IsIncreasing)
{
    double previous = ErbRate(0.0);
    for (double hz = 10.0; hz <= 22050.0; hz += 10.0) {
        const double e = ErbRate(hz);
        ASSERT_GT(e, previous) << hz;
        previous = e;
    }
}

TEST(ErbRate, InverseReturnsTheFrequency)
{
    EXPECT_NEAR(ErbRateToHz(0.0), 0.0, 0.01);
    // Steps of 7 land exactly on 22050 (7 x 3150), so the top frequency is checked too.
    for (double hz = 0.0; hz <= 22050.0; hz += 7.0)
        ASSERT_NEAR(ErbRateToHz(ErbRate(hz)), hz, 0.01) << hz;
}

}  // namespace
}  // namespace signalmath
