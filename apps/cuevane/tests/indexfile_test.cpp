#include "indexfile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "orvrecording.h"

namespace cuevane {
namespace {

using test::TempDir;

MarkList rowsOf(std::initializer_list<std::pair<double, const char*>> marks) {
  MarkList list;
  for (const auto& [t, l] : marks) list.append(t, l);
  return list;
}

TEST(IndexFile, RecordsAreTruncatedTenthsOfAMillisecond) {
  const auto records = indexRecords(rowsOf({{1.0, "A"}, {1.5, "B"}, {2.0, "C"}, {12.34, "D"}}));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].position, 10000);
  EXPECT_EQ(records[0].size, 5000);
  EXPECT_EQ(records[1].position, 15000);
  EXPECT_EQ(records[2].position, 20000);
  EXPECT_EQ(records[2].size, 123399 - 20000);
  EXPECT_EQ(records[3].position, 123399);  // 12.34 / 0.0001 falls just below the whole number
  EXPECT_EQ(records[3].size, 0);
}

TEST(IndexFile, OrvSaveWritesOneIndexItemAndReplacesItOnTheNextSave) {
  TempDir dir;
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(path, std::vector<std::int16_t>(30000, 1), 0.0001));
  ASSERT_EQ(saveOrvIndex(path, path, rowsOf({{1.0, "A"}, {1.5, "B"}})), SaveStatus::Saved);
  ASSERT_EQ(saveOrvIndex(path, path, rowsOf({{1.0, "A"}, {1.5, "B"}, {2.0, "C"}})), SaveStatus::Saved);
  const auto items = test::itemsOfType(path, 5);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].history, "cuevane(file=" + path + ",type=index)");
  EXPECT_EQ(items[0].frames, 3);
  const orv::item_header& h = items[0].header;
  EXPECT_EQ(h.floating, -1);
  EXPECT_EQ(h.datasize, 1);
  EXPECT_EQ(h.framesize, -1);
  EXPECT_DOUBLE_EQ(h.frameduration, 0.0001);
  EXPECT_EQ(h.lxsync, 1);

  Recording r;
  ASSERT_EQ(readOrvFile(path, r), ReadStatus::Ok);
  ASSERT_EQ(r.index.marks.size(), 3u);
  EXPECT_EQ(r.index.marks[0].position, 10000);
  EXPECT_EQ(r.index.marks[0].size, 5000);
  EXPECT_EQ(r.index.marks[2].label, "C");
  EXPECT_EQ(r.index.marks[2].size, 0);

  // Another name for the same recording makes a second item.
  ASSERT_EQ(saveOrvIndex(path, "./take.orv", rowsOf({})), SaveStatus::Saved);
  EXPECT_EQ(test::itemsOfType(path, 5).size(), 2u);
}

TEST(IndexFile, OrvSaveToANewNameMakesAFileWithTheIndexAlone) {
  TempDir dir;
  const std::string path = dir.file("new.orv");
  ASSERT_EQ(saveOrvIndex(path, "/x/a.wav", rowsOf({{0.5, "K"}})), SaveStatus::Saved);
  const auto items = test::itemsOfType(path, 5);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(test::itemsOfType(path, 1).empty());
}

TEST(IndexFile, FailedSavesKeepTheOldIndex) {
  TempDir dir;
  // Not an ORV file: it can be neither opened for writing nor created, and stays as it was.
  const std::string notOrv = dir.file("text.orv");
  test::writeFile(notOrv, {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(saveOrvIndex(notOrv, notOrv, rowsOf({{1.0, "A"}})), SaveStatus::CannotOpenOrv);
  EXPECT_EQ(test::readText(notOrv), "hello");
  EXPECT_EQ(saveMessage(SaveStatus::CannotOpenOrv, "p"), "Could not open ORV file 'p'");

  // A text index whose folder cannot take the temporary file is left untouched.
  const std::string sub = dir.file("ro");
  ::mkdir(sub.c_str(), 0755);
  const std::string txt = sub + "/a.txt";
  ASSERT_EQ(saveTextIndex(txt, rowsOf({{1.0, "old"}})), SaveStatus::Saved);
  ::chmod(sub.c_str(), 0555);
  if (std::FILE* probe = std::fopen((sub + "/probe").c_str(), "w")) {
    std::fclose(probe);  // running as a user that ignores permissions: nothing to test here
  } else {
    EXPECT_NE(saveTextIndex(txt, rowsOf({{2.0, "new"}})), SaveStatus::Saved);
    EXPECT_EQ(test::readText(txt), "1.00\told\n");
  }
  ::chmod(sub.c_str(), 0755);
}

TEST(IndexFile, TextIndexRoundTripsAndSkipsLinesWithoutANumber) {
  TempDir dir;
  const std::string path = dir.file("a.txt");
  ASSERT_EQ(saveTextIndex(path, rowsOf({{0.0, "Start"}, {1.5, "A"}, {3.25, "End"}})), SaveStatus::Saved);
  EXPECT_EQ(test::readText(path), "0.00\tStart\n1.50\tA\n3.25\tEnd\n");

  MarkList back;
  ASSERT_TRUE(loadTextIndex(path, back));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back.row(0).image, kImageStart);
  EXPECT_EQ(back.row(2).image, kImageEnd);
  EXPECT_EQ(back.row(1).label, "A");

  test::writeFile(path, {});
  const std::string text = "Time\tLabel\r\n3.25\tbig dog\r\n\r\n2.00\tA\n";
  test::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(loadTextIndex(path, back));
  ASSERT_EQ(back.size(), 2u);  // unsorted, in file order
  EXPECT_EQ(back.row(0).time, "3.25");
  EXPECT_EQ(back.row(0).label, "big");
  EXPECT_EQ(back.row(1).time, "2.00");

  EXPECT_FALSE(loadTextIndex(dir.file("missing.txt"), back));
  EXPECT_EQ(back.size(), 2u);
}

TEST(IndexFile, WhichFormAndWhichTextPath) {
  EXPECT_TRUE(isOrvIndexPath("/a/b.orv"));
  EXPECT_FALSE(isOrvIndexPath("/a/b.ORV"));
  EXPECT_FALSE(isOrvIndexPath("/a/b.orv.txt"));
  EXPECT_EQ(textIndexPathFor("/a/take.wav"), "/a/take.txt");
  EXPECT_EQ(textIndexPathFor("/a/x.wav.d/take"), "/a/x.wav.d/take.txt");
  EXPECT_EQ(textIndexPathFor("take.orv.wav"), "take.orv.txt");
}

}  // namespace
}  // namespace cuevane
