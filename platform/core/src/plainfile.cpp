#include "platform/plainfile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int openPlainFile(const std::string& path) {
  const int osfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (osfd < 0) return kCannotOpen;
  struct stat st;
  if (::fstat(osfd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(osfd);
    return kNotPlain;
  }
  return osfd;
}

PlainFileRead readPlainFile(const std::string& path, std::size_t maxBytes, std::string& text) {
  text.clear();
  const int fd = openPlainFile(path);
  if (fd == kCannotOpen) return PlainFileRead::CannotOpen;
  if (fd == kNotPlain) return PlainFileRead::NotPlain;
  PlainFileRead result = PlainFileRead::Read;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = PlainFileRead::ReadError;
      break;
    }
    if (n == 0) break;
    text.append(buffer, std::size_t(n));
    if (text.size() > maxBytes) {
      result = PlainFileRead::TooLarge;
      break;
    }
  }
  ::close(fd);
  if (result != PlainFileRead::Read) text.clear();
  return result;
}

}  // namespace platform
