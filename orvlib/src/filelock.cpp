// The lock that keeps two updates of one data file apart.
#include "internal.h"
#include "platform/plainfile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orv::detail {

namespace {

constexpr std::chrono::milliseconds kRetry{10};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

filelock::~filelock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool filelock::acquire(const std::string& path, double seconds, bool& busy) {
  busy = false;
  path_ = path;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Only a plain file: a FIFO put in the data file's place would hold the open until a writer came.
    fd_ = platform::openPlainFile(path);
    if (fd_ < 0) return false;
    const int locked = ::flock(fd_, LOCK_EX | LOCK_NB);
    // A file system without locks leaves only the check that the file is unchanged.
    const bool nolocks = locked != 0 && errno != EWOULDBLOCK && errno != EINTR;
    struct stat named;
    // An update that held the lock may have renamed a new file into place meanwhile: that is the
    // one to lock.
    if ((locked == 0 || nolocks) && ::fstat(fd_, &noted_) == 0 && ::stat(path.c_str(), &named) == 0 &&
        sameFile(noted_, named))
      return true;
    ::close(fd_);
    fd_ = -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      busy = true;
      return false;
    }
    std::this_thread::sleep_for(kRetry);
  }
}

bool filelock::unchanged() const {
  struct stat held, named;
  return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && sameFile(held, named) &&
         held.st_size == noted_.st_size && held.st_mtim.tv_sec == noted_.st_mtim.tv_sec &&
         held.st_mtim.tv_nsec == noted_.st_mtim.tv_nsec;
}

bool filelock::named() const {
  struct stat named;
  return fd_ >= 0 && ::stat(path_.c_str(), &named) == 0 && sameFile(named, noted_);
}

bool filelock::holds(int osfd) const {
  struct stat open;
  return fd_ >= 0 && ::fstat(osfd, &open) == 0 && sameFile(open, noted_);
}

}  // namespace orv::detail
