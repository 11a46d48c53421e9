// The library's temporary files (new-item channels, rewritten files, backup copies, new data files
// before their header is whole): named after the file they are for, locked while in use, and
// removed by the next save of that file when a killed program left them behind.
#include "internal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::detail {

namespace {

constexpr size_t kUnique = 6;  // the characters mkostemp puts in place of "XXXXXX"

// "NAME~orv", its last part shortened where the six unique characters would take it past the
// longest name a folder holds.
std::string temporaryPrefix(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string prefix = name + "~orv";
  if (prefix.size() - start + kUnique > NAME_MAX) prefix.resize(start + NAME_MAX - kUnique);
  return prefix;
}

bool uniquePart(const char* text) {
  size_t n = 0;
  for (; text[n]; ++n)
    if (!((text[n] >= 'a' && text[n] <= 'z') || (text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= '0' && text[n] <= '9')))
      return false;
  return n == kUnique;
}

}  // namespace

int maketemporary(const std::string& name, std::string& made) {
  made = temporaryPrefix(name) + "XXXXXX";
  const int fd = ::mkostemp(made.data(), O_CLOEXEC);
  // Held as long as the file is open: the lock tells a file in use from one a killed program left.
  if (fd >= 0) [[maybe_unused]] const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

void removestale(const std::string& name) {
  const std::string prefix = temporaryPrefix(name);
  const size_t slash = prefix.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : prefix.substr(0, slash + 1);
  const std::string start = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name).substr(0, start.size()) != start || !uniquePart(e->d_name + start.size()))
      continue;
    const std::string path = (slash == std::string::npos ? "" : dir) + e->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // Nobody holds its lock: the program that made it is gone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace orv::detail
