/*
 * Builds WAV files in memory with chosen header fields, writes them to a temporary path and checks
 * the status and samples that ReadSignalWav returns. A WavSpec left at its defaults is a file the
 * reader accepts, so a refused case changes one thing and shows what that alone does. Each test
 * removes the files it wrote.
 */
#include <gtest/gtest.h>

#include "wavfixture.h"
#include "signalwav.h"

namespace lamello {
namespace {

using test::WavSpec;

// Values are cast to 16 bits, so the caller keeps start + i * step within that range.
std::vector<std::int16_t> ramp(int n, int start = 0, int step = 1) {
  std::vector<std::int16_t> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(start + i * step);
  return v;
}

// Frames of `channels` channels: channel c of frame i is 1000 c + i (negative for odd frames).
std::vector<std::int16_t> frames(int n, int channels) {
  // Channel 0 is just i with its sign, so frames(n, 1) is what a reader of the first channel must
  // return for any channel count. Frame 3 in stereo is -3, -1003.
  std::vector<std::int16_t> v;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < channels; ++c) v.push_back(static_cast<std::int16_t>((i % 2 ? -1 : 1) * (1000 * c + i)));
  }
  return v;
}

TEST(WavReader, ReadsTheFirstChannelOfAnyLayout) {
  const struct {
    const char* name;
    WavSpec spec;
    int framesWritten;
  } cases[] = {
      {"mono", {1}, 700},
      {"stereo", {2}, 700},
      {"three channels", {3}, 300},
      {"extension size and an extra chunk", {.channels = 2, .fmtSize = 18, .junkBeforeFmt = true}, 257},
  };
  for (const auto& c : cases) {
    const std::string path = test::tempPath("layout.wav");
    // The whole expected signal is compared, so a slip into another channel shows as a jump of
    // 1000.
    test::writeFile(path, test::wavBytes(c.spec, frames(c.framesWritten, c.spec.channels)));
    const WavSignal wav = ReadSignalWav(path);
    ASSERT_EQ(wav.status, WavStatus::Ok) << c.name;
    EXPECT_EQ(wav.samples, frames(c.framesWritten, 1)) << c.name;
    std::remove(path.c_str());
  }
}

// A fmt size of 16 or 18 is accepted, 14 and 20 are not. The cut at 30 bytes falls inside the fmt
// fields, which run from byte 20 to 36.
TEST(WavReader, RefusesWhatItCannotPlay) {
  const struct {
    const char* name;
    std::string bytes;
    WavStatus status;
  } cases[] = {
      {"22.05 kHz", test::wavBytes({.rate = 22050}, ramp(100)), WavStatus::NotRateBits},
      {"8 bit", test::wavBytes({.bits = 8}, ramp(100)), WavStatus::NotRateBits},
      {"not RIFF", test::wavBytes({.riff = false}, ramp(100)), WavStatus::NotWav},
      {"no channels", test::wavBytes({.channels = 0}, ramp(100)), WavStatus::NotWav},
      {"fmt too short", test::wavBytes({.fmtSize = 14}, ramp(100)), WavStatus::NotWav},
      {"fmt too long", test::wavBytes({.fmtSize = 20}, ramp(100)), WavStatus::NotWav},
      {"cut inside the header", test::wavBytes({}, ramp(100)).substr(0, 30), WavStatus::NotWav},
      {"empty file", std::string(), WavStatus::NotWav},
      {"text", std::string("hello, this is not a sound file at all"), WavStatus::NotWav},
  };
  for (const auto& c : cases) {
    const std::string path = test::tempPath("bad.wav");
    test::writeFile(path, c.bytes);
    EXPECT_EQ(ReadSignalWav(path).status, c.status) << c.name;
    std::remove(path.c_str());
  }
  // Nothing writes this path, so the open itself fails, which is reported apart from a file with
  // wrong contents.
  EXPECT_EQ(ReadSignalWav(test::tempPath("missing.wav")).status, WavStatus::CannotOpen);
}

TEST(WavReader, DataSizeBeyondTheFileKeepsWhatTheFileHolds) {
  const std::string path = test::tempPath("short.wav");
  // The size field claims almost 4 GB while the file holds 600 bytes; the reader must return those
  // 300 samples, negative ones included.
  test::writeFile(path, test::wavBytes({.dataSizeOverride = 0xfffffff0}, ramp(300, -150)));
  const WavSignal wav = ReadSignalWav(path);
  ASSERT_EQ(wav.status, WavStatus::Ok);
  EXPECT_EQ(wav.samples, ramp(300, -150));
  // A data size shorter than the data stops there.
  test::writeFile(path, test::wavBytes({.dataSizeOverride = 20}, ramp(300)));
  // 20 bytes are ten 16-bit samples.
  EXPECT_EQ(ReadSignalWav(path).samples, ramp(10));
  std::remove(path.c_str());
}

TEST(WavReader, MessagesNameThePath) {
  EXPECT_EQ(WavMessage(WavStatus::CannotOpen, "/x/a.wav"), "Unable to open '/x/a.wav'");
  EXPECT_EQ(WavMessage(WavStatus::NotWav, "a.wav"), "Not WAV format 'a.wav'");
  EXPECT_EQ(WavMessage(WavStatus::NotRateBits, "a.wav"), "Not 44.1KHz 16bit 'a.wav'");
  // Success has no message, so the text is empty.
  EXPECT_EQ(WavMessage(WavStatus::Ok, "a.wav"), "");
}

}  // namespace
}  // namespace lamello
