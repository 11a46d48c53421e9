#include "indexfile.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>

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
}

// The names in a folder, sorted, but for the ORV library's id counter (the test folder is ORVBASE).
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "dbase.id") names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(IndexFile, TextSavesThatCannotReplaceTheIndexLeaveNoTemporaryFile) {
  // A name that fits the folder but leaves no room for a temporary file's suffix beside it.
  const std::string longName = std::string(NAME_MAX - 4, 'n') + ".txt";
  struct Case {
    const char* name;
    std::string file;  // the index path, in the case's own folder
    bool folderAtPath;  // the index path is a folder holding a file
    bool oldIndex;      // an index exists there before
    SaveStatus status;
    const char* after;  // what the index file holds afterwards ("" when there is none)
  };
  const Case cases[] = {
      {"a folder in the index's place", "a.txt", true, false, SaveStatus::WriteFailed, ""},
      {"no room for a temporary file, index writable: rewritten in place", longName, false, true, SaveStatus::Saved,
       "2.00\tnew\r\n"},
      {"no room for a temporary file, no index yet", longName, false, false, SaveStatus::CannotOpenFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file(c.file);
    if (c.folderAtPath) {
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
      test::writeFile(path + "/inside", {'x'});
    }
    if (c.oldIndex) test::writeFile(path, std::vector<std::uint8_t>(40, 'o'));
    const auto before = namesIn(dir.path());
    EXPECT_EQ(saveTextIndex(path, rowsOf({{2.0, "new"}})), c.status);
    EXPECT_EQ(namesIn(dir.path()), before);
    if (*c.after) {
      EXPECT_EQ(test::readText(path), c.after);
    }
    if (c.folderAtPath) {
      EXPECT_EQ(test::readText(path + "/inside"), "x");
    }
  }
  EXPECT_EQ(saveMessage(SaveStatus::WriteFailed, "p"), "Could not save index 'p'");
}

TEST(IndexFile, ASymlinkedTextIndexKeepsItsLink) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  const std::string target = dir.file("real/index.txt");
  ASSERT_EQ(saveTextIndex(target, rowsOf({{1.0, "old"}})), SaveStatus::Saved);
  ASSERT_EQ(::symlink("real/index.txt", dir.file("link.txt").c_str()), 0);
  ASSERT_EQ(saveTextIndex(dir.file("link.txt"), rowsOf({{3.5, "new"}})), SaveStatus::Saved);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(test::readText(target), "3.50\tnew\r\n");
  EXPECT_EQ(namesIn(dir.file("real")), std::vector<std::string>{"index.txt"});
}

TEST(IndexFile, AFailedOrvUpdateIsAFailedSave) {
  TempDir dir;
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(path, std::vector<std::int16_t>(30000, 1), 0.0001));
  ASSERT_EQ(saveOrvIndex(path, path, rowsOf({{1.0, "A"}})), SaveStatus::Saved);
  // The second save replaces the first item, which needs a backup of the file: its name is a
  // folder that holds a file, so the replacement fails whoever runs the test.
  ASSERT_EQ(::mkdir(dir.file("take.bak").c_str(), 0755), 0);
  test::writeFile(dir.file("take.bak/inside"), {'x'});
  const std::string old = test::readText(path);
  EXPECT_EQ(saveOrvIndex(path, path, rowsOf({{1.0, "A"}, {2.0, "B"}})), SaveStatus::WriteFailed);
  EXPECT_EQ(test::readText(path), old);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"take.bak", "take.orv"}));
}

// Runs `save` in a child process whose files may grow to `limit` bytes, with SIGXFSZ ignored as
// the programs do; the child's exit status is 0 when the save reported WriteFailed.
int statusOfSaveUnderFileSizeLimit(rlim_t limit, const std::function<SaveStatus()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(2);
    ::_exit(save() == SaveStatus::WriteFailed ? 0 : 1);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(IndexFile, ASaveBeyondTheFileSizeLimitFailsAndLeavesNoTemporaryFile) {
  TempDir dir;
  MarkList many;
  for (int i = 0; i < 200; ++i) many.append(i * 0.5, "MARK");

  const std::string txt = dir.file("a.txt");
  ASSERT_EQ(saveTextIndex(txt, rowsOf({{1.0, "old"}})), SaveStatus::Saved);
  EXPECT_EQ(statusOfSaveUnderFileSizeLimit(1024, [&] { return saveTextIndex(txt, many); }), 0);
  EXPECT_EQ(test::readText(txt), "1.00\told\r\n");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.txt"});

  // Rewritten in place (no room for a temporary file's name): the failure is still reported.
  const std::string longName = std::string(NAME_MAX - 4, 'n') + ".txt";
  test::writeFile(dir.file(longName), {'o', 'l', 'd'});
  EXPECT_EQ(statusOfSaveUnderFileSizeLimit(1024, [&] { return saveTextIndex(dir.file(longName), many); }), 0);
  std::remove(dir.file(longName).c_str());

  const std::string orvPath = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(orvPath, std::vector<std::int16_t>(1000, 1), 0.0001));
  const std::string old = test::readText(orvPath);
  const rlim_t limit = old.size() + 1024;  // room for the item header, not for its records
  EXPECT_EQ(statusOfSaveUnderFileSizeLimit(limit, [&] { return saveOrvIndex(orvPath, orvPath, many); }), 0);
  EXPECT_EQ(test::readText(orvPath), old);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.txt", "take.orv"}));
}

TEST(IndexFile, TextIndexRoundTripsAndSkipsLinesWithoutANumber) {
  TempDir dir;
  const std::string path = dir.file("a.txt");
  ASSERT_EQ(saveTextIndex(path, rowsOf({{0.0, "Start"}, {1.5, "A"}, {3.25, "End"}})), SaveStatus::Saved);
  EXPECT_EQ(test::readText(path), "0.00\tStart\r\n1.50\tA\r\n3.25\tEnd\r\n");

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
