#include "filter/resonator.h"
#include "filter/response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(FilterResonator, UnityGainAtCentreAndNoneAtTheEnds)
{
    struct Case {
        double f, bw, fs;
    };
    const Case cases[] = {{1000, 100, 10000}, {250, 50, 8000}, {10000, 500, 44100}};
    for (const Case& k : cases) {
        filtercascade* c = filterresonator(k.f, k.bw, k.fs);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(filterresponse(c, k.f, k.fs), 1.0, 1e-12) << k.f;
        EXPECT_NEAR(filterresponse(c, 0, k.fs), 0.0, 1e-12) << k.f;
        EXPECT_NEAR(filterresponse(c, k.fs / 2, k.fs), 0.0, 1e-12) << k.f;
        // Away from the centre the gain falls: a resonance, not a flat band.
        EXPECT_LT(filterresponse(c, k.f * 0.5, k.fs), 0.5) << k.f;
        filterfree(c);
    }
}

TEST(FilterResonator, CoefficientsAtOneKilohertz)
{
    filtercascade* c = filterresonator(1000, 100, 10000);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->nsections, 1);
    const filtersection& s = c->sections[0];
    ASSERT_EQ(s.ncoef, 3);
    const double r = 1.0 - M_PI * 100 / 10000;
    EXPECT_DOUBLE_EQ(s.den[0], 1.0);
    EXPECT_DOUBLE_EQ(s.den[1], -2.0 * r * std::cos(2.0 * M_PI * 0.1));
    EXPECT_DOUBLE_EQ(s.den[2], r * r);
    EXPECT_EQ(s.num[1], 0.0);
    EXPECT_DOUBLE_EQ(s.num[2], -s.num[0]);
    EXPECT_GT(s.num[0], 0.0);
    EXPECT_LT(s.num[0], 0.1);  // a narrow resonance needs a small input gain
    for (int k = 0; k <= s.ncoef; ++k)
        EXPECT_EQ(s.state[k], 0.0);
    filterfree(c);
}

// Bad parameters: at 0 Hz and at half the sampling rate there is no gain to scale to 1.
TEST(FilterResonator, CentreWithoutGainIsRefused)
{
    const std::string message =
        "filter: resonator frequency must lie between 0 and half the sampling rate\n";
    for (double f : {0.0, 5000.0, -100.0, 6000.0}) {
        ::testing::internal::CaptureStderr();
        filtercascade* c = filterresonator(f, 100, 10000);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), message) << f;
        EXPECT_EQ(c, nullptr) << f;
        filterfree(c);
    }
}

}  // namespace
