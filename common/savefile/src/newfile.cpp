#include "savefile/newfile.h"
#include "savefile/syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savefile {

void CreatedFile::note(const std::string& path) {
  struct stat st {};
  noted_ = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  path_ = path;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  // From here on another program may save into the file: a moment the fault tests reach.
  [[maybe_unused]] const bool counted = countedCall("created");
}

bool CreatedFile::removeIfUntouched() const {
  if (!noted_) return false;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Held while it is looked at and removed: an update of another program waits, and then finds the
  // file gone instead of adding to a file that is about to go.
  struct stat held {}, named {};
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_dev == dev_ &&
                       held.st_ino == ino_ && held.st_size == size_ && ::lstat(path_.c_str(), &named) == 0 &&
                       named.st_dev == dev_ && named.st_ino == ino_ && ::unlink(path_.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace savefile
