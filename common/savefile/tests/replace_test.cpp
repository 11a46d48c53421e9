#include "savefile/replace.h"
#include "savefile/syscalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tempdir.h"

namespace savefile {
namespace {

using test::namesIn;
using test::readText;
using test::TempDir;
using test::writeText;

// A content large enough to take several writes when written in parts.
std::string content(char c, std::size_t size) { return std::string(size, c); }

Outcome saveInParts(const std::string& path, const std::string& text) {
  return replaceFile(path, [&](int fd) {
    for (std::size_t at = 0; at < text.size(); at += 1000)
      if (!writeAll(fd, text.data() + at, std::min<std::size_t>(1000, text.size() - at))) return false;
    return true;
  });
}

// Runs `save` in a child process with a fault armed at call `index`; the child's status: the
// outcome's status, or -1 when it was killed.
int savedInChild(int index, faults::Action action, int error, const std::function<Outcome()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    faults::arm(index, action, error);
    const Outcome out = save();
    ::_exit(static_cast<int>(out.status) * 10 + (out.saved() || out.error == error ? 0 : 1));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -2;
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? -1 : -3;
  return WEXITSTATUS(status);
}

// Every counted call of a save, failing with ENOSPC or EIO or ending the process right before it,
// for a new name, an existing file and one reached through a symbolic link: afterwards the target
// holds the old content whole (or, for a new name, does not exist) or the new one whole; a failure
// is reported with its error; only a kill may leave a temporary file, and the next save removes it
// and saves.
TEST(ReplaceFile, EveryCallFailingOrKilledLeavesTheOldFileOrTheNewOne) {
  const std::string oldText = content('o', 5000), newText = content('n', 3500);
  enum class Kind { NewName, Existing, ThroughLink };
  int counted = 0;
  {
    TempDir dir;
    faults::disarm();
    ASSERT_TRUE(saveInParts(dir.file("f"), newText).saved());
    counted = faults::calls();
    EXPECT_EQ(faults::trace(), "create write write write write fsync rename close");
  }
  struct Fault {
    faults::Action action;
    int error;
  };
  for (Kind kind : {Kind::NewName, Kind::Existing, Kind::ThroughLink})
    for (Fault fault : {Fault{faults::Action::Fail, ENOSPC}, Fault{faults::Action::Fail, EIO},
                        Fault{faults::Action::Kill, 0}})
      for (int index = 0; index < counted; ++index) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", call " + std::to_string(index) +
                     (fault.action == faults::Action::Kill ? ", kill" : ", error " + std::to_string(fault.error)));
        TempDir dir;
        const std::string target = dir.file("data.bin");
        const std::string path = kind == Kind::ThroughLink ? dir.file("link.bin") : target;
        if (kind != Kind::NewName) {
          writeText(target, oldText);
          ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        }
        if (kind == Kind::ThroughLink) {
          ASSERT_EQ(::symlink("data.bin", path.c_str()), 0);
        }
        const auto before = namesIn(dir.path());
        const int status = savedInChild(index, fault.action, fault.error, [&] { return saveInParts(path, newText); });
        const bool exists = std::filesystem::exists(target);
        const std::string after = exists ? readText(target) : std::string();
        if (fault.action == faults::Action::Kill) {
          EXPECT_EQ(status, -1);
        } else if (index == counted - 1) {
          EXPECT_EQ(status, 0);  // a failed close after the rename: saved all the same
        } else {
          EXPECT_EQ(status, static_cast<int>(index == 0 ? Status::CannotCreate : Status::WriteFailed) * 10);
        }
        if (status == 0) {
          EXPECT_EQ(after, newText);
        } else if (kind == Kind::NewName) {
          EXPECT_TRUE(!exists || after == newText) << after.size();
        } else {
          EXPECT_TRUE(after == oldText || after == newText) << after.size();
        }
        if (fault.action == faults::Action::Fail) {
          auto expected = before;
          if (kind == Kind::NewName && status == 0) expected.push_back("data.bin");
          std::sort(expected.begin(), expected.end());
          EXPECT_EQ(namesIn(dir.path()), expected);
        }
        if (kind == Kind::ThroughLink) {
          EXPECT_TRUE(std::filesystem::is_symlink(path));
        }
        // The next save works and leaves nothing else behind.
        faults::disarm();
        ASSERT_TRUE(saveInParts(path, oldText + "again").saved());
        EXPECT_EQ(readText(target), oldText + "again");
        auto expected = before;
        if (kind == Kind::NewName) expected.push_back("data.bin");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(dir.path()), expected);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        if (kind != Kind::NewName) {
          EXPECT_EQ(st.st_mode & 07777, 0604u);
        }
      }
}

TEST(ReplaceFile, ASymbolicLinkStaysALinkAndItsTargetTakesTheNewContent) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  writeText(dir.file("real/a.wav"), "old");
  ASSERT_EQ(::chmod(dir.file("real/a.wav").c_str(), 0640), 0);
  // A chain of two links, the first relative to its own folder.
  ASSERT_EQ(::symlink("real/a.wav", dir.file("one.wav").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("one.wav").c_str(), dir.file("two.wav").c_str()), 0);
  ASSERT_TRUE(replaceFileWith(dir.file("two.wav"), "new").saved());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("one.wav")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("two.wav")));
  EXPECT_EQ(readText(dir.file("real/a.wav")), "new");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("real/a.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(namesIn(dir.file("real")), std::vector<std::string>{"a.wav"});
  // A dangling link makes its target.
  ASSERT_EQ(::symlink("real/b.wav", dir.file("dangling.wav").c_str()), 0);
  ASSERT_TRUE(replaceFileWith(dir.file("dangling.wav"), "made").saved());
  EXPECT_EQ(readText(dir.file("real/b.wav")), "made");
}

// Names up to the longest a folder holds save; their temporary names are shortened.
TEST(ReplaceFile, NamesUpToTheLongestAFolderHoldsSave) {
  for (std::size_t length : {std::size_t(1), std::size_t(240), std::size_t(248), std::size_t(249), std::size_t(250),
                             std::size_t(NAME_MAX - 1), std::size_t(NAME_MAX)}) {
    SCOPED_TRACE(length);
    TempDir dir;
    const std::string path = dir.file(std::string(length, 'n'));
    writeText(path, "old");
    const std::string temp = temporaryTemplate(path);
    EXPECT_LE(temp.size() - dir.path().size() - 1, std::size_t(NAME_MAX));
    EXPECT_EQ(temp.compare(0, dir.path().size() + 1, dir.path() + "/"), 0);
    EXPECT_TRUE(replaceFileWith(path, "new").saved());
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(namesIn(dir.path()).size(), 1u);
  }
  EXPECT_EQ(temporaryTemplate("a.txt"), "a.txt.saving-XXXXXX");
  EXPECT_EQ(temporaryTemplate(std::string(NAME_MAX, 'r')).size(), std::size_t(NAME_MAX));  // a name alone
  EXPECT_EQ(temporaryTemplate("/d/a.txt"), "/d/a.txt.saving-XXXXXX");
}

// Targets that are no plain file are not replaced: a folder, a FIFO (never waited on), a device.
TEST(ReplaceFile, WhatIsNoPlainFileIsNotReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  for (const std::string& path : {dir.file("folder"), dir.file("fifo"), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const Outcome out = replaceFileWith(path, "x");
    EXPECT_EQ(out.status, Status::CannotCreate);
    EXPECT_NE(out.error, 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fifo", "folder"}));
  // A folder that does not exist takes no temporary file.
  EXPECT_EQ(replaceFileWith(dir.file("none/x"), "x").status, Status::CannotCreate);
}

// Only what a dead save of this very target left is removed: not a file a live save holds, not a
// temporary of another target, not a file that merely looks alike.
TEST(ReplaceFile, StaleTemporariesOfTheTargetAloneAreRemoved) {
  TempDir dir;
  const std::string target = dir.file("take.txt");
  writeText(target, "old");
  const std::string stale1 = target + ".saving-Ab12Cd", stale2 = target + ".saving-zzzzzz";
  const std::string live = target + ".saving-LIVE00";
  const std::string keep[] = {
      dir.file("other.txt.saving-Ab12Cd"),  // another target's
      target + ".saving-Ab12C",             // five characters
      target + ".saving-Ab12Cde",           // seven
      target + ".saving-Ab.2Cd",            // not of mkstemp's alphabet
      target + ".saving-.b12Cd",            // nor here
      target + ".backup",                   // the user's own
  };
  for (const std::string& f : {stale1, stale2, live}) writeText(f, "part");
  for (const std::string& f : keep) writeText(f, "keep");
  ASSERT_EQ(::mkdir((target + ".saving-DIRDIR").c_str(), 0755), 0);  // a folder of that name
  ASSERT_EQ(::symlink(target.c_str(), (target + ".saving-LINK00").c_str()), 0);  // a link of that name

  const int holder = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_TRUE(replaceFileWith(target, "new").saved());
  ::close(holder);
  EXPECT_EQ(readText(target), "new");
  EXPECT_FALSE(std::filesystem::exists(stale1));
  EXPECT_FALSE(std::filesystem::exists(stale2));
  EXPECT_EQ(readText(live), "part");
  for (const std::string& f : keep) EXPECT_EQ(readText(f), "keep") << f;
  EXPECT_TRUE(std::filesystem::is_directory(target + ".saving-DIRDIR"));
  EXPECT_TRUE(std::filesystem::is_symlink(target + ".saving-LINK00"));
  // Once its writer is gone, the next save removes it too.
  EXPECT_EQ(removeStaleTemporaries(target), 1);
  EXPECT_FALSE(std::filesystem::exists(live));
}

// A write that makes no progress is a failure, not a loop.
TEST(ReplaceFile, AWriteCallbackThatFailsLeavesTheOldFile) {
  TempDir dir;
  writeText(dir.file("a"), "old");
  errno = 0;
  const Outcome out = replaceFile(dir.file("a"), [](int) { return false; });
  EXPECT_EQ(out.status, Status::WriteFailed);
  EXPECT_EQ(out.error, EIO);
  EXPECT_EQ(readText(dir.file("a")), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a"});
  EXPECT_EQ(reason(ENOSPC), std::strerror(ENOSPC));
}

// A write the system cuts short (a file-size limit here, a full disk alike) fails the save and
// leaves the old file whole.
TEST(ReplaceFile, AWriteTheSystemRefusesFailsTheSave) {
  TempDir dir;
  const std::string path = dir.file("a.wav");
  writeText(path, "old");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{2500, 2500};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    const Outcome out = saveInParts(path, content('n', 4000));
    ::_exit(out.status == Status::WriteFailed && out.error == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readText(path), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.wav"});
}

// The new file keeps the old one's owner and group where the system lets the saver give them (the
// superuser may), also when only the group differs.
TEST(ReplaceFile, TheOldOwnerAndGroupAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another owner";
  const struct {
    uid_t uid;
    gid_t gid;
  } cases[] = {{4321, 8765}, {::geteuid(), 8765}, {4321, ::getegid()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid));
    TempDir dir;
    const std::string path = dir.file("a.txt");
    writeText(path, "old");
    ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
    ASSERT_TRUE(replaceFileWith(path, "new").saved());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
  }
}

}  // namespace
}  // namespace savefile
