#include "platform/fatal.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {
std::atomic<FatalPresenter> g_presenter{nullptr};
}

FatalPresenter setFatalPresenter(FatalPresenter presenter) { return g_presenter.exchange(presenter); }

void reportFatal(const char* title, const char* message) {
  if (FatalPresenter p = g_presenter.load()) {
    p(title ? title : "", message ? message : "");
    return;
  }
  std::fprintf(stderr, "%s\n", message ? message : "");
  std::fflush(stderr);
}

}  // namespace platform
