// Saves that a kill (simulated: the process ends at a chosen call), a failed call or another
// process meets: database ids from several processes at once, a counter that cannot be written, a
// create ended before its header, and the temporary files a killed save leaves behind.
#include "internal.h"
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
using namespace orvtest;

namespace {

const detail::syscalls real = detail::realsyscalls();

// Which call of a child process ends it, as a kill would.
enum class Ends { Write, Rename };
Ends endsAt = Ends::Write;
int endsAfter = 0;  // calls of that kind that go through first

bool endsNow(Ends at) {
  if (at != endsAt) return false;
  if (endsAfter-- > 0) return false;
  std::_Exit(9);
}
ssize_t endingPwrite(int fd, const void* b, size_t n, off_t at) {
  endsNow(Ends::Write);
  return real.pwrite(fd, b, n, at);
}
ssize_t endingWrite(int fd, const void* b, size_t n) {
  endsNow(Ends::Write);
  return real.write(fd, b, n);
}
ssize_t endingWritev(int fd, const struct iovec* parts, int count) {
  endsNow(Ends::Write);
  return real.writev(fd, parts, count);
}
int endingRename(const char* from, const char* to) {
  endsNow(Ends::Rename);
  return real.rename(from, to);
}

// Runs `work` in a child process that ends (status 9) at the `after`+1-th call of the kind, and
// waits for it; the child's status.
int runEndingAt(Ends at, int after, const std::function<void()>& work) {
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    endsAt = at;
    endsAfter = after;
    detail::sys() = {real.pread, endingPwrite, real.read, endingWrite, real.fsync, endingRename, endingWritev};
    work();
    std::_Exit(0);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Item speechItem(const std::string& history) {
  Item it;
  it.type = 1;
  it.number = 1;
  it.history = history;
  it.numframes = 3;
  it.data = samples16({1, 2, 3}, false);
  return it;
}

void newSpeech(const std::string& path, const std::string& history) {
  item_header h;
  orvnewheader(h, 1, 0, 2, 1, 1.0 / 16000, 0, 0, 0, 0);
  orvsettext(h.history, history);
  const int ch = orvnewchannel(path, h);
  ASSERT_GE(ch, 3);
  const int16_t data[3] = {4, 5, 6};
  ASSERT_EQ(orvwriteframes(ch, 3, data), 3);
}

class OrvInterrupted : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.path("take.orv");
  void SetUp() override {
    orvconfig quiet;
    quiet.quietupdate = true;
    orvsetconfig(quiet);
  }
  void TearDown() override {
    detail::sys() = real;
    for (int fd = 0; fd < 256; ++fd) orvclosefile(fd);
    orvsetconfig(orvconfig{});
  }
};

// Four processes taking 250 ids each from one counter: 1000 different ids, and the counter after
// the last.
TEST_F(OrvInterrupted, IdsFromSeveralProcessesAtOnceAreNeverIssuedTwice) {
  constexpr int kProcesses = 4, kEach = 250;
  int pipes[kProcesses][2];
  pid_t children[kProcesses];
  std::fflush(stdout);
  for (int p = 0; p < kProcesses; ++p) {
    ASSERT_EQ(::pipe(pipes[p]), 0);
    children[p] = ::fork();
    if (children[p] == 0) {
      ::close(pipes[p][0]);
      for (int i = 0; i < kEach; ++i) {
        file_id id;
        const int32_t num = orvnextdbid(id) == 0 ? id.num : -1;
        if (::write(pipes[p][1], &num, sizeof num) != sizeof num) std::_Exit(2);
      }
      std::_Exit(0);
    }
    ::close(pipes[p][1]);
  }
  std::multiset<int32_t> ids;
  for (int p = 0; p < kProcesses; ++p) {
    int32_t num;
    while (::read(pipes[p][0], &num, sizeof num) == sizeof num) ids.insert(num);
    ::close(pipes[p][0]);
    ::waitpid(children[p], nullptr, 0);
  }
  ASSERT_EQ(ids.size(), size_t(kProcesses * kEach));
  EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size()) << "ids issued twice";
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(readFile(dir.path("dbase.id")), "ORV " + std::to_string(kProcesses * kEach + 1) + "\n");
}

// A counter that is there but cannot be written (a full disk, an I/O error) issues no id: the
// number stays for the next, and a create fails without making a file.
TEST_F(OrvInterrupted, ACounterThatCannotBeWrittenIssuesNoId) {
  writeFile(dir.path("dbase.id"), "LAB 41\n");
  for (int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    static int failWith;
    failWith = error;
    detail::sys().pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
      errno = failWith;
      return -1;
    };
    file_id id;
    EXPECT_EQ(orvnextdbid(id), 1);
    EXPECT_EQ(orvgettext(id.site), "ORV");
    EXPECT_EQ(id.num, 1);
    EXPECT_EQ(orvopenfile(path, "c", nullptr), -2);
    EXPECT_EQ(filesIn(dir.path("")), std::vector<std::string>{"dbase.id"});
    detail::sys() = real;
    EXPECT_EQ(readFile(dir.path("dbase.id")), "LAB 41\n");
  }
  ASSERT_EQ(orvopenfile(path, "c", nullptr), 0);
  EXPECT_EQ(le32(readFile(path), 32), 41);
  // Where no counter can be kept (a folder in its place) every file gets ("ORV", 1), as always.
  std::filesystem::remove(dir.path("dbase.id"));
  std::filesystem::create_directory(dir.path("dbase.id"));
  ASSERT_EQ(orvopenfile(dir.path("two.orv"), "c", nullptr), 0);
  EXPECT_EQ(readFile(dir.path("two.orv")).substr(28, 8), std::string("ORV\0\1\0\0\0", 8));
  // A folder that is not there: nothing made, and a failure.
  EXPECT_EQ(orvopenfile(dir.path("absent/three.orv"), "c", nullptr), -2);
}

// A write of the new items that moves only part of them (a full disk, a signal) takes back what
// it wrote; so does a channel whose file holds less than its item (cut by someone), which is
// found before anything is written.
TEST_F(OrvInterrupted, AnAppendThatCannotWriteAllItsItemsTakesThemBack) {
  const std::string before = orvFile({speechItem("rec(a)")});
  for (bool cutChannel : {false, true}) {
    SCOPED_TRACE(cutChannel ? "channel cut short" : "short write");
    writeFile(path, before);
    newSpeech(path, "rec(new)");
    newSpeech(path, "rec(more)");
    if (cutChannel) {
      ASSERT_EQ(::truncate(orvrecord(3)->ofilename.c_str(), 2), 0);
    } else {
      detail::sys().writev = [](int fd, const struct iovec* parts, int) { return real.writev(fd, parts, 1); };
    }
    orvsetconfig(orvconfig{});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(orvupdate(path), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              (cutChannel ? "copy failed on '" : "write failed on '") + path + "'\n");
    detail::sys() = real;
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_EQ(filesIn(dir.path("")), std::vector<std::string>{"take.orv"});
  }
}

// A create ended before its header is written leaves no name (only a temporary file, which the
// next save of the name removes), so that the name can be created again.
TEST_F(OrvInterrupted, ACreateEndedBeforeItsHeaderLeavesNoName) {
  EXPECT_EQ(runEndingAt(Ends::Write, 1, [&] { orvopenfile(path, "c", nullptr); }), 9);  // after the counter's write
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(orvopenfile(path, "c", nullptr), 0);
  EXPECT_EQ(readFile(path).size(), 512u);
  EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"dbase.id", "take.orv"}));
}

// Whatever a killed update leaves beside the file (its channels, the rewritten file, the backup
// copy under way) goes at the next update of that file; a channel that another process still
// holds stays, and that process's update goes on.
TEST_F(OrvInterrupted, TemporaryFilesOfAKilledSaveGoAtTheNextSave) {
  struct Case {
    const char* name;
    Ends at;
    int after;
    const char* history;  // of the killed save's new item: "rec(a)" replaces, else appended
  } cases[] = {
      {"channel written, killed before its update", Ends::Write, 1, "rec(new)"},
      {"killed putting the backup in place", Ends::Rename, 0, "rec(a)"},
      {"killed putting the rewritten file in place", Ends::Rename, 1, "rec(a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.path("take.bak"));
    writeFile(path, orvFile({speechItem("rec(a)")}));
    ASSERT_EQ(runEndingAt(c.at, c.after, [&] {
                newSpeech(path, c.history);
                newSpeech(path, "rec(other)");
                orvupdate(path);
              }),
              9);
    EXPECT_GT(filesIn(dir.path("")).size(), 2u);  // something was left
    // Another process's channel, held open while the next update runs.
    int go[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::fflush(stdout);
    const pid_t holder = ::fork();
    if (holder == 0) {
      newSpeech(path, "rec(held)");
      char byte = 'r';
      if (::write(done[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) std::_Exit(2);
      std::_Exit(orvupdate(path) == 1 ? 0 : 1);
    }
    char byte;
    ASSERT_EQ(::read(done[0], &byte, 1), 1);
    newSpeech(path, "rec(next)");
    EXPECT_EQ(orvupdate(path), 1);
    bool held = false;  // the other process's channel is still there
    for (const std::string& name : filesIn(dir.path(""))) held = held || name.rfind("take.orv~orv", 0) == 0;
    EXPECT_TRUE(held);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = -1;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the held channel's update";
    for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
    std::vector<std::string> names = filesIn(dir.path(""));
    std::erase(names, "take.bak");
    EXPECT_EQ(names, std::vector<std::string>{"take.orv"});
    std::vector<std::string> histories;
    const int fd = orvopenfile(path, "r", nullptr);
    item_header item;
    while (orvnextitem(fd, &item)) histories.push_back(orvgettext(item.history));
    orvclosefile(fd);
    EXPECT_EQ(histories.size(), 3u);  // rec(a), then rec(next) and rec(held)
  }
}

}  // namespace
