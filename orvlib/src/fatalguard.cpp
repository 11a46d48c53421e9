#include "orvlib/fatalguard.h"

#include "orvlib/config.h"
#include "orvlib/files.h"
#include "orvlib/update.h"
#include "platform/fatal.h"

#include <array>

namespace orv {

namespace {

// Thrown by the hook; caught only by orvguarded.
struct FatalUnwind {};

std::string g_lastfatal;

[[noreturn]] void unwind(int) { throw FatalUnwind{}; }
void keepmessage(const char*, const char* message) { g_lastfatal = message; }

// Installs the unwinding hook and the quiet presenter; puts the old ones back when it goes.
class HookScope {
 public:
  HookScope() : config_(orvgetconfig()), presenter_(platform::setFatalPresenter(keepmessage)) {
    orvconfig hooked = config_;
    hooked.fatalexit = unwind;
    orvsetconfig(hooked);
  }
  ~HookScope() {
    orvsetconfig(config_);
    platform::setFatalPresenter(presenter_);
  }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  orvconfig config_;
  platform::FatalPresenter presenter_;
};

}  // namespace

bool orvguarded(const std::function<void()>& work, std::string* fatalmessage) {
  if (fatalmessage) fatalmessage->clear();
  std::array<bool, ORV_MAX_DESCRIPTORS> wasopen{};
  for (int fd = 0; fd < ORV_MAX_DESCRIPTORS; ++fd) wasopen[fd] = orvrecord(fd) != nullptr;
  try {
    HookScope scope;
    work();
    return true;
  } catch (const FatalUnwind&) {
    // The abandoned work's descriptors (and a linked source they opened) go with it.
    for (int fd = 0; fd < ORV_MAX_DESCRIPTORS; ++fd)
      if (!wasopen[fd] && orvrecord(fd)) orvclosefile(fd);
    if (fatalmessage) *fatalmessage = g_lastfatal;
    g_lastfatal.clear();
    return false;
  }
}

}  // namespace orv
