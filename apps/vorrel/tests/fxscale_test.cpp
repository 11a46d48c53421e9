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
        {100, 128, 28},   // floor(ln(100/60) / ln 10 x 128) = floor(28.39)
        {60, 128, 0},     {600, 128, -1},  // the top edge lies outside
        {59.9, 128, -1},  // below 60 Hz is off the scale
        {50, 128, -1},    {530, 10, 9}, {599, 10, 9},   {0, 128, -1},
        {-5, 128, -1},    {INFINITY, 128, -1}, {NAN, 128, -1},
        {60 * 1.2589254117941673, 10, 1},  // 60 x 10^0.1, the lower edge of bin 1 (python3)
        {75.5, 10, 0},    {75.6, 10, 1},    {70, 10, 0},   {70, 128, 8},
        {1 / (735 * (1 / 44100.0)), 128, 0},  // 60 Hz as a period of 735 samples at 44.1 kHz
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
    // Bin i is centred on -50 + i x 100 / nbins: 0 % sits mid-bin, the edges half a bin either side.
    EXPECT_EQ(JitterBin(0.39, 128), 64);
    EXPECT_EQ(JitterBin(-0.39, 128), 64);
    EXPECT_EQ(JitterBin(0.4, 128), 65);
    EXPECT_EQ(JitterBin(-4.9, 10), 5);
    EXPECT_EQ(JitterBin(-5.1, 10), 4);
    EXPECT_FALSE(validBin(JitterBin(-50.5, 128), 128));  // below bin 0's lower edge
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
