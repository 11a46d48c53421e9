// An update whose reads, writes, syncs or renames fail one at a time, each in turn: it either
// reports failure with the data file exactly as it was, or succeeds with every item in place. And
// an update that another update, or another program, meets at any of those calls.
#include "internal.h"
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
using namespace orvtest;

namespace {

// The call that the armed update fails: the failAt-th of its kind (of any kind with Call::Any),
// counted from arming. With `instead`, that call runs `instead` first and then goes ahead.
enum class Call { Read, Write, Fsync, Rename, Any };
struct Fault {
  Call call = Call::Read;
  int failAt = 0;  // 0: none
  int error = EIO;
  std::function<void()> instead;
  int seen = 0;      // calls of that kind so far
  bool hit = false;  // the chosen call happened
};
Fault fault;
const detail::syscalls real = detail::realsyscalls();

bool failsNow(Call call) {
  if ((call != fault.call && fault.call != Call::Any) || fault.failAt == 0 || ++fault.seen != fault.failAt)
    return false;
  fault.hit = true;
  if (fault.instead) {
    fault.instead();
    return false;
  }
  errno = fault.error;
  return true;
}

ssize_t faultyPread(int fd, void* b, size_t n, off_t at) { return failsNow(Call::Read) ? -1 : real.pread(fd, b, n, at); }
ssize_t faultyRead(int fd, void* b, size_t n) { return failsNow(Call::Read) ? -1 : real.read(fd, b, n); }
ssize_t faultyPwrite(int fd, const void* b, size_t n, off_t at) {
  return failsNow(Call::Write) ? -1 : real.pwrite(fd, b, n, at);
}
ssize_t faultyWrite(int fd, const void* b, size_t n) { return failsNow(Call::Write) ? -1 : real.write(fd, b, n); }
ssize_t faultyWritev(int fd, const struct iovec* parts, int count) {
  return failsNow(Call::Write) ? -1 : real.writev(fd, parts, count);
}
int faultyFsync(int fd) { return failsNow(Call::Fsync) ? -1 : real.fsync(fd); }
int faultyRename(const char* from, const char* to) { return failsNow(Call::Rename) ? -1 : real.rename(from, to); }

Item item(int type, int number, const std::string& history, std::string data, int frames) {
  Item it;
  it.type = type;
  it.number = number;
  it.history = history;
  it.numframes = frames;
  it.data = std::move(data);
  return it;
}

// A new annotation item with a fixed date, so that every run writes the same bytes.
void newAnnotation(const std::string& path, const std::string& history, const std::string& text) {
  item_header h;
  orvnewheader(h, 5, -1, 1, -1, 0.0001, 0, 0, 0, 0);
  h.processdate = 4242;
  ASSERT_TRUE(orvsettext(h.history, history));
  int ch = orvnewchannel(path, h);
  ASSERT_GE(ch, 3);
  std::string label = text;
  an_rec mark{7, 3, label.data()};
  ASSERT_EQ(orvwriteframes(ch, 1, &mark), 1);
}

// The items of a data file as (history, data bytes), walked by their stored lengths independently
// of the library; `whole` tells whether the last one ends exactly at the end of the file.
std::vector<std::pair<std::string, std::string>> storedItems(const std::string& path, bool& whole) {
  const std::string bytes = readFile(path);
  std::vector<std::pair<std::string, std::string>> items;
  size_t pos = 512;
  while (pos + 512 <= bytes.size()) {
    const int32_t length = le32(bytes, pos + 412);
    if (length < 0 || pos + 512 + length > bytes.size()) break;
    items.emplace_back(bytes.substr(pos, bytes.find('\0', pos) - pos), bytes.substr(pos + 512, length));
    pos += 512 + length;
  }
  whole = bytes.size() >= 512 && pos == bytes.size();
  std::sort(items.begin(), items.end());
  return items;
}

// Open descriptors of this process.
size_t openDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

// A second update of the same file from another process, forked before the update it is to meet:
// it waits for start(), then merges one annotation item with no wait for the lock and reports its
// result and what it printed.
class SecondUpdate {
 public:
  SecondUpdate(const std::string& path, const std::string& history, const std::string& text) {
    int goPipe[2], reportPipe[2];
    if (::pipe(goPipe) != 0 || ::pipe(reportPipe) != 0) std::abort();
    std::fflush(stdout);
    pid_ = ::fork();
    if (pid_ == 0) {
      detail::sys() = real;
      ::close(goPipe[1]);
      ::close(reportPipe[0]);
      char byte;
      if (::read(goPipe[0], &byte, 1) != 1) std::_Exit(0);  // never started
      orvconfig config;
      config.updatelockwait = 0;
      orvsetconfig(config);
      ::dup2(reportPipe[1], 1);
      newAnnotation(path, history, text);
      std::printf("result %d\n", orvupdate(path));
      std::fflush(stdout);
      std::_Exit(0);
    }
    ::close(goPipe[0]);
    ::close(reportPipe[1]);
    go_ = goPipe[1];
    report_ = reportPipe[0];
  }
  ~SecondUpdate() { finish(); }
  // Lets it run and waits for it to end; what it printed ("" when it never ran).
  std::string finish(bool run = false) {
    if (go_ >= 0) {
      if (run && ::write(go_, "g", 1) != 1) std::abort();
      ::close(go_);
      go_ = -1;
    }
    if (report_ >= 0) {
      char block[256];
      for (ssize_t n; (n = ::read(report_, block, sizeof block)) > 0;) output_.append(block, n);
      ::close(report_);
      report_ = -1;
      ::waitpid(pid_, nullptr, 0);
    }
    return output_;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1, report_ = -1;
  std::string output_;
};

class OrvUpdateFault : public ::testing::Test {
 protected:
  ScratchDir dir{"/dev/shm"};
  std::string path = dir.path("take.orv");
  void SetUp() override {
    orvconfig quiet;
    quiet.quietupdate = true;
    orvsetconfig(quiet);
    detail::sys() = {faultyPread, faultyPwrite, faultyRead, faultyWrite, faultyFsync, faultyRename, faultyWritev};
  }
  void TearDown() override {
    detail::sys() = real;
    for (int fd = 0; fd < 256; ++fd) orvclosefile(fd);
    orvsetconfig(orvconfig{});
  }
  // Status of an update of `before` that fails as `f` says; the file is then in `path`.
  int update(const std::string& before, const std::string& history, Fault f, const char* text = "new") {
    writeFile(path, before);
    std::filesystem::remove(dir.path("take.bak"));
    newAnnotation(path, history, text);
    fault = std::move(f);
    return orvupdate(path);
  }
};


TEST_F(OrvUpdateFault, EveryFailedCallLeavesTheOldFileOrTheWholeNewOne) {
  // Speech longer than a copy block (16384 bytes), so that its copy takes several reads.
  std::vector<int16_t> samples(12000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7);
  const Item speechA = item(1, 1, "record(a)", samples16(samples, false), 12000);
  const Item index = item(5, 1, "cuevane(x)", annotation(1, 2, "old"), 1);
  const Item speechB = item(1, 2, "record(b)", samples16({1, 2, 3}, false), 3);
  const Item citing = item(1, 3, "prog(5.01)", samples16({7, 8}, false), 2);
  struct Case {
    const char* name;
    std::string history;  // of the new annotation item
    bool cited;           // a later item cites the index, which then stays as a blank header
  } cases[] = {{"rewrite replacing the index", "cuevane(x)", false},
               {"rewrite blanking the cited index", "cuevane(x)", true},
               {"append", "cuevane(y)", false}};
  struct Kind {
    Call call;
    int error;
  } kinds[] = {{Call::Read, EIO},    {Call::Read, ENOSPC},  {Call::Write, EIO},
               {Call::Write, ENOSPC}, {Call::Fsync, EIO}, {Call::Rename, EIO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = orvFile(c.cited ? std::vector<Item>{speechA, index, speechB, citing}
                                               : std::vector<Item>{speechA, index, speechB});
    ASSERT_EQ(update(before, c.history, Fault{}), 1);
    const std::string after = readFile(path);
    ASSERT_NE(after, before);
    const bool rewrites = std::filesystem::exists(dir.path("take.bak"));
    for (const Kind& kind : kinds) {
      int failed = 0, k = 1;
      for (;; ++k) {
        SCOPED_TRACE("call " + std::to_string(static_cast<int>(kind.call)) + " error " +
                     std::to_string(kind.error) + " number " + std::to_string(k));
        ASSERT_LT(k, 1000);
        const int result = update(before, c.history, Fault{kind.call, k, kind.error, {}});
        const bool hit = fault.hit;
        fault = Fault{};
        std::vector<std::string> names = filesIn(dir.path(""));
        if (result == 0) {
          ++failed;
          EXPECT_TRUE(readFile(path) == before);  // whole files are too long to print
          if (std::filesystem::exists(dir.path("take.bak"))) {
            EXPECT_TRUE(readFile(dir.path("take.bak")) == before);
            names.erase(std::find(names.begin(), names.end(), "take.bak"));
          }
          EXPECT_EQ(names, std::vector<std::string>{"take.orv"});
        } else {
          EXPECT_EQ(result, 1);
          EXPECT_TRUE(readFile(path) == after);
          if (rewrites) {
            EXPECT_TRUE(readFile(dir.path("take.bak")) == before);
          }
          EXPECT_EQ(names, (rewrites ? std::vector<std::string>{"take.bak", "take.orv"}
                                     : std::vector<std::string>{"take.orv"}));
        }
        if (!hit) {
          EXPECT_EQ(result, 1);  // no call failed: the run is the clean one
          break;
        }
      }
      if (k > 1) {
        EXPECT_GT(failed, 0);  // some call of the kind was made, and failing it failed the update
      }
    }
  }
}

// A second update of the file, at any call of a first one: it waits for the first and, waiting too
// long, fails with its message; the first goes on. Neither loses the other's item nor damages the
// file.
TEST_F(OrvUpdateFault, AnUpdateMetByAnotherAtAnyCallKeepsBothOrRefusesOne) {
  const Item speech = item(1, 1, "record(a)", samples16({4, 5, 6}, false), 3);
  const Item oldFirst = item(5, 1, "cuevane(first)", annotation(1, 2, "old first"), 1);
  const Item oldSecond = item(5, 2, "cuevane(second)", annotation(1, 2, "old second"), 1);
  struct Case {
    const char* name;
    std::vector<Item> items;
  } cases[] = {
      {"both append", {speech}},
      {"both rewrite", {speech, oldFirst, oldSecond}},
      {"the first rewrites, the second appends", {speech, oldFirst}},
      {"the first appends, the second rewrites", {speech, oldSecond}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = orvFile(c.items);
    std::string firstOld, secondOld;  // the data of the items the new ones replace
    for (const Item& it : c.items)
      if (it.type == 5) (it.history == "cuevane(first)" ? firstOld : secondOld) = it.data;
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("call " + std::to_string(k));
      ASSERT_LT(k, 1000);
      SecondUpdate second(path, "cuevane(second)", "second");
      const int result = update(before, "cuevane(first)", Fault{Call::Any, k, 0, [&] { second.finish(true); }}, "first");
      const bool hit = fault.hit;
      fault = Fault{};
      const std::string output = second.finish();
      bool whole = false;
      const auto items = storedItems(path, whole);
      EXPECT_TRUE(whole);
      std::vector<std::pair<std::string, std::string>> expected = {{"record(a)", samples16({4, 5, 6}, false)}};
      const std::string firstNew = annotation(7, 3, "first"), secondNew = annotation(7, 3, "second");
      if (result == 1 || !firstOld.empty()) expected.emplace_back("cuevane(first)", result == 1 ? firstNew : firstOld);
      const bool secondSaved = output == "result 1\n";
      if (secondSaved || secondOld != "") expected.emplace_back("cuevane(second)", secondSaved ? secondNew : secondOld);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(items, expected) << "first " << result << ", second: " << output;
      EXPECT_EQ(result, 1);
      if (!hit) {
        EXPECT_EQ(output, "");
        break;
      }
      EXPECT_EQ(output, "'" + path + "' is being updated by another program: not updated\nresult 0\n");
    }
    EXPECT_GT(k, 4);
  }
}

// Another program that changes the data file (no lock) at any call of an update before its file is
// put in place: the update fails and the file stays as the other program left it.
TEST_F(OrvUpdateFault, AFileChangedByAnotherProgramDuringTheUpdateIsLeftAlone) {
  const Item speech = item(1, 1, "record(a)", samples16({4, 5, 6}, false), 3);
  const Item old = item(5, 1, "cuevane(x)", annotation(1, 2, "old"), 1);
  const Item other = item(7, 1, "other(program)", samples16({9, 9}, false), 2);
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<Call> calls;  // made before the update checks the file
    int checked;              // the number of those calls, 0 for all
  } cases[] = {
      // The walk reads the main header, the item's header and finds the end; the items go in one
      // write, after which the update is done.
      {"append", {speech}, {Call::Read, Call::Write}, 0},
      {"rewrite", {speech, old}, {Call::Read, Call::Write, Call::Fsync}, 0},
  };
  for (bool replaced : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (replaced ? ", the file replaced" : ", the file appended to"));
      const std::string before = orvFile(c.items);
      std::vector<Item> changedItems = c.items;
      changedItems.push_back(other);
      const std::string changed = orvFile(changedItems);
      for (Call call : c.calls) {
        int k = 1;
        for (;; ++k) {
          SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + " number " + std::to_string(k));
          ASSERT_LT(k, 1000);
          auto change = [&] {
            if (replaced) {
              writeFile(dir.path("other.tmp"), changed);
              ASSERT_EQ(std::rename(dir.path("other.tmp").c_str(), path.c_str()), 0);
            } else {
              std::ofstream(path, std::ios::binary | std::ios::app) << itemBytes(other, false);
            }
          };
          const size_t open = openDescriptors();
          const int result = update(before, "cuevane(x)", Fault{call, k, 0, change});
          const bool hit = fault.hit;
          fault = Fault{};
          EXPECT_EQ(openDescriptors(), open);  // every file the update opened is closed again
          if (!hit) {
            EXPECT_EQ(result, 1);
            break;
          }
          if (c.checked > 0 && k > c.checked) break;
          EXPECT_EQ(result, 0);
          EXPECT_TRUE(readFile(path) == changed);
        }
        EXPECT_GT(k, 1);
      }
    }
  }
}

// Two processes that merge their own index into one file many times over. Before each of its
// updates a process finds its last saved index in place (an append of the other may be under way
// after it). Each waits for the other's update (up to a minute, far more than any of them takes
// here), so every update succeeds; the file ends whole.
TEST(OrvUpdateTogether, TwoProcessesUpdatingOneFileKeepBothIndexes) {
  ScratchDir dir("/dev/shm");
  const std::string path = dir.path("take.orv");
  writeFile(path, orvFile({item(1, 1, "record(a)", samples16({4, 5, 6}, false), 3)}));
  constexpr int kRounds = 150;
  const std::string busy = "'" + path + "' is being updated by another program: not updated\n";
  std::fflush(stdout);
  pid_t pids[2];
  for (int who = 0; who < 2; ++who) {
    pids[who] = ::fork();
    if (pids[who] != 0) continue;
    // What the update prints goes to a file of this process's own, read after each failure.
    const std::string printed = dir.path("printed" + std::to_string(who));
    if (!std::freopen(printed.c_str(), "w+", stdout)) std::_Exit(10);
    orvconfig patient;
    patient.updatelockwait = 60;
    orvsetconfig(patient);
    const std::string history = "cuevane(" + std::to_string(who) + ")";
    std::string saved;  // the data of the index this process saved last
    for (int round = 0; round < kRounds; ++round) {
      bool whole = false;
      const auto items = storedItems(path, whole);
      if (!saved.empty() && std::find(items.begin(), items.end(), std::pair{history, saved}) == items.end())
        std::_Exit(3);
      const std::string label = "round " + std::to_string(round);
      newAnnotation(path, history, label);
      if (orvupdate(path) != 1) {
        std::fflush(stdout);
        std::_Exit(readFile(printed) == busy ? 4 : 5);  // 4: waited a minute in vain
      }
      saved = annotation(7, 3, label);
    }
    std::_Exit(0);
  }
  for (pid_t pid : pids) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  bool whole = false;
  const auto items = storedItems(path, whole);
  EXPECT_TRUE(whole);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].first, "cuevane(0)");
  EXPECT_EQ(items[1].first, "cuevane(1)");
}

}  // namespace
