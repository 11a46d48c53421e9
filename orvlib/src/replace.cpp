// Putting a rewritten data file in place, with a backup of the old one.
#include "internal.h"
#include "orvlib/update.h"
#include "savefile/replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

std::string orvbackupname(const std::string& datafile) {
  size_t sep = datafile.find_last_of("/\\:");
  size_t dot = datafile.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) return datafile.substr(0, dot) + ".bak";
  return datafile + ".bak";
}

int orvcopyfile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (out < 0) {
    ::close(in);
    return -1;
  }
  // Only a file made here gets the library's permission bits; a device (or another special file)
  // named as the target keeps its own.
  struct stat st;
  if (::fstat(out, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(out, 0664);
  char block[16384];
  bool ok = true;
  for (ssize_t got; ok && (got = detail::sys().read(in, block, sizeof block)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      ok = detail::writeall(out, block, static_cast<size_t>(got));
    }
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok ? 0 : -1;
}

namespace {

// The backup is copied beside its final name and renamed over it, so an old backup survives a
// failed copy.
int makeBackup(const std::string& datafile, const std::string& backup) {
  std::string temp;
  // Held open (and so locked) until it is in place, so that no other save takes it for a leftover.
  const int fd = detail::maketemporary(backup, temp);
  if (fd < 0) return errno;
  int err = 0;
  if (orvcopyfile(datafile, temp) != 0) err = errno ? errno : EIO;
  struct stat st;
  if (!err && ::stat(datafile.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
  if (!err && detail::sys().rename(temp.c_str(), backup.c_str()) != 0) err = errno;
  if (err) ::unlink(temp.c_str());
  ::close(fd);
  return err;
}

}  // namespace

// One way of following links for every writer of the suite (savefile/replace.h).
std::string orvlinktarget(const std::string& path) { return savefile::finalTarget(path); }

namespace detail {

int replacefile(const std::string& rewritten, const std::string& linkordata, const std::function<bool()>& unchanged) {
  // Renaming over a symbolic link would turn it into a plain file and leave its target old.
  const std::string datafile = orvlinktarget(linkordata);
  const std::string backup = orvbackupname(datafile);
  if (backup == datafile) {
    ::unlink(rewritten.c_str());
    return 0;
  }
  struct stat st;
  if (::stat(datafile.c_str(), &st) == 0) {
    if (int err = makeBackup(datafile, backup)) {
      char text[1100];
      std::snprintf(text, sizeof text, "link('%s','%s') returns error %d\n", datafile.c_str(), backup.c_str(), err);
      detail::updatemessage("%s", text);
      ::unlink(rewritten.c_str());
      return 0;
    }
  }
  if (unchanged && !unchanged()) {
    detail::updatemessage(detail::kChangedMessage, linkordata);
    ::unlink(rewritten.c_str());
    return 0;
  }
  // Within one directory the rename replaces the data file at once: a reader sees the old file or
  // the new one, never a part.
  if (detail::sys().rename(rewritten.c_str(), datafile.c_str()) != 0 &&
      detail::sys().rename(rewritten.c_str(), datafile.c_str()) != 0) {
    char text[1100];
    std::snprintf(text, sizeof text, "link/copy('%s','%s') returns error %d\n", rewritten.c_str(), datafile.c_str(),
                  errno);
    detail::updatemessage("%s", text);
    ::unlink(rewritten.c_str());
    return 0;
  }
  return 1;
}

}  // namespace detail

int orvreplacefile(const std::string& rewritten, const std::string& linkordata) {
  return detail::replacefile(rewritten, linkordata, {});
}

}  // namespace orv
