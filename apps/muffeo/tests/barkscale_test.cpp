/*
 * Checks the conversion between hertz and Bark against fixed band edges and against itself.
 */
#include "barkscale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace muffeo {
namespace {

TEST(BarkScale, BandEdgesAreTheIntegerPartsOfWholeBarks)
{
    // The edges agree with 600 * sinh(bark / 6): one Bark gives 100.46 Hz, cut to 100.
    const int expected[24] = {100,  203,  312,  430,  559,  705,  869,   1059,  1277,  1531,  1828,  2176,
                              2584, 3064, 3630, 4296, 5082, 6010, 7105, 8398, 9925, 11728, 13858, 16373};
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(int(BarkToHz(k + 1)), expected[k]) << "edge " << k;
}

TEST(BarkScale, TheTwoDirectionsAreInverse)
{
    // The tolerance grows with the frequency.
    for (double hz : {0.0, 86.1, 1000.0, 8613.3, 22050.0, -500.0})
        EXPECT_NEAR(BarkToHz(HzToBark(hz)), hz, 1e-9 * (1.0 + std::abs(hz)));
    EXPECT_NEAR(HzToBark(600.0), 6.0 * std::asinh(1.0), 1e-12);
}

}  // namespace
}  // namespace muffeo
