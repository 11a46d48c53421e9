// The installation's base directory and the database-id counter file beneath it.
#include "internal.h"
#include "orvlib/config.h"
#include "orvlib/files.h"
#include "platform/machinekeys.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef ORV_DEFAULT_BASEDIR
#define ORV_DEFAULT_BASEDIR "/usr/local/share/orvane"
#endif

namespace orv {

namespace {

const char kVersionsKey[] = "SOFTWARE\\ORV\\ORV";

// A version subkey's number: plain decimal text only (digits, at most one "."); 0 for anything
// else. Read by hand, so that the program's locale has no say in the decimal point.
double versionNumber(const std::string& name) {
  double value = 0, scale = 1;
  bool digit = false, point = false;
  for (char c : name) {
    if (c >= '0' && c <= '9') {
      digit = true;
      if (point) {
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return 0;
    }
  }
  return digit ? value : 0;
}

// The "BaseDir" of the highest-numbered version subkey (numbers above 0; the first of equals).
std::optional<std::string> fromMachineKeys() {
  std::string best;
  double bestnum = 0;
  for (const std::string& name : platform::machineSubkeys(kVersionsKey)) {
    if (name.size() > 255) continue;
    double num = versionNumber(name);
    if (num > bestnum) {
      bestnum = num;
      best = name;
    }
  }
  if (best.empty()) return std::nullopt;
  std::optional<std::string> value = platform::machineValue(std::string(kVersionsKey) + "\\" + best, "BaseDir");
  if (value && value->size() > 255) value->resize(255);
  return value;
}

std::optional<std::string> fromEnvironment() {
  const char* env = std::getenv("ORVBASE");
  if (!env) return std::nullopt;
  return std::string(env);
}

}  // namespace

std::string orvbasedir() {
  const bool envfirst = orvgetconfig().basedirenvfirst;
  if (envfirst)
    if (auto env = fromEnvironment()) return *env;
  if (auto keys = fromMachineKeys()) return *keys;
  if (!envfirst)
    if (auto env = fromEnvironment()) return *env;
  return ORV_DEFAULT_BASEDIR;
}

namespace detail {

dbid nextdbid(file_id& id) {
  const std::string path = orvbasedir() + "/dbase.id";
  std::memset(id.site, 0, sizeof id.site);
  std::memcpy(id.site, "ORV", 3);
  id.num = 1;
  // Opened without waiting, and used only when it is a plain file: a FIFO in its place would hold
  // every new data file's creation on the read, a device might never end.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    // A base directory where no counter can be kept (missing, read-only, not ours, a folder in the
    // counter's place) issues ("ORV", 1); a counter that fails for want of room or resources, or
    // with an I/O error, issues nothing.
    const int err = errno;
    return err == ENOSPC || err == EDQUOT || err == EIO || err == EMFILE || err == ENFILE || err == ENOMEM
               ? dbid::Failed
               : dbid::NoCounter;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dbid::NoCounter;
  }
  // Two programs making data files at once must never read the same number: the counter is locked
  // from its read to its write. The wait is bounded (another program may hold it for ever).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return dbid::Failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  char text[64] = {};
  bool failed = false;
  readat(fd, text, sizeof text - 1, 0, &failed);
  char site[4] = {};
  int num = 0;
  // A counter that does not parse (an empty one: its first number was never issued) restarts at
  // ("ORV", 1).
  if (!failed && std::sscanf(text, "%3s%d", site, &num) == 2 && num < 0x7fffffff) {
    std::memcpy(id.site, site, sizeof site);
    id.num = num;
  }
  char next[32];
  const int n = std::snprintf(next, sizeof next, "%s %d\n", orvgettext(id.site).c_str(), id.num + 1);
  // One write of a few bytes at the start: a kill leaves the old number or the new one. The number
  // is issued only when it is written; a leftover after the newline is never read.
  bool ok = !failed && writeat(fd, next, size_t(n), 0) == n;
  if (ok && st.st_size > n) [[maybe_unused]] const int cut = ::ftruncate(fd, n);
  ok = ::close(fd) == 0 && ok;
  return ok ? dbid::Issued : dbid::Failed;
}

}  // namespace detail

int orvnextdbid(file_id& id) {
  if (detail::nextdbid(id) == detail::dbid::Issued) return 0;
  std::memset(id.site, 0, sizeof id.site);
  std::memcpy(id.site, "ORV", 3);
  id.num = 1;
  return 1;
}

}  // namespace orv
