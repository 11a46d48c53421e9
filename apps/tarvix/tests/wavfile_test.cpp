#include "wavinput.h"
#include "wavwriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wavfixture.h"

namespace tarvix {
namespace {

using test::Pcm16;
using test::WavBytes;
using test::WavSpec;

std::optional<sigclass::Waveform> ReadBytes(const std::vector<unsigned char>& bytes)
{
    const std::string path = test::TempPath("in.wav");
    test::WriteFile(path, bytes);
    return ReadWavFile(path);
}

TEST(TarvixWavRead, StereoSixteenBitGivesItsLeftChannel)
{
    WavSpec spec;
    spec.channels = 2;
    spec.rate = 8000;
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(static_cast<std::int16_t>(i * 30 - 15000));
        frames.push_back(static_cast<std::int16_t>(-7));
    }
    const auto wave = ReadBytes(WavBytes(spec, Pcm16(frames)));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Length(), 1000);
    EXPECT_DOUBLE_EQ(wave->Rate(), 8000.0);
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ((*wave)[i], (i - 1) * 30 - 15000) << i;
}

TEST(TarvixWavRead, EightBitSamplesAreCentredAndScaled)
{
    WavSpec spec;
    spec.bits = 8;
    const auto wave = ReadBytes(WavBytes(spec, {128, 0, 255, 129}));
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->Length(), 4);
    EXPECT_EQ((*wave)[1], 0.0);
    EXPECT_EQ((*wave)[2], -32768.0);
    EXPECT_EQ((*wave)[3], 127 * 256.0);
    EXPECT_EQ((*wave)[4], 256.0);
}

TEST(TarvixWavRead, OtherChunksAreSkippedAndMissingDataStaysZero)
{
    WavSpec spec;
    spec.chunksBeforeFmt = {"LIST"};
    spec.chunksBeforeData = {"fact", "LIST"};
    spec.fmtSize = 18;
    auto wave = ReadBytes(WavBytes(spec, Pcm16({1, 2, 3})));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Length(), 3);
    EXPECT_EQ((*wave)[3], 3.0);

    spec.dataSizeOverride = 20;  // ten samples promised, three present
    wave = ReadBytes(WavBytes(spec, Pcm16({1, 2, 3})));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Length(), 10);
    EXPECT_EQ((*wave)[3], 3.0);
    EXPECT_EQ((*wave)[4], 0.0);
    EXPECT_EQ((*wave)[10], 0.0);
}

TEST(TarvixWavRead, DataSizeBeyondTheFileIsBoundedByTheFileLength)
{
    // 44 header bytes and 100 sample bytes: a 144-byte file whose header promises 0x0FFFFFFE
    // data bytes. Its frames are bounded by the 144 bytes, so 144 / frame bytes of them.
    struct Case {
        std::uint16_t channels;
        int presentFrames;
        int expectedLength;
    };
    const Case cases[] = {{1, 50, 72}, {2, 25, 36}};
    for (const Case& c : cases) {
        WavSpec spec;
        spec.channels = c.channels;
        spec.dataSizeOverride = 0x0FFFFFFE;
        std::vector<std::int16_t> samples;
        for (int i = 0; i < c.presentFrames * c.channels; ++i) samples.push_back(static_cast<std::int16_t>(i + 1));
        const auto bytes = WavBytes(spec, Pcm16(samples));
        ASSERT_EQ(bytes.size(), 144u);
        const auto wave = ReadBytes(bytes);
        ASSERT_TRUE(wave) << c.channels;
        ASSERT_EQ(wave->Length(), c.expectedLength) << c.channels;
        for (int i = 1; i <= c.presentFrames; ++i) ASSERT_EQ((*wave)[i], (i - 1) * c.channels + 1) << i;
        for (int i = c.presentFrames + 1; i <= c.expectedLength; ++i) ASSERT_EQ((*wave)[i], 0.0) << i;
    }
}

TEST(TarvixWavRead, FramesWiderThanOneBlockAreRead)
{
    WavSpec spec;
    spec.channels = 300;  // 600-byte frames
    std::vector<std::int16_t> frames(300 * 3, 1);
    frames[0] = 11;
    frames[300] = 22;
    frames[600] = 33;
    const auto wave = ReadBytes(WavBytes(spec, Pcm16(frames)));
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->Length(), 3);
    EXPECT_EQ((*wave)[1], 11.0);
    EXPECT_EQ((*wave)[2], 22.0);
    EXPECT_EQ((*wave)[3], 33.0);
}

TEST(TarvixWavRead, UnreadableFilesAreRefused)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const auto good = Pcm16({100, 200});
    auto spec = [](auto change) {
        WavSpec s;
        change(s);
        return s;
    };
    std::vector<unsigned char> notRiff = WavBytes({}, good);
    notRiff[0] = 'X';
    std::vector<unsigned char> notWave = WavBytes({}, good);
    notWave[8] = 'X';
    std::vector<unsigned char> noData = WavBytes({}, good);
    noData.resize(36);
    const Case cases[] = {
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"format chunk of 20 bytes", WavBytes(spec([](WavSpec& s) { s.fmtSize = 20; }), good)},
        {"format chunk of 14 bytes", WavBytes(spec([](WavSpec& s) { s.fmtSize = 14; }), good)},
        {"no channel", WavBytes(spec([](WavSpec& s) { s.channels = 0; }), good)},
        {"rate 0", WavBytes(spec([](WavSpec& s) { s.rate = 0; }), good)},
        {"24 bits", WavBytes(spec([](WavSpec& s) { s.bits = 24; }), good)},
        {"no whole frame", WavBytes(spec([](WavSpec& s) { s.dataSizeOverride = 1; }), good)},
        {"more frames than allowed", WavBytes(spec([](WavSpec& s) { s.dataSizeOverride = 0xfffffffe; }), good)},
        {"no data chunk", noData},
        {"empty file", {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(ReadBytes(c.bytes)) << c.what;
    EXPECT_FALSE(ReadWavFile(test::TempPath("does-not-exist.wav")));
}

TEST(TarvixWavWrite, OutputIsScaledToThePeakInTheFixedLayout)
{
    sigclass::Waveform out(12800, 12800);
    out[1] = 16000.0;
    out[2] = -8000.0;
    out[3] = 0.4;
    const std::string path = test::TempPath("out.wav");
    ASSERT_EQ(WriteWavFile(path, out, 12800, 12800, 16000.0), WavWriteResult::Written);
    const auto bytes = test::ReadFile(path);
    ASSERT_EQ(bytes.size(), 25646u);
    const std::vector<unsigned char> header = {
        'R', 'I', 'F', 'F', 0x26, 0x64, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0, 0,
        1, 0, 1, 0, 0x00, 0x32, 0, 0, 0x00, 0x64, 0, 0, 2, 0, 16, 0, 0, 0, 'd', 'a', 't', 'a',
        0x00, 0x64, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 46), header);
    auto sample = [&](int k) { return static_cast<std::int16_t>(bytes[46 + 2 * k] | (bytes[47 + 2 * k] << 8)); };
    EXPECT_EQ(sample(0), 32000);
    EXPECT_EQ(sample(1), -16000);
    EXPECT_EQ(sample(2), 0);  // 0.8 truncated toward zero

    // The written file reads back as an input.
    const auto back = ReadWavFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Length(), 12800);
    EXPECT_EQ((*back)[2], -16000.0);
}

TEST(TarvixWavWrite, SilentOutputAndUnwritablePaths)
{
    sigclass::Waveform out(4, 8000);
    out[1] = 5.0;
    const std::string path = test::TempPath("silent.wav");
    ASSERT_EQ(WriteWavFile(path, out, 4, 8000, 0.0), WavWriteResult::Written);
    const auto bytes = test::ReadFile(path);
    ASSERT_EQ(bytes.size(), 54u);
    for (size_t k = 46; k < bytes.size(); ++k) EXPECT_EQ(bytes[k], 0);

    EXPECT_EQ(WriteWavFile(test::TempPath("no/such/folder.wav"), out, 4, 8000, 5.0), WavWriteResult::OpenFailed);
    // A device is no file to replace.
    EXPECT_EQ(WriteWavFile("/dev/full", out, 4, 8000, 5.0), WavWriteResult::OpenFailed);
}

TEST(TarvixWavWrite, ScaledSampleTruncatesAndWraps)
{
    EXPECT_EQ(ScaledSample(40000.0, 1.0), -25536);
    EXPECT_EQ(ScaledSample(-1.9, 1.0), -1);
    EXPECT_EQ(ScaledSample(1.9, 1.0), 1);
    EXPECT_EQ(ScaledSample(std::nan(""), 1.0), 0);
    EXPECT_EQ(ScaledSample(1e300, 1e300), 0);  // infinite product
}

}  // namespace
}  // namespace tarvix
