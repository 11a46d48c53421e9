#include "sampleconvert.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SampleConvert, VolumeWordScalesLeftByItsLowHalfAndRightByItsHigh)
{
    // 16-bit stereo frame (16384, -16384) and 8-bit mono samples 192, 64.
    const std::uint8_t stereo16[] = {0x00, 0x40, 0x00, 0xC0};
    const std::uint8_t mono8[] = {192, 64};
    struct Case {
        std::uint32_t volume;
        float left, right, mono0;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 0.5f, -0.5f, 0.5f},
        {0x0000FFFF, 0.5f, 0.0f, 0.5f},     // right silenced
        {0xFFFF0000, 0.0f, -0.5f, 0.0f},    // left (and mono) silenced
        {0x80008000, 0.25f, -0.25f, 0.25f}, // half on both
        {0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.volume);
        float out[2];
        pcmToFloat(stereo16, 2, 16, 2, c.volume, out);
        EXPECT_NEAR(out[0], c.left, 1e-4);
        EXPECT_NEAR(out[1], c.right, 1e-4);
        pcmToFloat(mono8, 2, 8, 1, c.volume, out);
        EXPECT_NEAR(out[0], c.mono0, 1e-4);
        EXPECT_NEAR(out[1], -c.mono0, 1e-4) << "mono uses the left volume for every sample";
    }
}

TEST(SampleConvert, ChannelsAndSixteenBitRounding)
{
    EXPECT_EQ(mapChannels(std::vector<int>{1, 2, 3}, 1, 2), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(mapChannels(std::vector<int>{1, 9, 2, 8}, 2, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(floatToPcm16(1.5f), 32767);
    EXPECT_EQ(floatToPcm16(-1.5f), -32768);
    EXPECT_EQ(floatToPcm16(0.5f), 16384);
    EXPECT_EQ(floatToPcm16(-0.5f / 32768), -1) << "rounds half away from zero";
}
