// An update that fails at any of its writes leaves the data file exactly as it was.
//
// Each run happens in a child process whose file-size limit (RLIMIT_FSIZE) makes one write of the
// update fall short; the limit moves byte by byte through every header, data copy and backup write.
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
using namespace orvtest;

namespace {

// Every write of these updates is at least this long, so each one is cut short at some limit.
constexpr rlim_t kStep = 32;
constexpr int kSamples = 32;  // 64 data bytes per item

Item item(int type, int number, const std::string& history) {
  Item it;
  it.type = type;
  it.number = number;
  it.history = history;
  it.numframes = kSamples;
  it.data = samples16(std::vector<int16_t>(kSamples, 3), false);
  return it;
}

// Opens two channels on `path`, with fixed dates so that every run writes the same bytes.
void addItems(const std::string& path, const std::string& replacedHistory) {
  const std::string histories[] = {replacedHistory, "rec(new)"};
  for (const std::string& history : histories) {
    item_header h;
    orvnewheader(h, 1, 0, 2, 1, 0.0001, 0, 0, 0, 0);
    h.processdate = 4242;
    orvsettext(h.history, history);
    int ch = orvnewchannel(path, h);
    const std::vector<int16_t> data(kSamples, 8);
    if (ch < 0 || orvwriteframes(ch, kSamples, data.data()) != kSamples) std::_Exit(3);
  }
}

// Status of a child that merges the items under a file-size limit: 0 updated, 1 refused. What the
// child printed comes back in `output` (through a pipe, which the limit does not touch).
int updateInChild(const std::string& path, const std::string& replacedHistory, rlim_t limit,
                  std::string* output = nullptr) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return -1;
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // an oversized write then fails with EFBIG instead of killing
    ::dup2(pipefd[1], 1);
    addItems(path, replacedHistory);
    struct rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) std::_Exit(4);
    int result = orvupdate(path);
    std::fflush(stdout);
    std::_Exit(result == 1 ? 0 : 1);
  }
  ::close(pipefd[1]);
  std::string text;
  char block[512];
  for (ssize_t n; (n = ::read(pipefd[0], block, sizeof block)) > 0;) text.append(block, n);
  ::close(pipefd[0]);
  if (output) *output = text;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(OrvUpdateFailure, EveryShortWriteLeavesTheOldFileOrTheNewOne) {
  Item big = item(1, 3, "rec(big)");
  big.numframes = 600;
  big.data = std::string(1200, '\5');
  const std::vector<Item> small = {item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)"), item(1, 2, "prog(1.01)")};
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::string replacedHistory;  // the history of an SP item present: a rewrite; else an append
    bool rewrite;
    size_t messages;  // kinds of failure message that turn up
  } cases[] = {
      {"append", small, "rec(other)", false, 1},
      {"rewrite, blanking SP 1", small, "rec(a)", true, 2},
      // The rewritten file is smaller than the old one, so some limits cut the backup alone.
      {"rewrite, dropping SP 3", {small[0], big}, "rec(big)", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("/dev/shm");  // in memory where there is such a place: thousands of runs sync the disk
    const std::string path = dir.path("take.orv");
    const std::string before = orvFile(c.items);
    writeFile(path, before);
    ASSERT_EQ(updateInChild(path, c.replacedHistory, RLIM_INFINITY), 0);
    const std::string after = readFile(path);
    ASSERT_NE(after, before);
    std::filesystem::remove(dir.path("take.bak"));

    int failures = 0;
    std::set<std::string> seen;  // every kind of failure message turns up at some limit
    const rlim_t top = std::max(before.size(), after.size()) + 1;
    for (rlim_t limit = 0; limit <= top; limit += kStep) {
      writeFile(path, before);
      std::filesystem::remove(dir.path("take.bak"));
      std::string output;
      int status = updateInChild(path, c.replacedHistory, limit, &output);
      ASSERT_TRUE(status == 0 || status == 1) << "limit " << limit << " status " << status;
      const std::string now = readFile(path);
      if (status == 1) {
        ++failures;
        ASSERT_EQ(now, before) << "limit " << limit;
        ASSERT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"take.orv"})) << "limit " << limit;
        const std::set<std::string> messages =
            c.rewrite ? std::set<std::string>{"copy failed on '" + path + "'\n", "write failed on '" + path + "'\n",
                                              "link('" + path + "','" + dir.path("take.bak") + "') returns error 27\n"}
                      : std::set<std::string>{"write failed on '" + path + "'\n"};
        ASSERT_TRUE(messages.count(output)) << "limit " << limit << ": " << output;
        seen.insert(output);
      } else {
        ASSERT_EQ(now, after) << "limit " << limit;
        if (c.rewrite) {
          ASSERT_EQ(readFile(dir.path("take.bak")), before) << "limit " << limit;
        }
      }
    }
    EXPECT_GT(failures, 10);  // the limit really did cut writes short
    EXPECT_EQ(seen.size(), c.messages);
  }
}

// Open descriptors of this process.
int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A rewrite that fails at any of its writes closes every file it opened: the data file it copies
// from, the rewritten file and the channels.
TEST(OrvUpdateFailure, AFailedRewriteClosesEveryFileItOpened) {
  ScratchDir dir("/dev/shm");
  const std::string path = dir.path("take.orv");
  const std::string before = orvFile({item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)")});
  for (rlim_t limit : {rlim_t(0), rlim_t(600), rlim_t(1100), rlim_t(before.size() + 100)}) {
    SCOPED_TRACE(limit);
    writeFile(path, before);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const int open = openDescriptors();
      addItems(path, "rec(a)");
      struct rlimit rl{limit, limit};
      if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) std::_Exit(4);
      if (orvupdate(path) != 0) std::_Exit(5);
      std::_Exit(openDescriptors() == open ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"take.orv"}));
  }
}

}  // namespace
