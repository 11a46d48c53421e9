// The installation's base directory and the database-id counter file beneath it.
#include "orvlib/config.h"
#include "orvlib/files.h"
#include "platform/machinekeys.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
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

int orvnextdbid(file_id& id) {
  const std::string path = orvbasedir() + "/dbase.id";
  std::memset(id.site, 0, sizeof id.site);
  std::memcpy(id.site, "ORV", 3);
  id.num = 1;
  // Opened without waiting, and used only when it is a plain file: a FIFO in its place would hold
  // every new data file's creation on the read, a device might never end.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct stat st;
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::FILE* f = plain ? ::fdopen(fd, "r+") : nullptr;
    if (!f) {
      ::close(fd);
      return 1;
    }
    char site[4] = {};
    int num = 0;
    // A counter file that does not parse is treated as absent: it restarts at ("ORV", 1).
    if (std::fscanf(f, "%3s%d", site, &num) == 2 && num < 0x7fffffff) {
      std::memcpy(id.site, site, sizeof site);
      id.num = num;
    }
    std::rewind(f);
    std::fprintf(f, "%s %d\n", orvgettext(id.site).c_str(), id.num + 1);
    std::fflush(f);
    // The new text can be shorter than a garbled old one: cut what is left behind it.
    long end = std::ftell(f);
    if (end > 0) {
      int cut = ::ftruncate(::fileno(f), end);
      (void)cut;  // a longer leftover only follows the newline; the next read stops before it
    }
    std::fclose(f);
    return 0;
  }
  // A new counter only where there is nothing yet (no FIFO or other file is opened for writing).
  const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (created >= 0) {
    if (std::FILE* f = ::fdopen(created, "w")) {
      std::fprintf(f, "ORV 2\n");
      std::fclose(f);
      return 0;
    }
    ::close(created);
  }
  return 1;
}

}  // namespace orv
