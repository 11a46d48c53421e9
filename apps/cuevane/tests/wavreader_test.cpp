#include "wavrecording.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"

namespace cuevane {
namespace {

using test::TempDir;
using test::WavImage;

TEST(WavReader, AcceptedFormatsGiveTheirDerivedFormatAndBytes) {
  struct Case {
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint32_t fmtSize;
    std::uint16_t align;
    std::uint32_t average;
  } cases[] = {
      {1, 11025, 16, 16, 2, 22050},
      {2, 44100, 16, 18, 4, 176400},
      {2, 22050, 8, 16, 2, 44100},  // 8-bit stereo: duration = bytes / 44100
      {1, 8000, 8, 17, 1, 8000},    // an odd chunk with its pad byte
  };
  TempDir dir;
  for (const Case& c : cases) {
    WavImage w;
    w.channels = c.channels;
    w.rate = c.rate;
    w.bits = c.bits;
    w.fmtSize = c.fmtSize;
    w.extraChunk = {1, 2, 3};  // an odd chunk before "fmt " is skipped with its pad byte
    w.data = test::rampBytes(100);
    test::writeFile(dir.file("a.wav"), w.bytes());
    Recording r;
    ASSERT_EQ(readWavFile(dir.file("a.wav"), r), ReadStatus::Ok) << c.rate;
    EXPECT_EQ(r.format.formatTag, 1);
    EXPECT_EQ(r.format.channels, c.channels);
    EXPECT_EQ(r.format.sampleRate, c.rate);
    EXPECT_EQ(r.format.blockAlign, c.align);
    EXPECT_EQ(r.format.avgBytesPerSec, c.average);
    EXPECT_EQ(r.samples, w.data);
  }
}

TEST(WavReader, RefusesWhatItCannotReplayAndLeavesTheRecordingAlone) {
  TempDir dir;
  struct Case {
    const char* what;
    WavImage image;
    std::vector<std::uint8_t> raw;  // used when not empty
    ReadStatus expected;
  };
  auto with = [](auto change) {
    WavImage w;
    w.data = test::rampBytes(10);
    change(w);
    return w;
  };
  std::vector<Case> cases = {
      {"fmt of 20 bytes", with([](WavImage& w) { w.fmtSize = 20; }), {}, ReadStatus::NotWav},
      {"fmt of 14 bytes", with([](WavImage& w) { w.fmtSize = 14; }), {}, ReadStatus::NotWav},
      {"float samples", with([](WavImage& w) { w.tag = 3; w.bits = 32; }), {}, ReadStatus::NotWav},
      {"mu-law", with([](WavImage& w) { w.tag = 7; w.bits = 8; }), {}, ReadStatus::NotWav},
      {"4-bit (zero block alignment)", with([](WavImage& w) { w.bits = 4; }), {}, ReadStatus::NotWav},
      {"no channels", with([](WavImage& w) { w.channels = 0; }), {}, ReadStatus::NotWav},
      {"rate 0", with([](WavImage& w) { w.rate = 0; }), {}, ReadStatus::NotWav},
      {"not RIFF", {}, {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, ReadStatus::NotWav},
      {"short file", {}, {'R', 'I', 'F'}, ReadStatus::NotWav},
  };
  // A chunk whose size points backwards or past the end must end the walk, not loop.
  std::vector<std::uint8_t> backwards = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'J', 'U', 'N', 'K'};
  test::putLe(backwards, 0xFFFFFFF8u, 4);
  cases.push_back({"chunk size past the end", {}, backwards, ReadStatus::NotWav});

  for (const Case& c : cases) {
    test::writeFile(dir.file("bad.wav"), c.raw.empty() ? c.image.bytes() : c.raw);
    Recording r;
    r.samples = {9, 9};
    r.format = WaveFormat::pcm(1, 8000, 16);
    EXPECT_EQ(readWavFile(dir.file("bad.wav"), r), c.expected) << c.what;
    EXPECT_EQ(r.samples.size(), 2u) << c.what;
    EXPECT_EQ(r.format.sampleRate, 8000u) << c.what;
  }
  Recording r;
  EXPECT_EQ(readWavFile(dir.file("missing.wav"), r), ReadStatus::CannotOpen);
  EXPECT_EQ(readMessage(ReadStatus::NotWav, "x.wav"), "Not WAV format 'x.wav'");
  EXPECT_EQ(readMessage(ReadStatus::CannotOpen, "x.wav"), "Unable to open 'x.wav'");
}

TEST(WavReader, ADataChunkLongerThanTheFileGivesTheBytesThatAreThere) {
  TempDir dir;
  WavImage w;
  w.data = test::rampBytes(50);
  w.dataSizeField = 0x7FFFFFF0;
  test::writeFile(dir.file("short.wav"), w.bytes());
  Recording r;
  ASSERT_EQ(readWavFile(dir.file("short.wav"), r), ReadStatus::Ok);
  EXPECT_EQ(r.samples, w.data);
}

// The bytes actually read are the recording, a last frame cut short included: 16-bit stereo with
// 1203 data bytes gives 1203 bytes (300 whole frames and 3 bytes).
TEST(WavReader, TheBytesOfALastFrameCutShortAreKept) {
  TempDir dir;
  struct Case {
    std::uint16_t channels, bits;
    std::size_t stored;
    std::uint32_t stated;  // the data size field
  } cases[] = {{2, 16, 1203, 1203}, {2, 16, 1200, 1200}, {1, 16, 11, 11}, {2, 8, 7, 7}, {2, 16, 1203, 5000},
               {2, 16, 1203, 1001}, {2, 16, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " of " + std::to_string(c.stated));
    WavImage w;
    w.channels = c.channels;
    w.bits = c.bits;
    w.data = test::rampBytes((c.stored + 1) / 2);
    w.data.resize(c.stored);
    w.dataSizeField = c.stated;
    test::writeFile(dir.file("cut.wav"), w.bytes());
    Recording r;
    ASSERT_EQ(readWavFile(dir.file("cut.wav"), r), ReadStatus::Ok);
    const std::size_t read = std::min<std::size_t>(c.stored, c.stated);  // the bytes the file holds
    EXPECT_EQ(r.samples, std::vector<std::uint8_t>(w.data.begin(), w.data.begin() + static_cast<std::ptrdiff_t>(read)));
  }
}

// A recording of more than 2 GiB of sound is refused with its own message, not cut to its first
// 2 GiB without a word, and refused before anything is read or allocated (sparse files here: no
// real gigabytes are written).
TEST(WavReader, MoreSoundThanARecordingHoldsIsRefusedWithAMessage) {
  TempDir dir;
  const struct {
    std::uint16_t channels, bits;
    std::uint32_t dataBytes;
  } cases[] = {{1, 16, 0x80000000u}, {2, 16, 0xFFFFFFF0u}, {1, 8, 0xFFFFFFFEu}, {2, 8, 0x80000001u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataBytes);
    WavImage w;
    w.channels = c.channels;
    w.bits = c.bits;
    w.dataSizeField = c.dataBytes;
    const auto header = w.bytes();
    const std::string path = dir.file("long.wav");
    test::writeFile(path, header);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(header.size()) + c.dataBytes), 0);
    Recording r;
    r.samples = {1, 2, 3};
    EXPECT_EQ(readWavFile(path, r), ReadStatus::TooLong);
    EXPECT_EQ(r.samples, (std::vector<std::uint8_t>{1, 2, 3}));  // the recording is left alone
  }
  EXPECT_EQ(readMessage(ReadStatus::TooLong, "a.wav"), "'a.wav' holds more than 2 GiB of sound, more than cuevane can take");
}

}  // namespace
}  // namespace cuevane
