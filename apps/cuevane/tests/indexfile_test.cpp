#include "indexfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "orvrecording.h"
#include "savefile/syscalls.h"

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
  EXPECT_EQ(h.offset, 0.0);
  EXPECT_EQ(h.windowsize, 0);
  EXPECT_EQ(h.overlap, 0);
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
  // Names up to the longest a folder holds save through a temporary file of a shortened name.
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
      {"the longest name, an index there", longName, false, true, SaveStatus::Saved, "2.00\tnew\r\n"},
      {"the longest name, no index yet", longName, false, false, SaveStatus::Saved, "2.00\tnew\r\n"},
      {"249 characters", std::string(249 - 4, 'm') + ".txt", false, false, SaveStatus::Saved, "2.00\tnew\r\n"},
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
    auto expected = namesIn(dir.path());
    if (!c.folderAtPath) expected = {c.file};
    EXPECT_EQ(saveTextIndex(path, rowsOf({{2.0, "new"}})), c.status);
    EXPECT_EQ(namesIn(dir.path()), expected);
    if (*c.after) {
      EXPECT_EQ(test::readText(path), c.after);
    }
    if (c.folderAtPath) {
      EXPECT_EQ(test::readText(path + "/inside"), "x");
    }
  }
  EXPECT_EQ(saveMessage(SaveStatus::WriteFailed, "p"), "Could not save index 'p'");
}

// A new text index gets what a new file gets under the process's file-mode mask.
TEST(IndexFile, ANewTextIndexTakesTheModeOfANewFile) {
  const struct {
    mode_t mask, mode;
  } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    TempDir dir;
    const std::string path = dir.file("new.txt");
    const mode_t was = ::umask(c.mask);
    const SaveStatus status = saveTextIndex(path, rowsOf({{1.0, "A"}}));
    ::umask(was);
    ASSERT_EQ(status, SaveStatus::Saved);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

// A FIFO in the index's place is refused at once: the save neither waits for a reader or a writer
// nor replaces it.
TEST(IndexFile, AFifoInTheIndexPlaceIsRefusedAtOnce) {
  TempDir dir;
  const std::string path = dir.file("take.txt");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(5);  // a save that waits ends here, failing the test
    std::_Exit(static_cast<int>(saveTextIndex(path, rowsOf({{1.0, "A"}}))));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveStatus::CannotOpenFile));
  EXPECT_TRUE(std::filesystem::is_fifo(path));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"take.txt"});
}

// An index with a second name (a hard link) shows the new marks under both; an index of another
// owner and group keeps them (where the saver may give them: as the superuser).
TEST(IndexFile, ATextIndexKeepsItsOtherNamesAndItsOwner) {
  TempDir dir;
  const std::string path = dir.file("take.txt"), other = dir.file("other.txt");
  ASSERT_EQ(saveTextIndex(path, rowsOf({{1.0, "old"}})), SaveStatus::Saved);
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  ASSERT_EQ(saveTextIndex(path, rowsOf({{2.0, "new"}})), SaveStatus::Saved);
  EXPECT_EQ(test::readText(path), "2.00\tnew\r\n");
  EXPECT_EQ(test::readText(other), "2.00\tnew\r\n");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"other.txt", "take.txt"}));

  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another owner";
  const std::string owned = dir.file("owned.txt");
  ASSERT_EQ(saveTextIndex(owned, rowsOf({{1.0, "old"}})), SaveStatus::Saved);
  ASSERT_EQ(::chown(owned.c_str(), 4321, 8765), 0);
  ASSERT_EQ(saveTextIndex(owned, rowsOf({{3.0, "new"}})), SaveStatus::Saved);
  struct stat st {};
  ASSERT_EQ(::stat(owned.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(test::readText(owned), "3.00\tnew\r\n");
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
// the programs do; the result is the status the save reported, or -1 when the child did not say.
int saveUnderFileSizeLimit(rlim_t limit, const std::function<SaveStatus()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(100);
    ::_exit(static_cast<int>(save()));
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 100)
    return -1;
  return WEXITSTATUS(status);
}

// The child's exit status is 0 when the save under the limit reported WriteFailed.
int statusOfSaveUnderFileSizeLimit(rlim_t limit, const std::function<SaveStatus()>& save) {
  return saveUnderFileSizeLimit(limit, save) == static_cast<int>(SaveStatus::WriteFailed) ? 0 : 1;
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

// The bytes of an ORV file with the times at which its items were made cleared, so that two saves
// of the same marks compare equal.
std::string withoutItemDates(std::string bytes) {
  for (std::size_t at = orv::ORV_HEADER_SIZE; at + orv::ORV_HEADER_SIZE <= bytes.size();) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 384), 4, '\0');  // processdate
    std::int32_t length = 0;
    std::memcpy(&length, bytes.data() + at + 412, 4);
    if (length < 0) break;
    at += orv::ORV_HEADER_SIZE + static_cast<std::size_t>(length);
  }
  return bytes;
}

MarkList marks(int count, const std::string& label) {
  MarkList list;
  for (int i = 0; i < count; ++i) list.append(i * 0.25, label + std::to_string(i));
  return list;
}

// Every way a save reaches the disk, directly and through a symbolic link, under file-size limits
// from nothing to more than the new index needs: afterwards the index holds its old bytes (the save
// failed) or the whole new index (it succeeded), keeps its permission bits, the link stays a link
// to it, and nothing else is left in either folder but an ORV rewrite's backup.
TEST(IndexFile, EverySavePathLeavesTheOldIndexOrTheWholeNewOneUnderAFileSizeLimit) {
  // An index with a second name (a hard link, in the outer folder) is rewritten in place, as when
  // its folder takes no new file (which a folder's permissions cannot force on every user).
  const std::string inPlaceName = "linked.txt";
  enum class Kind { TextAtomic, TextInPlace, OrvAppend, OrvRewrite };
  struct Case {
    const char* name;
    Kind kind;
    std::string file;  // in the folder "store"
    int oldCount = 40, newCount = 400;  // marks of the old and the new index
  } cases[] = {
      {"text, through a temporary file", Kind::TextAtomic, "index.txt"},
      {"text, rewritten in place", Kind::TextInPlace, inPlaceName},
      // A shorter index needs no more room, so only a write cut short can fail it.
      {"text, rewritten in place with fewer marks", Kind::TextInPlace, inPlaceName, 400, 40},
      {"ORV, appended", Kind::OrvAppend, "take.orv"},
      {"ORV, rewritten", Kind::OrvRewrite, "take.orv"},
  };
  const std::string audio = "/rec/take.wav";
  for (const Case& c : cases) {
    // Different in every line, so that a write cut short shows.
    const MarkList oldMarks = marks(c.oldCount, "OLD"), newMarks = marks(c.newCount, "NEW");
    for (bool viaLink : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (viaLink ? ", through a symbolic link" : ""));
      TempDir dir;
      const std::string store = dir.file("store");
      ASSERT_EQ(::mkdir(store.c_str(), 0755), 0);
      const std::string target = store + "/" + c.file;
      const bool orv = c.kind == Kind::OrvAppend || c.kind == Kind::OrvRewrite;
      const std::string link = dir.file(orv ? "link.orv" : "link.txt");
      if (viaLink) {
        ASSERT_EQ(::symlink(("store/" + c.file).c_str(), link.c_str()), 0);
      }
      const std::string path = viaLink ? link : target;
      auto save = [&] { return orv ? saveOrvIndex(path, audio, newMarks) : saveTextIndex(path, newMarks); };

      // The old index, with permission bits of its own.
      if (orv) {
        ASSERT_TRUE(test::addSpeech(target, std::vector<std::int16_t>(2000, 5), 0.0001));
        if (c.kind == Kind::OrvRewrite) {
          ASSERT_EQ(saveOrvIndex(target, audio, oldMarks), SaveStatus::Saved);
        }
      } else {
        ASSERT_EQ(saveTextIndex(target, oldMarks), SaveStatus::Saved);
        if (c.kind == Kind::TextInPlace) {
          ASSERT_EQ(::link(target.c_str(), dir.file("second.txt").c_str()), 0);
        }
      }
      ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
      const std::string oldBytes = test::readText(target);
      const std::string backup = store + "/take.bak";
      auto restore = [&] {
        test::writeFile(target, std::vector<std::uint8_t>(oldBytes.begin(), oldBytes.end()));
        ::chmod(target.c_str(), 0640);
        std::remove(backup.c_str());
      };

      // The new index, saved without a limit.
      ASSERT_EQ(save(), SaveStatus::Saved);
      const std::string newBytes = withoutItemDates(test::readText(target));
      ASSERT_NE(withoutItemDates(oldBytes), newBytes);
      const bool rewrites = std::filesystem::exists(backup);
      EXPECT_EQ(rewrites, c.kind == Kind::OrvRewrite);
      restore();
      const auto rootNames = namesIn(dir.path());
      const auto storeNames = namesIn(store);

      std::set<rlim_t> limits = {0, 1, 511, 512, 1023, 1024, 2048};
      const std::size_t top = std::max(oldBytes.size(), newBytes.size()) + 1024;
      for (std::size_t limit = 0; limit <= top; limit += top / 40) limits.insert(limit);
      for (std::size_t size : {oldBytes.size(), newBytes.size()})
        for (std::size_t near : {size - 1, size, size + 1}) limits.insert(near);
      int failed = 0, saved = 0;
      for (rlim_t limit : limits) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        restore();
        const int status = saveUnderFileSizeLimit(limit, save);
        const std::string after = test::readText(target);
        // Room for the old index and the new one (any temporary file or backup is no larger) is
        // enough: the save must not fail then.
        if (limit >= std::max(oldBytes.size(), newBytes.size())) {
          EXPECT_EQ(status, static_cast<int>(SaveStatus::Saved));
        }
        if (status == static_cast<int>(SaveStatus::Saved)) {
          ++saved;
          EXPECT_EQ(withoutItemDates(after), newBytes);
        } else {
          ++failed;
          EXPECT_EQ(status, static_cast<int>(SaveStatus::WriteFailed));
          EXPECT_EQ(after, oldBytes);
        }
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (c.kind == Kind::TextInPlace) {
          EXPECT_EQ(st.st_nlink, 2u);
          EXPECT_EQ(test::readText(dir.file("second.txt")), after);
        }
        if (viaLink) {
          EXPECT_TRUE(std::filesystem::is_symlink(link));
          EXPECT_EQ(std::filesystem::read_symlink(link), "store/" + c.file);
        }
        EXPECT_EQ(namesIn(dir.path()), rootNames);
        std::vector<std::string> expected = storeNames;
        if (status == static_cast<int>(SaveStatus::Saved) && rewrites) {
          expected.push_back("take.bak");
          std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(namesIn(store), expected);
      }
      EXPECT_GE(failed, 4);  // the limits really cut the save short, and left room for it too
      EXPECT_GT(saved, 0);
    }
  }
}

// An ORV file that the library would end the program over (an item of negative length), or one of
// more items than an update handles, fails the save instead: the file stays as it was.
TEST(IndexFile, AnOrvSaveTheLibraryCannotDoFailsAndLeavesTheFile) {
  TempDir dir;
  const std::string damaged = dir.file("damaged.orv");
  ASSERT_TRUE(test::addSpeech(damaged, std::vector<std::int16_t>(100, 1), 0.0001));
  ASSERT_TRUE(test::appendDamagedCopy(damaged, damaged, [](orv::item_header& h) { h.length = -200; }));
  const std::string crowded = dir.file("crowded.orv");
  ASSERT_TRUE(test::addSpeech(crowded, std::vector<std::int16_t>(100, 1), 0.0001));
  {
    orv::item_header tiny{};  // 4000 more items of no data: 4001 in all
    orv::orvnewheader(tiny, 16, 1, 4, 1, 0.005, 0.0, 0, 0, 0);
    tiny.datapresent = 0;
    std::string headers;
    unsigned char bytes[orv::ORV_HEADER_SIZE];
    for (int i = 1; i <= orv::ORV_MAX_ITEMS; ++i) {
      tiny.subtype = i;
      orv::orvencodeitem(tiny, bytes);
      headers.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    std::ofstream(crowded, std::ios::binary | std::ios::app) << headers;
  }
  for (const std::string& path : {damaged, crowded}) {
    SCOPED_TRACE(path);
    const std::string before = test::readText(path);
    const auto names = namesIn(dir.path());
    EXPECT_EQ(saveOrvIndex(path, path, rowsOf({{1.0, "A"}, {2.0, "B"}})), SaveStatus::WriteFailed);
    EXPECT_EQ(test::readText(path), before);
    EXPECT_EQ(namesIn(dir.path()), names);
  }
  // The library is left ready for the next save.
  ASSERT_TRUE(test::addSpeech(dir.file("good.orv"), std::vector<std::int16_t>(100, 1), 0.0001));
  EXPECT_EQ(saveOrvIndex(dir.file("good.orv"), "a.wav", rowsOf({{1.0, "A"}})), SaveStatus::Saved);
  EXPECT_EQ(test::itemsOfType(dir.file("good.orv"), 5).size(), 1u);
}

// A new ORV file that cannot get its header (a file-size limit here, a full disk alike) is not
// left behind, so the same name saves once there is room.
TEST(IndexFile, AFailedCreateLeavesNoFileAndTheNameSavesLater) {
  TempDir dir;
  const std::string path = dir.file("new.orv");
  for (rlim_t limit : {rlim_t(0), rlim_t(100), rlim_t(600)}) {
    SCOPED_TRACE(limit);
    const int status = saveUnderFileSizeLimit(limit, [&] { return saveOrvIndex(path, "a.wav", rowsOf({{1.0, "A"}})); });
    EXPECT_TRUE(status == static_cast<int>(SaveStatus::CannotOpenOrv) ||
                status == static_cast<int>(SaveStatus::WriteFailed)) << status;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{});
  }
  EXPECT_EQ(saveUnderFileSizeLimit(0, [&] { return saveOrvIndex(path, "a.wav", rowsOf({})); }),
            static_cast<int>(SaveStatus::CannotOpenOrv));
  EXPECT_EQ(saveOrvIndex(path, "a.wav", rowsOf({{1.0, "A"}})), SaveStatus::Saved);
  EXPECT_EQ(test::itemsOfType(path, 5).size(), 1u);
}

// A save that made a new data file and then failed removes it, unless another program saved into
// it meanwhile (here right after the create; this save then fails for want of room): that
// program's marks stay.
TEST(IndexFile, AFailedSaveKeepsANewDataFileAnotherProgramSavedInto) {
  TempDir dir;
  const std::string path = dir.file("new.orv");
  for (bool another : {false, true}) {
    SCOPED_TRACE(another);
    std::filesystem::remove(path);
    const int status = saveUnderFileSizeLimit(RLIM_INFINITY, [&] {
      savefile::faults::armWork(0, [&] {
        if (another && saveOrvIndex(path, "/other/take.wav", rowsOf({{1.0, "OTHER"}})) != SaveStatus::Saved)
          ::_exit(101);
        struct stat st {};
        ::stat(path.c_str(), &st);
        const rlimit cap{static_cast<rlim_t>(st.st_size), static_cast<rlim_t>(st.st_size)};
        ::setrlimit(RLIMIT_FSIZE, &cap);  // no room for this save's item
      });
      return saveOrvIndex(path, "/rec/take.wav", rowsOf({{1.0, "A"}, {2.0, "B"}}));
    });
    EXPECT_EQ(status, static_cast<int>(SaveStatus::WriteFailed));
    if (another) {
      const auto items = test::itemsOfType(path, 5);
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].history, indexHistory("/other/take.wav"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

// Labels of a text index as read back, or "unreadable".
std::vector<std::string> labelsIn(const std::string& path) {
  MarkList read;
  if (!loadTextIndex(path, read)) return {"unreadable"};
  std::vector<std::string> labels;
  for (const MarkRow& row : read.rows()) labels.push_back(row.label);
  return labels;
}

std::vector<std::string> labelsOf(const MarkList& marks) {
  std::vector<std::string> labels;
  for (const MarkRow& row : marks.rows()) labels.push_back(row.label);
  return labels;
}

// Every text save, each of its counted calls failing with ENOSPC or EIO or the process killed right
// before it: afterwards the index reads back as the old marks or the new ones (a failure: the old
// bytes exactly, and said), a second name shows the same, and the next save works and leaves no
// temporary file. The in-place rewrite with fewer marks is the case where a kill between the write
// and the cut would leave new marks followed by old ones.
TEST(IndexFile, EveryTextSaveUnderFailedCallsAndKillsLeavesOldOrNewMarks) {
  enum class Kind { New, Replaced, ThroughLink, InPlaceMore, InPlaceFewer };
  struct Case {
    const char* name;
    Kind kind;
    int oldCount, newCount;
  } cases[] = {
      {"a new index", Kind::New, 0, 300},
      {"an index replaced", Kind::Replaced, 40, 300},
      {"an index through a symbolic link", Kind::ThroughLink, 40, 300},
      {"an index with a second name, more marks", Kind::InPlaceMore, 40, 300},
      {"an index with a second name, fewer marks", Kind::InPlaceFewer, 300, 40},
  };
  for (const Case& c : cases) {
    const MarkList oldMarks = marks(c.oldCount, "OLD"), newMarks = marks(c.newCount, "NEW");
    int counted = 0;
    auto prepare = [&](const TempDir& dir) {
      const std::string target = dir.file("take.txt");
      if (c.kind != Kind::New) {
        ASSERT_EQ(saveTextIndex(target, oldMarks), SaveStatus::Saved);
      }
      if (c.kind == Kind::ThroughLink) {
        ASSERT_EQ(::symlink("take.txt", dir.file("link.txt").c_str()), 0);
      }
      if (c.kind == Kind::InPlaceMore || c.kind == Kind::InPlaceFewer) {
        ASSERT_EQ(::link(target.c_str(), dir.file("second.txt").c_str()), 0);
      }
    };
    auto pathIn = [&](const TempDir& dir) { return dir.file(c.kind == Kind::ThroughLink ? "link.txt" : "take.txt"); };
    {
      TempDir dir;
      prepare(dir);
      savefile::faults::disarm();
      ASSERT_EQ(saveTextIndex(pathIn(dir), newMarks), SaveStatus::Saved);
      counted = savefile::faults::calls();
      ASSERT_GT(counted, 2);
    }
    struct Fault {
      savefile::faults::Action action;
      int error;
    };
    for (Fault fault : {Fault{savefile::faults::Action::Fail, ENOSPC}, Fault{savefile::faults::Action::Fail, EIO},
                        Fault{savefile::faults::Action::Kill, 0}})
      for (int index = 0; index < counted; ++index) {
        SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(index) +
                     (fault.action == savefile::faults::Action::Kill ? ", kill" : ", error " + std::to_string(fault.error)));
        TempDir dir;
        prepare(dir);
        const std::string target = dir.file("take.txt");
        const bool existed = std::filesystem::exists(target);
        const std::string oldBytes = existed ? test::readText(target) : "";
        const auto names = namesIn(dir.path());
        const pid_t child = ::fork();
        if (child == 0) {
          savefile::faults::arm(index, fault.action, fault.error);
          ::_exit(static_cast<int>(saveTextIndex(pathIn(dir), newMarks)));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status));
        const bool saved = !killed && WEXITSTATUS(status) == static_cast<int>(SaveStatus::Saved);
        if (fault.action == savefile::faults::Action::Fail) {
          // Only a failed close (after the new text is on the disk) is still a save, and, for an
          // index replaced through a temporary file, a folder that takes no new file: it is then
          // rewritten in place.
          const bool atomic = c.kind == Kind::Replaced || c.kind == Kind::ThroughLink;
          EXPECT_EQ(saved, index == counted - 1 || (atomic && index == 0)) << WEXITSTATUS(status);
        }
        const auto labels = std::filesystem::exists(target) ? labelsIn(target) : std::vector<std::string>{};
        if (saved) {
          EXPECT_EQ(labels, labelsOf(newMarks));
        } else if (killed) {
          EXPECT_TRUE(labels == labelsOf(newMarks) || labels == labelsOf(oldMarks)) << labels.size();
        } else {
          EXPECT_EQ(existed ? test::readText(target) : "", oldBytes);
          EXPECT_EQ(std::filesystem::exists(target), existed);
        }
        if (c.kind == Kind::InPlaceMore || c.kind == Kind::InPlaceFewer) {
          EXPECT_EQ(test::readText(dir.file("second.txt")), test::readText(target));
        }
        if (!killed) {
          auto expected = names;
          if (saved && !existed) expected.push_back("take.txt");
          std::sort(expected.begin(), expected.end());
          EXPECT_EQ(namesIn(dir.path()), expected);
        }
        // The next save works and leaves nothing of this one behind.
        savefile::faults::disarm();
        ASSERT_EQ(saveTextIndex(pathIn(dir), oldMarks), SaveStatus::Saved);
        EXPECT_EQ(labelsIn(target), labelsOf(oldMarks));
        auto expected = names;
        if (!existed) expected.push_back("take.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(dir.path()), expected);
      }
  }
}

// An index of one name is replaced by a new file: a reader that has the old one open goes on reading
// the old marks whole, and a second save while another holds the in-place lock waits and then
// fails, leaving the index as it was.
TEST(IndexFile, AReplacedIndexIsANewFileAndAnInPlaceRewriteWaitsForTheLock) {
  TempDir dir;
  const std::string path = dir.file("take.txt");
  ASSERT_EQ(saveTextIndex(path, rowsOf({{1.0, "old"}})), SaveStatus::Saved);
  std::ifstream reader(path, std::ios::binary);
  ASSERT_EQ(saveTextIndex(path, rowsOf({{2.0, "new"}, {3.0, "more"}})), SaveStatus::Saved);
  std::string held((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(held, "1.00\told\r\n");
  EXPECT_EQ(test::readText(path), "2.00\tnew\r\n3.00\tmore\r\n");

  ASSERT_EQ(::link(path.c_str(), dir.file("second.txt").c_str()), 0);
  const std::string before = test::readText(path);
  const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(30);
    std::_Exit(static_cast<int>(saveTextIndex(path, rowsOf({{4.0, "late"}}))));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(holder);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveStatus::WriteFailed));
  EXPECT_EQ(test::readText(path), before);
}

// Times beyond what 32 bits of 0.1 ms hold are stored as the farthest time there is (2^31 - 1 and
// -2^31 units), and so are the sizes between them.
TEST(IndexFile, FarMarksSaturateToTheLargest32BitTime) {
  constexpr std::int32_t kMax = 2147483647, kMin = -2147483647 - 1;
  const auto records = indexRecords(rowsOf({{-1.0e9, "past"}, {0.0, "Start"}, {1.0e9, "far"}, {3.0e9, "farther"}}));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].position, kMin);
  EXPECT_EQ(records[0].size, kMax);  // 0 - (-2^31) does not fit: the largest size
  EXPECT_EQ(records[1].size, kMax);
  EXPECT_EQ(records[2].position, kMax);
  EXPECT_EQ(records[2].size, 0);
  EXPECT_EQ(records[3].position, kMax);

  TempDir dir;
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(test::addSpeech(path, std::vector<std::int16_t>(100, 1), 0.0001));
  ASSERT_EQ(saveOrvIndex(path, path, rowsOf({{0.0, "Start"}, {1.0e9, "far"}})), SaveStatus::Saved);
  Recording r;
  ASSERT_EQ(readOrvFile(path, r), ReadStatus::Ok);
  ASSERT_EQ(r.index.marks.size(), 2u);
  EXPECT_EQ(r.index.marks[0].size, kMax);
  EXPECT_EQ(r.index.marks[1].position, kMax);
}

TEST(IndexFile, OpenIndexSkipsAByteOrderMark) {
  TempDir dir;
  const std::string path = dir.file("bom.txt");
  for (const std::string& text : {std::string("\xEF\xBB\xBF" "1.50\tA\r\n2.00\tB\r\n"), std::string("1.50\tA\n2.00\tB\n")}) {
    test::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    MarkList rows;
    ASSERT_TRUE(loadTextIndex(path, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.row(0).time, "1.50");
    EXPECT_EQ(rows.row(0).label, "A");
  }
  // Only at the very start: elsewhere those bytes begin a line that is no mark.
  const std::string inside = "1.50\tA\n\xEF\xBB\xBF" "2.00\tB\n";
  test::writeFile(path, std::vector<std::uint8_t>(inside.begin(), inside.end()));
  MarkList rows;
  ASSERT_TRUE(loadTextIndex(path, rows));
  EXPECT_EQ(rows.size(), 1u);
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

// Open Index takes only a plain file: a FIFO (whose open would wait for a writer) or a folder is
// refused and the rows stay as they were. A line of any length is read through; only its start can
// hold a mark.
// A text index whose read fails part-way (here the process's own memory file, whose read at offset 0
// fails with EIO) loads nothing: the rows stay as they were, and no empty index is taken for it that
// a save could then write over the file.
TEST(IndexFile, AnIndexWhoseReadFailsLoadsNothing) {
  MarkList rows = rowsOf({{1.0, "keep"}});
  const std::string memory = "/proc/self/mem";
  if (::access(memory.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << memory;
  EXPECT_FALSE(loadTextIndex(memory, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.row(0).label, "keep");
}

TEST(IndexFile, OpenIndexTakesOnlyAPlainFile) {
  TempDir dir;
  const std::string fifo = dir.file("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.file("folder.txt");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  for (const std::string& path : {fifo, folder}) {
    MarkList rows = rowsOf({{1.0, "kept"}});
    EXPECT_FALSE(loadTextIndex(path, rows)) << path;
    ASSERT_EQ(rows.size(), 1u) << path;
    EXPECT_EQ(rows.row(0).label, "kept") << path;
  }

  // A mark is read from a line's first 255 characters, after a byte-order mark on the first line:
  // "C" and "E" end there, "D" one character later.
  const std::string path = dir.file("long.txt");
  const std::string text = "\xEF\xBB\xBF" + std::string(249, ' ') + "3.00\tC\r\n" + "2.00\tB" + std::string(1 << 20, 'x') +
                           "\r\n" + std::string(250, ' ') + "4.00\tD\n" + std::string(249, ' ') + "5.00\tE\r\n";
  test::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  MarkList rows;
  ASSERT_TRUE(loadTextIndex(path, rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.row(0).label, "C");
  EXPECT_EQ(rows.row(1).time, "2.00");
  EXPECT_EQ(rows.row(1).label.substr(0, 2), "Bx");
  EXPECT_EQ(rows.row(2).time, "5.00");
  EXPECT_EQ(rows.row(2).label, "E");
}

TEST(IndexFile, WhichFormAndWhichTextPath) {
  EXPECT_TRUE(isOrvIndexPath("/a/b.orv"));
  EXPECT_TRUE(isOrvIndexPath(".orv"));
  EXPECT_FALSE(isOrvIndexPath("orv"));
  EXPECT_FALSE(isOrvIndexPath(""));
  EXPECT_FALSE(isOrvIndexPath("/a/b.ORV"));
  EXPECT_FALSE(isOrvIndexPath("/a/b.orv.txt"));
  EXPECT_EQ(textIndexPathFor("/a/take.wav"), "/a/take.txt");
  EXPECT_EQ(textIndexPathFor("/a/x.wav.d/take"), "/a/x.wav.d/take.txt");
  EXPECT_EQ(textIndexPathFor("take.orv.wav"), "take.orv.txt");
}

}  // namespace
}  // namespace cuevane
