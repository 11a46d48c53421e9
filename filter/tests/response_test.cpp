#include "filter/response.h"

#include "filter/cascade.h"

#include "handbuilt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FilterCmul, ComplexProducts)
{
    struct Case {
        double a[2], b[2], expected[2];
    };
    const Case cases[] = {
        {{1, 0}, {3, -4}, {3, -4}},
        {{0, 1}, {0, 1}, {-1, 0}},
        {{1, 2}, {3, 4}, {-5, 10}},
        {{-1.5, 0.5}, {2, -2}, {-2, 4}},
    };
    for (const Case& k : cases) {
        double out[2];
        filtercmul(k.a, k.b, out);
        EXPECT_DOUBLE_EQ(out[0], k.expected[0]);
        EXPECT_DOUBLE_EQ(out[1], k.expected[1]);
    }
}

TEST(FilterCmul, OutputMayBeAnInput)
{
    double a[2] = {1, 2};
    const double b[2] = {3, 4};
    filtercmul(a, b, a);
    EXPECT_DOUBLE_EQ(a[0], -5);
    EXPECT_DOUBLE_EQ(a[1], 10);
}

// One first-order averaging section (1 + z^-1) / 2 and one pure gain of 3, so
// |H| = 3 |cos(w / 2)|.
filtercascade* averagerTimesThree()
{
    return filter::testing::cascadeOfNumerators({{0.5, 0.5, 0.0}, {3.0, 0.0, 0.0}});
}

TEST(FilterResponse, ProductOfTheSectionResponses)
{
    filtercascade* c = averagerTimesThree();
    for (double f : {0.0, 500.0, 1000.0, 2500.0, 4000.0})
        EXPECT_NEAR(filterresponse(c, f, 10000), 3 * std::fabs(std::cos(M_PI * f / 10000)), 1e-12)
            << f;
    filterfree(c);
}

TEST(FilterResponse, SectionWithoutGainMakesTheWholeResponseZero)
{
    filtercascade* c = averagerTimesThree();
    c->sections[1].num[0] = 0.0;  // |N| = 0 everywhere
    EXPECT_EQ(filterresponse(c, 1000, 10000), 0.0);
    c->sections[1].num[0] = 3.0;
    c->sections[1].den[0] = 0.0;  // |D| = 0 everywhere
    EXPECT_EQ(filterresponse(c, 1000, 10000), 0.0);
    filterfree(c);
}

}  // namespace
