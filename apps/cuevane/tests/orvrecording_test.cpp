#include "orvrecording.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "orvlib/fatalguard.h"
#include "platform/fatal.h"

#include "fixtures.h"

namespace cuevane {
namespace {

using test::TempDir;

TEST(OrvRecording, ReadsTheLastSpeechItemAndItsRateFromTheFrameDuration) {
  TempDir dir;
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(path, {1, 2, 3}, 1.0 / 8000));
  ASSERT_TRUE(test::addSpeech(path, {10, -20, 30, -40}, 0.0000625));
  Recording r;
  ASSERT_EQ(readOrvFile(path, r), ReadStatus::Ok);
  EXPECT_EQ(r.format.sampleRate, 16000u);
  EXPECT_EQ(r.format.blockAlign, 2);
  EXPECT_EQ(r.format.avgBytesPerSec, 32000u);
  ASSERT_EQ(r.samples.size(), 8u);
  EXPECT_EQ(static_cast<std::int16_t>(r.samples[2] | (r.samples[3] << 8)), -20);
  EXPECT_FALSE(r.index.present);

  const std::string other = dir.file("cd.orv");
  ASSERT_TRUE(test::addSpeech(other, {1}, 1.0 / 11025));
  ASSERT_EQ(readOrvFile(other, r), ReadStatus::Ok);
  EXPECT_EQ(r.format.sampleRate, 11025u);
}

TEST(OrvRecording, ReadsTheFirstIndexItem) {
  TempDir dir;
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(path, std::vector<std::int16_t>(100, 5), 0.0001));
  ASSERT_TRUE(test::addAnnotation(path, "other(x)", {{1, 0, "no"}}));
  ASSERT_TRUE(test::addAnnotation(path, indexHistory("/a/take.orv"), {{10000, 5000, "A"}, {15000, 0, "big dog"}}));
  Recording r;
  ASSERT_EQ(readOrvFile(path, r), ReadStatus::Ok);
  ASSERT_TRUE(r.index.present);
  EXPECT_DOUBLE_EQ(r.index.frameDuration, 0.0001);
  ASSERT_EQ(r.index.marks.size(), 2u);
  EXPECT_EQ(r.index.marks[0].position, 10000);
  EXPECT_EQ(r.index.marks[1].label, "big dog");
}

// Nothing opened through the library is left open.
void expectNoDescriptorOpen() {
  for (int fd = 0; fd < orv::ORV_MAX_DESCRIPTORS; ++fd) EXPECT_EQ(orv::orvrecord(fd), nullptr) << fd;
}

TEST(OrvRecording, AFatalErrorInADamagedFileAbandonsTheRead) {
  TempDir dir;
  const std::string path = dir.file("damaged.orv");
  ASSERT_TRUE(test::addSpeech(path, {1, 2, 3}, 0.0001));
  ASSERT_TRUE(test::appendDamagedCopy(path, path, [](orv::item_header& h) { h.length = -512; }));
  Recording r;
  r.samples = {9, 9};
  EXPECT_EQ(readOrvFile(path, r), ReadStatus::CannotOpen);
  EXPECT_EQ(readMessage(ReadStatus::CannotOpen, path), "Unable to open '" + path + "'");
  EXPECT_EQ(r.samples, (std::vector<std::uint8_t>{9, 9}));  // what the caller held stays
  expectNoDescriptorOpen();
  EXPECT_EQ(orv::orvgetconfig().fatalexit, nullptr);
  EXPECT_TRUE(orv::orvgetconfig().closedeletestemp);  // cuevane's configuration is back whole
}

// The last message the test's fatal presenter was given.
std::string g_presented;
void recordPresented(const char*, const char* message) { g_presented = message; }

TEST(OrvFatalGuard, KeepsTheMessageClosesWhatTheWorkOpenedAndRestoresTheHooks) {
  TempDir dir;
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(path, {1, 2, 3}, 0.0001));
  const int before = orv::orvopenfile(path, "r", nullptr);  // open before the guard: stays open
  ASSERT_GE(before, 0);
  const platform::FatalPresenter previous = platform::setFatalPresenter(recordPresented);
  g_presented.clear();

  std::string message = "stale";
  int opened = -1;
  const bool finished = orv::orvguarded(
      [&] {
        opened = orv::orvopenfile(path, "r", nullptr);
        orv::error("item %d is damaged", 7);
      },
      &message);
  EXPECT_FALSE(finished);
  EXPECT_EQ(message, orv::progname + ": item 7 is damaged");
  EXPECT_EQ(g_presented, "");  // kept for the caller, not shown
  ASSERT_GE(opened, 0);
  EXPECT_NE(opened, before);
  EXPECT_EQ(orv::orvrecord(opened), nullptr);
  EXPECT_NE(orv::orvrecord(before), nullptr);

  // Work that ends normally keeps its descriptors and clears the message; other exceptions pass.
  EXPECT_TRUE(orv::orvguarded([&] { opened = orv::orvopenfile(path, "r", nullptr); }, &message));
  EXPECT_EQ(message, "");
  EXPECT_NE(orv::orvrecord(opened), nullptr);
  EXPECT_THROW(orv::orvguarded([] { throw std::runtime_error("other"); }), std::runtime_error);
  EXPECT_EQ(orv::orvgetconfig().fatalexit, nullptr);

  // The presenter that was installed is back: it shows the next fatal message outside a guard.
  platform::reportFatal("t", "after");
  EXPECT_EQ(g_presented, "after");
  platform::setFatalPresenter(previous);
  orv::orvclosefile(opened);
  orv::orvclosefile(before);
  expectNoDescriptorOpen();
}

TEST(OrvRecording, RefusesSpeechItCannotReplay) {
  TempDir dir;
  Recording r;
  EXPECT_EQ(readOrvFile(dir.file("none.orv"), r), ReadStatus::CannotOpen);

  const std::string noSpeech = dir.file("marks.orv");
  ASSERT_TRUE(test::addAnnotation(noSpeech, "x(type=index)", {{1, 0, "A"}}));
  EXPECT_EQ(readOrvFile(noSpeech, r), ReadStatus::NoSpeech);
  EXPECT_EQ(readMessage(ReadStatus::NoSpeech, noSpeech), "No SPEECH in '" + noSpeech + "'");

  // Four-byte samples would overrun a buffer sized for 16-bit ones; a zero frame duration has no rate.
  const std::string wide = dir.file("wide.orv");
  ASSERT_TRUE(test::addSpeech(wide, {1, 2, 3}, 0.0001, 4));
  EXPECT_EQ(readOrvFile(wide, r), ReadStatus::NoSpeech);
  const std::string zero = dir.file("zero.orv");
  ASSERT_TRUE(test::addSpeech(zero, {1, 2, 3}, 0.0));
  EXPECT_EQ(readOrvFile(zero, r), ReadStatus::NoSpeech);
  EXPECT_EQ(r.byteCount(), 0);
}

// A damaged header may claim far more frames than its item holds, or records larger than its
// data: what is there is read, and nothing is allocated for the rest.
TEST(OrvRecording, DamagedItemsGiveWhatIsThere) {
  using Damage = std::function<void(orv::item_header&)>;
  const Damage none = [](orv::item_header&) {};
  struct Case {
    const char* name;
    Damage speech, index;
    std::size_t sampleBytes;
    std::size_t marks;
  };
  const Case cases[] = {
      {"speech frames", [](orv::item_header& h) { h.numframes = INT32_MAX; }, none, 200, 2},
      {"index frames", none, [](orv::item_header& h) { h.numframes = 1 << 30; }, 200, 2},
      {"index record size", none, [](orv::item_header& h) { h.datasize = 1 << 20, h.framesize = 1 << 21; }, 200, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string speech = dir.file("speech.orv"), index = dir.file("index.orv"), path = dir.file("take.orv");
    ASSERT_TRUE(test::addSpeech(speech, std::vector<std::int16_t>(100, 5), 0.0001));
    ASSERT_TRUE(test::addAnnotation(index, indexHistory("/a/take.orv"), {{10000, 5000, "A"}, {15000, 0, "big dog"}}));
    ASSERT_TRUE(test::addSpeech(path, {1, 2, 3}, 0.0001));
    ASSERT_TRUE(test::appendDamagedCopy(path, speech, c.speech));
    ASSERT_TRUE(test::appendDamagedCopy(path, index, c.index));
    Recording r;
    ASSERT_EQ(readOrvFile(path, r), ReadStatus::Ok) << c.name;
    EXPECT_EQ(r.samples.size(), c.sampleBytes) << c.name;
    ASSERT_TRUE(r.index.present) << c.name;
    ASSERT_EQ(r.index.marks.size(), c.marks) << c.name;
    if (c.marks > 1) {
      EXPECT_EQ(r.index.marks[1].label, "big dog") << c.name;
    }
  }
}

// Records of a fixed size hold labels that fill their room without a NUL: each is read up to
// the end of its room.
TEST(OrvRecording, FixedSizeIndexRecordsKeepLabelsFillingTheirRoom) {
  TempDir dir;
  const std::string path = dir.file("fixed.orv");
  ASSERT_TRUE(test::addSpeech(path, std::vector<std::int16_t>(100, 5), 0.0001));
  ASSERT_TRUE(test::appendFixedIndex(path, indexHistory("/a/fixed.orv"), {{10, 0, "ab"}, {20, 5, "wxyz"}}));
  Recording r;
  ASSERT_EQ(readOrvFile(path, r), ReadStatus::Ok);
  ASSERT_TRUE(r.index.present);
  ASSERT_EQ(r.index.marks.size(), 2u);
  EXPECT_EQ(r.index.marks[0].label, "ab");
  EXPECT_EQ(r.index.marks[1].position, 20);
  EXPECT_EQ(r.index.marks[1].label, "wxyz");
}

TEST(OrvRecording, HistoryOfALongPathKeepsTheIndexMarker) {
  const std::string history = indexHistory(std::string(400, 'p'));
  EXPECT_EQ(history.size(), 255u);
  EXPECT_EQ(orv::orvmatchhistory(kIndexPattern, history), 1);
  EXPECT_EQ(indexHistory("/d/t.orv"), "cuevane(file=/d/t.orv,type=index)");
}

}  // namespace
}  // namespace cuevane
