#include "savefile/replace.h"

#include "counted.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savefile {
namespace {

constexpr const char kMark[] = ".saving-";
constexpr std::size_t kRandom = 6;  // the characters mkostemps puts in place of "XXXXXX"

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRandomPart(const char* s) {
  for (std::size_t i = 0; i < kRandom; ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
  return s[kRandom] == '\0';
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Marks a fresh temporary file as held by a live writer. False when a cleaner took it first (it is
// then gone or about to go): the writer makes another.
bool hold(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

}  // namespace

std::string finalTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own bound on a chain of links
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n <= 0) break;
    to.resize(static_cast<std::size_t>(n));
    const std::size_t slash = at.rfind('/');
    at = to.front() == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
  }
  return at;
}

std::string temporaryTemplate(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t extra = sizeof kMark - 1 + kRandom;
  std::string name = target;
  // A name near the longest a folder holds is shortened, so that the temporary file fits beside it.
  if (target.size() - start + extra > NAME_MAX) name.resize(start + NAME_MAX - extra);
  return name + kMark + std::string(kRandom, 'X');
}

int removeStaleTemporaries(const std::string& target) {
  const std::string folder = folderOf(target);
  std::string prefix = nameOf(temporaryTemplate(target));
  prefix.resize(prefix.size() - kRandom);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0 || !isRandomPart(entry->d_name + prefix.size()))
      continue;
    const std::string stale = folder + "/" + entry->d_name;
    const int fd = ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    // Only a plain file of this user that no writer holds (a file system without locks cannot tell
    // a live writer from a dead one: nothing is removed there), and still the file of that name.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(stale.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino && ::unlink(stale.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    if (!detail::proceed("write")) return false;
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Outcome replaceFile(const std::string& path, const std::function<bool(int fd)>& write) {
  const std::string target = finalTarget(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // A target that cannot be looked at is not taken for a missing one (its mode would be lost).
  if (!exists && errno != ENOENT) return {Status::CannotCreate, errno};
  if (exists && !S_ISREG(old.st_mode)) return {Status::CannotCreate, S_ISDIR(old.st_mode) ? EISDIR : EINVAL};
  removeStaleTemporaries(target);

  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    if (attempt == 3) return {Status::CannotCreate, EAGAIN};
    temp = temporaryTemplate(target);
    if (!detail::proceed("create")) return {Status::CannotCreate, errno};
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {Status::CannotCreate, errno};
    if (!hold(fd)) {
      ::close(fd);
      fd = -1;
    }
  }
  ::fchmod(fd, exists ? old.st_mode & 07777 : newFileMode());
  // The owner and group of the old file where the system lets us give them (the superuser may;
  // another user may keep a group of their own).
  if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }

  Outcome out;
  auto fail = [&out](Status status) {
    if (out.saved()) out = {status, errno ? errno : EIO};
  };
  errno = 0;
  if (!write(fd)) fail(Status::WriteFailed);
  // Synced before the rename, so that a crash cannot put an empty or partial file in the old one's
  // place.
  if (out.saved() && !(detail::proceed("fsync") && ::fsync(fd) == 0)) fail(Status::WriteFailed);
  // Renamed while still held, so that no cleaner can take it in between.
  if (out.saved() && !(detail::proceed("rename") && ::rename(temp.c_str(), target.c_str()) == 0))
    fail(Status::WriteFailed);
  if (!out.saved()) ::unlink(temp.c_str());
  // The content is on the disk before the close: a close that fails after the rename changes
  // nothing of what is there.
  [[maybe_unused]] const bool counted = detail::proceed("close");
  ::close(fd);
  if (out.saved()) {
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return out;
}

Outcome replaceFileWith(const std::string& path, const std::string& content) {
  return replaceFile(path, [&content](int fd) { return writeAll(fd, content.data(), content.size()); });
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace savefile
