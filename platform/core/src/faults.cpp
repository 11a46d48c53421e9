#include "counted.h"
#include "savefile/syscalls.h"

#include <cerrno>
#include <csignal>

namespace savefile {
namespace {

struct Plan {
  int index = -1;
  faults::Action action = faults::Action::Fail;
  int error = 0;
  int count = 0;
  std::string trace;
  std::function<void()> work;
};

Plan& plan() {
  static Plan p;
  return p;
}

std::function<int(const char*)>& watcher() {
  static std::function<int(const char*)> hook;
  return hook;
}

}  // namespace

namespace faults {

void arm(int index, Action action, int error) { plan() = Plan{index, action, error, 0, {}, {}}; }
void armWork(int index, std::function<void()> work) {
  plan() = Plan{index, Action::Fail, 0, 0, {}, std::move(work)};
}
void watch(std::function<int(const char* name)> hook) { watcher() = std::move(hook); }
void disarm() { plan() = Plan{}; }
int calls() { return plan().count; }
const std::string& trace() { return plan().trace; }

}  // namespace faults

namespace detail {

bool proceed(const char* name) {
  Plan& p = plan();
  const int at = p.count++;
  if (!p.trace.empty()) p.trace += ' ';
  p.trace += name;
  if (watcher()) {
    if (const int error = watcher()(name)) {
      errno = error;
      return false;
    }
  }
  if (at != p.index) return true;
  if (p.work) {
    const auto work = std::move(p.work);
    p.work = nullptr;
    work();
    return true;
  }
  if (p.action == faults::Action::Kill) ::raise(SIGKILL);
  errno = p.error;
  return false;
}

}  // namespace detail

bool countedCall(const char* name) { return detail::proceed(name); }

}  // namespace savefile
