// muffeo's source reader on arbitrary bytes, written to a file in a folder of this run's own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "wavreader.h"

namespace {

const std::string& inputPath() {
  static const std::string path = [] {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string templ = base + "/muffeofuzz-XXXXXX";
    static std::string dir = ::mkdtemp(templ.data()) ? templ : "";
    if (dir.empty()) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return dir + "/input.wav";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = inputPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  // The largest peak the program asks for.
  constexpr int kPeak = 15000;
  const muffeo::WavReadResult r = muffeo::ReadWavFile(path, kPeak);
  if (r.message.empty()) {
    for (std::int16_t s : r.samples)
      if (s > kPeak || s < -kPeak) std::abort();  // scaled to the wanted peak at most
  } else if (!r.samples.empty()) {
    std::abort();  // a refused file gives no samples
  }
  return 0;
}
