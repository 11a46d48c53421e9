/*
 * Runs a table of interferences against a noted 512-byte file and checks both the answer of
 * removeIfUntouched and what is left on disk. Each case gets a fresh folder, notes the file,
 * interferes, then asks for removal. Afterwards one object is tried before any note, on a missing
 * path and on a folder, and none of these may count as noted.
 */
#include "savefile/newfile.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tempdir.h"

namespace savefile {
namespace {

using test::readText;
using test::TempDir;
using test::writeText;

// A file made by a failed save goes again, unless someone else made it theirs meanwhile.
TEST(CreatedFile, IsRemovedOnlyWhileItIsStillTheFileMadeAndUnchanged) {
  enum class Meanwhile { Nothing, Appended, Replaced, Removed, Locked, BecameALink };
  const struct {
    const char* name;
    Meanwhile meanwhile;
    bool removed;
  } cases[] = {
      {"untouched", Meanwhile::Nothing, true},
      {"another program saved into it", Meanwhile::Appended, false},
      {"another program put a file of its own in its place", Meanwhile::Replaced, false},
      {"already gone", Meanwhile::Removed, false},
      {"another program's update holds it", Meanwhile::Locked, false},
      {"a link in its place", Meanwhile::BecameALink, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("new.orv");
    writeText(path, std::string(512, 'h'));
    CreatedFile made;
    made.note(path);
    ASSERT_TRUE(made.noted());
    int holder = -1;
    switch (c.meanwhile) {
      case Meanwhile::Nothing: break;
      case Meanwhile::Appended: std::ofstream(path, std::ios::app) << "marks"; break;
      case Meanwhile::Replaced:
        // Same size and bytes as the noted file, and made while that one still exists, so only the
        // inode number tells them apart.
        writeText(dir.file("other"), std::string(512, 'h'));
        std::filesystem::rename(dir.file("other"), path);
        break;
      case Meanwhile::Removed: std::filesystem::remove(path); break;
      case Meanwhile::Locked:
        // An flock belongs to the open file description, so this separate open conflicts with the
        // one in removeIfUntouched even within one process.
        holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        break;
      case Meanwhile::BecameALink:
        std::filesystem::rename(path, dir.file("moved"));
        std::filesystem::create_symlink(dir.file("moved"), path);
        break;
    }
    EXPECT_EQ(made.removeIfUntouched(), c.removed);
    if (holder >= 0) ::close(holder);
    if (c.meanwhile != Meanwhile::Removed) {
      // symlink_status does not follow a link, so the link itself must remain.
      EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path)), !c.removed);
    }
  }
  CreatedFile none;
  EXPECT_FALSE(none.removeIfUntouched());
  none.note("/no/such/file");
  EXPECT_FALSE(none.noted());
  TempDir dir;
  none.note(dir.path());  // a folder is no data file of ours
  EXPECT_FALSE(none.noted());
}

}  // namespace
}  // namespace savefile
