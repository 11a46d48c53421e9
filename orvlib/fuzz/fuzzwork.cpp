#include "fuzzwork.h"

#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace orvfuzz {

namespace {
[[noreturn]] void unwind(int) { throw FatalUnwind{}; }
}  // namespace

const std::string& workdir() {
  static const std::string dir = [] {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string templ = base + "/orvfuzz-XXXXXX";
    std::string made = ::mkdtemp(templ.data());
    static std::string removeAtExit = made;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    std::ofstream raw(made + "/raw.bin", std::ios::binary);
    for (int i = 0; i < 4096; ++i) raw.put(static_cast<char>(i * 37));
    setenv("ORVBASE", made.c_str(), 1);
    setenv("ORV_MACHINE_KEYS", (made + "/none.conf").c_str(), 1);
    unsetenv("ORVLABEL");
    orv::orvconfig config;
    config.fatalexit = unwind;
    config.quietupdate = true;
    orv::orvsetconfig(config);
    platform::setFatalPresenter([](const char*, const char*) {});  // bad inputs are expected here
    return made;
  }();
  return dir;
}

std::string writeInput(const uint8_t* data, size_t size) {
  const std::string path = workdir() + "/fuzz.orv";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

void cleanup() {
  orv::orvdropchannels();
  for (int fd = 0; fd < orv::ORV_MAX_DESCRIPTORS; ++fd) orv::orvclosefile(fd);
  for (const auto& entry : std::filesystem::directory_iterator(workdir())) {
    const std::string name = entry.path().filename().string();
    if (name != "raw.bin") std::filesystem::remove(entry.path());
  }
}

void readCurrentItem(int fd) {
  const orv::orvdata* rec = orv::orvrecord(fd);
  if (!rec) return;
  const orv::item_header item = rec->item;
  constexpr int kCount = 48;
  const size_t size = orv::orvbuffersize(item, kCount);
  if (size > 0 && size <= (1u << 20)) {
    // Held so that a fatal error unwinding through the read still frees it.
    std::unique_ptr<void, decltype(&std::free)> buffer(orv::orvallocbuffer(item, kCount), &std::free);
    if (!buffer) return;
    int got = orv::orvreadframes(fd, 0, kCount, buffer.get());
    if (got > 0) orv::orvreadframes(fd, got, kCount, buffer.get());
    orv::orvreadframes(fd, 3, 5, buffer.get());
  } else {
    alignas(8) static unsigned char fixed[8192];
    std::memset(fixed, 0, sizeof fixed);
    orv::orvreadframes(fd, 0, kCount, fixed, sizeof fixed);
  }
}

}  // namespace orvfuzz
