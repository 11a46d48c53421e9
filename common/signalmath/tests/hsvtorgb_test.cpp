/*
 * Compares HsvToRgb with packed colours written out channel by channel, then sweeps the hue to
 * check that zero value gives black and that the top byte stays clear.
 */
#include "signalmath/hsvtorgb.h"

#include <gtest/gtest.h>

namespace signalmath {
namespace {

// Red takes the lowest byte, so rgb(255, 128, 0) is 0x0080FF; an argument above 255 would spill
// into the next channel.
constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

TEST(HsvToRgb, ReferenceColours)
{
    struct Case {
        double hue, saturation, value;
        ColorRef expected;
    };
    // For hue 150, saturation 0.5, value 0.8, the largest channel is 0.8 x 255 = 204, the smallest
    // half of that, 102, and blue, half-way through its sector, 153.
    const Case cases[] = {
        {0.0, 0.0, 1.0, rgb(255, 255, 255)},   // white
        {120.0, 1.0, 1.0, rgb(0, 255, 0)},     // pure green
        {0.0, 1.0, 1.0, rgb(255, 0, 0)},       // red
        {240.0, 1.0, 1.0, rgb(0, 0, 255)},     // blue
        {60.0, 1.0, 1.0, rgb(255, 255, 0)},    // yellow, at a sector boundary
        {180.0, 1.0, 1.0, rgb(0, 255, 255)},   // cyan
        {300.0, 1.0, 1.0, rgb(255, 0, 255)},   // magenta
        {30.0, 1.0, 1.0, rgb(255, 128, 0)},    // half-way to yellow: 127.5 rounds up
        {90.0, 1.0, 1.0, rgb(128, 255, 0)},
        {150.0, 0.5, 0.8, rgb(102, 204, 153)},
        {210.0, 1.0, 1.0, rgb(0, 128, 255)},
        {270.0, 1.0, 1.0, rgb(128, 0, 255)},
        {330.0, 1.0, 1.0, rgb(255, 0, 128)},
        {18.0, 0.75, 1.0, rgb(255, 121, 64)},  // a filterbank bar colour
        {0.0, 0.0, 0.5, rgb(128, 128, 128)},   // grey
    };
    for (const Case& c : cases)
        EXPECT_EQ(HsvToRgb(c.hue, c.saturation, c.value), c.expected)
            << "hsv " << c.hue << ", " << c.saturation << ", " << c.value;
}

TEST(HsvToRgb, ZeroValueIsBlackForAnyHue)
{
    for (double hue = 0.0; hue < 360.0; hue += 15.0)
        EXPECT_EQ(HsvToRgb(hue, 0.6, 0.0), 0u) << "hue " << hue;
}

TEST(HsvToRgb, TopByteIsAlwaysZero)
{
    // Eight steps of 7.5 make 60 degrees, so the sweep meets each sector boundary as well as hues
    // inside the sectors.
    for (double hue = 0.0; hue < 360.0; hue += 7.5)
        EXPECT_EQ(HsvToRgb(hue, 1.0, 1.0) >> 24, 0u) << "hue " << hue;
}

}  // namespace
}  // namespace signalmath
