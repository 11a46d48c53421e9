#include "fxscale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorrel {
namespace {

struct BinCase {
    double f;
    int nbins;
    int bin;
};

TEST(VorrelFxScale, FrequenciesFallInTheirBins) {
    const BinCase cases[] = {
        {100, 128, 28},   // trunc(ln(100/60) / ln 10 x 128 + 0.5)
        {60, 128, 0},     {600, 128, -1},  // the top edge lies outside
        {59, 128, 0},     // just below 60 Hz still rounds into bin 0
        {50, 128, -1},    {530, 10, 9}, {599, 10, -1},    {0, 128, -1},
        {-5, 128, -1},    {INFINITY, 128, -1}, {NAN, 128, -1},
    };
    for (const auto& c : cases) {
        int got = FxBin(c.f, c.nbins);
        if (c.bin < 0)
            EXPECT_FALSE(validBin(got, c.nbins)) << c.f;
        else
            EXPECT_EQ(got, c.bin) << c.f;
    }
}

TEST(VorrelFxScale, BinEdgesAreLogarithmicFrom60To600) {
    EXPECT_DOUBLE_EQ(BinFrequency(0, 0, 128), 60);
    EXPECT_NEAR(BinFrequency(127, 1, 128), 600, 1e-9);
    EXPECT_NEAR(BinFrequency(5, 0.5, 10), 0.5 * (60 * std::pow(10, 0.5) + 60 * std::pow(10, 0.6)), 1e-9);
}

TEST(VorrelFxScale, JitterBinsSpanMinusToPlusFiftyPercent) {
    EXPECT_EQ(JitterBin(0, 128), 64);
    EXPECT_EQ(JitterBin(-50, 128), 0);
    EXPECT_FALSE(validBin(JitterBin(50, 128), 128));
    EXPECT_FALSE(validBin(JitterBin(-60, 128), 128));
    EXPECT_FALSE(validBin(JitterBin(NAN, 128), 128));
}

TEST(VorrelFxScale, RegularityIncludesTheTenPercentBounds) {
    EXPECT_TRUE(IsRegular(110, 100, 300));
    EXPECT_TRUE(IsRegular(300, 100, 90));
    EXPECT_FALSE(IsRegular(111, 100, 89));
}

}  // namespace
}  // namespace vorrel
