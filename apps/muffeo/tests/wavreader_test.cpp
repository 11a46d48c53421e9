#include "sourcewav.h"

#include "wavgen/wavfile.h"
#include "wavgen/wavimage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace muffeo {
namespace {

namespace fs = std::filesystem;

// Little-endian pieces for hand-made files.
void put16(std::string& s, unsigned v) { s += char(v & 0xff); s += char((v >> 8) & 0xff); }
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xffff); put16(s, v >> 16); }

// A RIFF/WAVE image with a "fmt " chunk of fmtSize bytes and a data chunk claiming dataSize bytes
// (the bytes given follow it), written by the suite's WAV fixture writer; `extraChunk`, a whole
// chunk as bytes, goes right before "fmt ".
std::string wavImage(int channels, int rate, int bits, const std::vector<std::int16_t>& samples,
                     std::uint32_t fmtSize = 16, long dataSize = -1, const std::string& extraChunk = {})
{
    wavgen::WavImage w;
    w.channels = std::uint16_t(channels);
    w.rate = std::uint32_t(rate);
    w.bits = std::uint16_t(bits);
    w.fmtSize = fmtSize;
    w.data = wavgen::pcm16Bytes(samples);
    if (dataSize >= 0)
        w.dataSizeField = std::uint32_t(dataSize);
    w.padOddChunks = false;
    const std::vector<std::uint8_t> b = w.bytes();
    return std::string(b.begin(), b.begin() + 12) + extraChunk + std::string(b.begin() + 12, b.end());
}

class WavReaderTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_ = [] {
        fs::path d = fs::temp_directory_path() / ("muffeo-wav-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
};

TEST_F(WavReaderTest, MonoIsScaledToThePeakTruncatingTowardZero)
{
    const std::string path = write("m.wav", wavImage(1, 44100, 16, {0, 1000, -2000, 3, -3}));
    const WavReadResult r = ReadWavFile(path, 15000);
    EXPECT_EQ(r.message, "");
    // x * 15000 / 2000: 7500, -15000, 22.5 -> 22, -22.5 -> -22
    EXPECT_EQ(r.samples, (std::vector<std::int16_t>{0, 7500, -15000, 22, -22}));
}

TEST_F(WavReaderTest, StereoYieldsTheLeftChannelAndWiderFilesTheFirst)
{
    ASSERT_TRUE(wavgen::writeWav16((dir_ / "s.wav").string(), 44100, 2, {100, -7, 200, -7, -400, -7}));
    EXPECT_EQ(ReadWavFile((dir_ / "s.wav").string(), 10000).samples,
              (std::vector<std::int16_t>{2500, 5000, -10000}));
    const std::string four = write("q.wav", wavImage(4, 44100, 16, {10, 1, 2, 3, -20, 4, 5, 6}));
    EXPECT_EQ(ReadWavFile(four, 5000).samples, (std::vector<std::int16_t>{2500, -5000}));
}

TEST_F(WavReaderTest, ASilentRecordingLoadsAndStaysSilent)
{
    const WavReadResult r = ReadWavFile(write("z.wav", wavImage(1, 44100, 16, std::vector<std::int16_t>(300, 0))), 5000);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.samples, std::vector<std::int16_t>(300, 0));
}

TEST_F(WavReaderTest, APeakOfOneIsScaledToo)
{
    const WavReadResult r = ReadWavFile(write("one.wav", wavImage(1, 44100, 16, {1, -1, 0})), 3000);
    EXPECT_EQ(r.samples, (std::vector<std::int16_t>{3000, -3000, 0}));
}

TEST_F(WavReaderTest, UnknownChunksBeforeTheFormatAreSkipped)
{
    std::string list = "LIST";
    put32(list, 6);
    list += "abcdef";
    const WavReadResult r = ReadWavFile(write("l.wav", wavImage(1, 44100, 16, {5, -10}, 18, -1, list)), 100);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.samples, (std::vector<std::int16_t>{50, -100}));
}

TEST_F(WavReaderTest, ADataChunkLongerThanTheFileYieldsTheSamplesThatAreThere)
{
    const WavReadResult r = ReadWavFile(write("t.wav", wavImage(1, 44100, 16, {1, 2, 4}, 16, 0x7ffffff0)), 400);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.samples, (std::vector<std::int16_t>{100, 200, 400}));
}

TEST_F(WavReaderTest, BadFilesGiveTheirMessageAndNoSamples)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::string skipOut = "RIFF";
    put32(skipOut, 0);
    skipOut += "WAVEJUNK";
    put32(skipOut, 1000);
    skipOut += "xy";
    const std::string good = wavImage(1, 44100, 16, {1, 2});
    const Case cases[] = {
        {"rate.wav", wavImage(1, 22050, 16, {1, 2}), "Not 44.1KHz 16bit"},
        {"bits.wav", wavImage(1, 44100, 8, {1, 2}), "Not 44.1KHz 16bit"},
        {"riff.wav", "RIFX" + good.substr(4), "Not WAV format"},
        {"wave.wav", good.substr(0, 8) + "AVI " + good.substr(12), "Not WAV format"},
        {"fmtbig.wav", wavImage(1, 44100, 16, {1, 2}, 20), "Not WAV format"},
        {"fmtsmall.wav", wavImage(1, 44100, 16, {1, 2}, 14), "Not WAV format"},
        {"nochannel.wav", wavImage(0, 44100, 16, {1, 2}), "Not WAV format"},
        {"skipout.wav", skipOut, "Not WAV format"},
        {"short.wav", good.substr(0, 30), "Not WAV format"},
        {"nodata.wav", good.substr(0, 36), "Not WAV format"},
        {"empty.wav", "", "Not WAV format"},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        const WavReadResult r = ReadWavFile(path, 1000);
        EXPECT_EQ(r.message, std::string(c.message) + " '" + path + "'") << c.name;
        EXPECT_TRUE(r.samples.empty()) << c.name;
    }
    const std::string missing = (dir_ / "missing.wav").string();
    EXPECT_EQ(ReadWavFile(missing, 1000).message, "Unable to open '" + missing + "'");
}

}  // namespace
}  // namespace muffeo
