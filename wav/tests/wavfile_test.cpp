#include "wavgen/wavfile.h"

#include "platform/filereplace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

std::string tempPath(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("wavgen_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(std::uint8_t(x >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x)
{
    v.push_back(std::uint8_t(x));
    v.push_back(std::uint8_t(x >> 8));
}
void tag(std::vector<std::uint8_t>& v, const char* t)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(std::uint8_t(t[i]));
}

// A hand-built file image: optional extra chunk before "fmt ", given format tag and chunk sizes.
std::vector<std::uint8_t> image(std::uint16_t formatTag, std::uint16_t channels, std::uint16_t bits,
                                const std::vector<std::uint8_t>& data, std::uint32_t declaredData, bool junkFirst,
                                bool extensible = false)
{
    std::vector<std::uint8_t> v;
    tag(v, "RIFF");
    put32(v, 0);  // readers here do not trust the RIFF size
    tag(v, "WAVE");
    if (junkFirst) {
        tag(v, "LIST");
        put32(v, 3);
        v.insert(v.end(), {'a', 'b', 'c', 0});  // odd size plus pad byte
    }
    tag(v, "fmt ");
    put32(v, extensible ? 40 : 16);
    put16(v, extensible ? 0xFFFE : formatTag);
    put16(v, channels);
    put32(v, 8000);
    put32(v, 8000u * channels * bits / 8);
    put16(v, std::uint16_t(channels * bits / 8));
    put16(v, bits);
    if (extensible) {
        put16(v, 22);
        put16(v, bits);
        put32(v, 3);
        put16(v, formatTag);  // sub-format GUID starts with the format tag
        for (int i = 0; i < 14; ++i)
            v.push_back(0);
    }
    tag(v, "data");
    put32(v, declaredData);
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

}  // namespace

TEST(WavFile, WritesAndReadsBackEveryFormatExactly)
{
    struct Case {
        int channels, bits;
    };
    for (Case c : {Case{1, 16}, Case{2, 16}, Case{1, 8}, Case{2, 8}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        const std::string path = tempPath("roundtrip.wav");
        wavgen::WavData wav;
        wav.format = {12800, c.channels, c.bits};
        for (int i = 0; i < 3 * wav.format.blockAlign(); ++i)  // three frames, odd byte count for 8-bit
            wav.bytes.push_back(std::uint8_t(i * 37 + 1));
        ASSERT_TRUE(wavgen::writeWav(path, wav));
        auto back = wavgen::readWav(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->format, wav.format);
        EXPECT_EQ(back->bytes, wav.bytes);
        EXPECT_EQ(back->frames(), 3u);
        EXPECT_EQ(fileBytes(path).size() % 2, 0u) << "RIFF chunks have even length";
    }
}

// A write that fails at any step before the new file takes the name (no room for the new file, a
// full disk, a failed sync or rename) reports it and leaves the old file whole, with nothing else
// beside it. The close comes after the synced rename, so a failing close changes nothing saved.
TEST(WavFile, AFailedWriteLeavesTheOldFileWhole)
{
    using platform::FileReplaceStep;
    const std::string path = tempPath("replaced.wav");
    for (FileReplaceStep failing :
         {FileReplaceStep::Create, FileReplaceStep::Write, FileReplaceStep::Sync, FileReplaceStep::Rename}) {
        SCOPED_TRACE(int(failing));
        ASSERT_TRUE(wavgen::writeWav16(path, 8000, 1, {1, 2, 3, 4}));
        const auto old = fileBytes(path);
        static FileReplaceStep target;
        target = failing;
        platform::setFileReplaceFaultHook([](FileReplaceStep step, void*) { return step == target ? ENOSPC : 0; },
                                          nullptr);
        std::string error;
        const bool written = wavgen::writeWav16(path, 8000, 1, std::vector<std::int16_t>(5000, 7), &error);
        platform::setFileReplaceFaultHook(nullptr, nullptr);
        EXPECT_FALSE(written);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(fileBytes(path), old);
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            entries += entry.path().filename().string().rfind("replaced.wav", 0) == 0;
        EXPECT_EQ(entries, 1u) << "a temporary file was left beside the old one";
    }
}

TEST(WavFile, SamplesAreSignedSixteenBitWhateverTheStoredWidth)
{
    const std::string path = tempPath("samples.wav");
    ASSERT_TRUE(wavgen::writeWav16(path, 8000, 1, {-32768, -1, 0, 1, 32767}));
    EXPECT_EQ(wavgen::readWav(path)->samples16(), (std::vector<std::int16_t>{-32768, -1, 0, 1, 32767}));
    ASSERT_TRUE(wavgen::writeWav8(path, 8000, 1, {0, 127, 128, 255}));
    EXPECT_EQ(wavgen::readWav(path)->samples16(), (std::vector<std::int16_t>{-32768, -256, 0, 32512}));
    // The header says what a standard reader expects.
    auto bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 44u + 4u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(bytes[4], 36 + 4);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
}

TEST(WavFile, ParsesOtherChunksAndTheExtensibleHeader)
{
    const std::vector<std::uint8_t> pcm = {1, 0, 2, 0, 3, 0, 4, 0};
    for (bool extensible : {false, true}) {
        auto v = image(1, 2, 16, pcm, std::uint32_t(pcm.size()), true, extensible);
        std::string error;
        auto wav = wavgen::parseWav(v.data(), v.size(), &error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->format, (wavgen::WavFormat{8000, 2, 16}));
        EXPECT_EQ(wav->bytes, pcm);
    }
}

TEST(WavFile, RejectsBadInputWithAClearError)
{
    const std::vector<std::uint8_t> pcm = {1, 0, 2, 0, 3, 0, 4, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    auto noFormat = image(1, 1, 16, pcm, 8, false);
    noFormat.erase(noFormat.begin() + 12, noFormat.begin() + 36);  // drop the format chunk
    const Case cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF WAVE file"},
        {"float samples", image(3, 1, 32, pcm, 8, false), "only integer PCM"},
        {"extensible float", image(3, 1, 16, pcm, 8, false, true), "only integer PCM"},
        {"24-bit", image(1, 1, 24, std::vector<std::uint8_t>(9), 9, false), "unsupported PCM format"},
        {"no channels", image(1, 0, 16, pcm, 8, false), "unsupported PCM format"},
        {"cut short", image(1, 1, 16, pcm, 800, false), "cut short"},
        {"data first", noFormat, "data chunk before the format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(wavgen::parseWav(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(wavgen::readWav(tempPath("does-not-exist.wav"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(WavFile, StreamWriterFileIsValidAfterEveryAppend)
{
    const std::string path = tempPath("stream.wav");
    wavgen::WavStreamWriter w;
    ASSERT_TRUE(w.open(path, {8000, 1, 8}));
    auto first = wavgen::readWav(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->bytes.empty());
    std::vector<std::uint8_t> all;
    for (std::uint8_t chunk : {5, 6, 7}) {
        std::vector<std::uint8_t> data(chunk, chunk);
        ASSERT_TRUE(w.append(data.data(), data.size()));
        all.insert(all.end(), data.begin(), data.end());
        auto now = wavgen::readWav(path);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->bytes, all);
    }
    w.close();
    EXPECT_EQ(wavgen::readWav(path)->bytes, all);
    EXPECT_FALSE(w.append(all.data(), 1)) << "appending to a closed writer must fail";
}
