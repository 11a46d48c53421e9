// The wavgen command line: each kind writes the file it is asked for; bad arguments write nothing.
#include "wavgen/wavfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

std::string tool() { return WAVGEN_TOOL; }

int run(const std::string& args) { return std::system((tool() + " " + args + " 2>/dev/null").c_str()); }

std::string tempPath(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("wavgen_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace

TEST(WavgenTool, WritesEachKindInTheAskedFormat)
{
    struct Case {
        const char* args;
        wavgen::WavFormat format;
        std::size_t frames;
    };
    const Case cases[] = {
        {"tone --freq 500 --seconds 0.5 --rate 12800", {12800, 1, 16}, 6400},
        {"tone --channels 2 --bits 8 --rate 8000 --seconds 0.25", {8000, 2, 8}, 2000},
        {"noise --seconds 0.1 --rate 22050 --seed 3", {22050, 1, 16}, 2205},
        {"vowel --vowel i --f0 150 --f0end 100 --seconds 0.2 --rate 16000", {16000, 1, 16}, 3200},
        {"pair --seconds 0.5 --rate 11025", {11025, 2, 16}, 5512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = tempPath("out.wav");
        std::filesystem::remove(out);
        ASSERT_EQ(run(std::string(c.args) + " " + out), 0);
        auto wav = wavgen::readWav(out);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->format, c.format);
        EXPECT_EQ(wav->frames(), c.frames);
    }
}

TEST(WavgenTool, RejectsBadArgumentsAndWritesNothing)
{
    const std::string out = tempPath("bad.wav");
    for (const char* args : {"tone --rate 10", "tone --bits 24", "tone --freq abc", "tone --nope 1", "hum",
                             "demo --seconds 2", "tone --channels 3"}) {
        SCOPED_TRACE(args);
        std::filesystem::remove(out);
        EXPECT_NE(run(std::string(args) + " " + out), 0);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(WavgenTool, BuildMadeTheDemoSound)
{
    std::string error;
    auto wav = wavgen::readWav(WAVGEN_DEMO, &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->format, (wavgen::WavFormat{44100, 2, 16}));
    EXPECT_EQ(wav->frames(), 4u * 44100u);
}
