// The wavgen command line: each kind writes the file it is asked for; bad arguments write nothing.
#include "wavgen/wavfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string tool() { return WAVGEN_TOOL; }

// Gives the raw wait status from std::system, not the exit code: 0 means success, and other values
// need WIFEXITED and WEXITSTATUS. The shell splits args at spaces, and the tool's messages are
// dropped.
int run(const std::string& args) { return std::system((tool() + " " + args + " 2>/dev/null").c_str()); }

// The process id in the folder name keeps test programs running at the same time apart. Within one
// process the same name gives the same path, so tests remove the file before they run the tool.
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
    // The frame count is seconds times rate with the fraction cut off: 0.5 s at 11025 Hz is
    // 5512.5, so 5512 frames. The pair case expects two channels without asking for them, as that
    // kind is stereo by itself.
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
        // Without this, a run that wrote nothing could pass on the file of the case before.
        std::filesystem::remove(out);
        ASSERT_EQ(run(std::string(c.args) + " " + out), 0);
        auto wav = wavgen::readWav(out);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->format, c.format);
        EXPECT_EQ(wav->frames(), c.frames);
    }
}

// Every numeric argument is checked for being a finite number in its range: status 2, nothing written
// (a NaN length once aborted the program, a NaN or infinite amplitude or frequency wrote
// full-scale DC).
TEST(WavgenTool, RejectsBadArgumentsWithStatusTwoAndWritesNothing)
{
    // Several values sit just past a limit: 8000.5 Hz is above half the default rate of 16000, and
    // 4294967296 is one more than the largest seed. The value 12 for bits lies within 8..16 and is
    // refused by the separate check for 8 or 16.
    const std::string out = tempPath("bad.wav");
    for (const char* args :
         {"tone --rate 10", "tone --bits 24", "tone --freq abc", "tone --nope 1", "hum", "demo --seconds 2",
          "tone --channels 3", "tone --seconds nan", "tone --seconds -nan", "tone --seconds inf", "tone --seconds -1",
          "tone --seconds 3601", "tone --rate nan", "tone --rate 16000.5", "tone --rate 192001", "tone --amp inf",
          "tone --amp nan", "tone --amp -0.1", "tone --amp 1.01", "tone --freq nan", "tone --freq -inf",
          "tone --freq -1", "tone --freq 8000.5", "tone --channels nan", "tone --channels 1.5", "tone --bits nan",
          "tone --bits 12", "noise --seed nan", "noise --seed -1", "noise --seed 1.5", "noise --seed 4294967296",
          "noise --amp inf", "vowel --f0 nan", "vowel --f0 0", "vowel --f0end inf", "vowel --f0end 1001",
          "vowel --amp nan", "pair --seconds nan", "pair --seed inf"}) {
        SCOPED_TRACE(args);
        std::filesystem::remove(out);
        const int status = run(std::string(args) + " " + out);
        // The exit code means something only after a normal end. A shell may also turn a signal in
        // the tool into an exit code above 128, which the next check then refuses.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// The ends of every range are taken.
TEST(WavgenTool, TakesTheEndsOfEachRange)
{
    const std::string out = tempPath("edge.wav");
    // At a rate of 1000 the highest frequency is 500, so the first case takes both ends at once.
    // Its length of 0 seconds must still give a file that readWav accepts, with no frames in it.
    for (const char* args : {"tone --rate 1000 --freq 500 --seconds 0", "tone --rate 192000 --seconds 0.001 --amp 1",
                             "tone --freq 0 --amp 0 --seconds 0.01", "noise --seed 4294967295 --seconds 0.01",
                             "noise --seed 0 --seconds 0.01", "vowel --f0 10 --f0end 1000 --seconds 0.01"}) {
        SCOPED_TRACE(args);
        std::filesystem::remove(out);
        EXPECT_EQ(run(std::string(args) + " " + out), 0);
        EXPECT_TRUE(wavgen::readWav(out));
    }
}

// Runs no tool itself: it reads the file that WAVGEN_DEMO names, so that file must exist before
// the test starts. Four seconds at 44100 Hz make 176400 frames, counted per channel pair and not
// per sample.
TEST(WavgenTool, BuildMadeTheDemoSound)
{
    std::string error;
    auto wav = wavgen::readWav(WAVGEN_DEMO, &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->format, (wavgen::WavFormat{44100, 2, 16}));
    EXPECT_EQ(wav->frames(), 4u * 44100u);
}
