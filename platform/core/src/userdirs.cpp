#include "platform/userdirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); isAbsolute(home)) return withoutTrailingSlashes(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      isAbsolute(found->pw_dir))
    return withoutTrailingSlashes(found->pw_dir);
  return "/";
}

}  // namespace

std::string userConfigHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); isAbsolute(xdg)) return withoutTrailingSlashes(xdg);
  const std::string home = homeFolder();
  return home == "/" ? "/.config" : home + "/.config";
}

}  // namespace platform
