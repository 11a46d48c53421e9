// Speed of the ORV library:
//  - reading a one-hour 16 kHz speech item in frames of 4096 against a plain read() of the same
//    bytes (the two should be within a factor of 2);
//  - appending a 64 KB item to files of 2 MB and 200 MB (the cost should follow the new item, not
//    the file's size; the update does walk the file's item headers).
#include "orvlib/orv.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace orv;

namespace {

constexpr int kRate = 16000;
constexpr int kSeconds = 3600;
constexpr int kFrames = 4096;

const std::string& benchDir() {
  static const std::string dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "orvbench-XXXXXX").string();
    std::string made = ::mkdtemp(templ.data());
    static std::string removeAtExit = made;
    std::atexit([] { std::filesystem::remove_all(removeAtExit); });
    setenv("ORVBASE", made.c_str(), 1);
    return made;
  }();
  return dir;
}

// One-hour SP item, written through a channel and merged with orvupdate.
const std::string& speechFile() {
  static const std::string path = [] {
    std::string p = benchDir() + "/speech.orv";
    orvopenfile(p, "c", nullptr);
    item_header h;
    orvnewheader(h, 1, 0, 2, 1, 1.0 / kRate, 0, 0, 0, 0);
    orvsettext(h.history, "bench(speech)");
    int ch = orvnewchannel(p, h);
    std::vector<int16_t> second(kRate);
    for (int i = 0; i < kRate; ++i) second[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    for (int s = 0; s < kSeconds; ++s) orvwriteframes(ch, kRate, second.data());
    orvupdate(p);
    return p;
  }();
  return path;
}

void BM_ReadSpeechItemInFrames(benchmark::State& state) {
  const std::string& path = speechFile();
  std::vector<int16_t> buffer(kFrames);
  int64_t bytes = 0;
  for (auto _ : state) {
    int fd = orvopenfile(path, "r", nullptr);
    item_header item;
    orvfinditem(fd, 1, "0", &item);
    for (int first = 0, got; (got = orvreadframes(fd, first, kFrames, buffer.data())) > 0; first += got)
      bytes += int64_t(got) * 2;
    benchmark::DoNotOptimize(buffer.data());
    orvclosefile(fd);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadSpeechItemInFrames)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheSameBytes(benchmark::State& state) {
  const std::string& path = speechFile();
  std::vector<char> buffer(kFrames * 2);
  int64_t bytes = 0;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ::lseek(fd, 1024, SEEK_SET);
    int64_t left = int64_t(kRate) * kSeconds * 2;
    while (left > 0) {
      ssize_t n = ::read(fd, buffer.data(), std::min<int64_t>(left, buffer.size()));
      if (n <= 0) break;
      left -= n;
      bytes += n;
    }
    benchmark::DoNotOptimize(buffer.data());
    ::close(fd);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

// A file of about `megabytes` MB in `count` SP items (their data left as holes).
std::string itemsFile(int megabytes, int count) {
  std::string path = benchDir() + "/items" + std::to_string(megabytes) + "-" + std::to_string(count) + ".orv";
  if (std::filesystem::exists(path)) return path;
  orvopenfile(path, "c", nullptr);
  int fd = ::open(path.c_str(), O_WRONLY);
  int64_t at = ORV_HEADER_SIZE;
  const int64_t itembytes = (int64_t(megabytes) << 20) / count & ~int64_t(1);
  for (int i = 1; i <= count; ++i) {
    item_header h;
    orvnewheader(h, 1, 0, 2, 1, 1.0 / kRate, 0, 0, 0, 0);
    orvsettext(h.history, "bench(item" + std::to_string(i) + ")");
    h.subtype = i;
    h.numframes = static_cast<int32_t>(itembytes / 2);
    h.length = static_cast<int32_t>(itembytes);
    unsigned char bytes[ORV_HEADER_SIZE];
    orvencodeitem(h, bytes);
    if (::pwrite(fd, bytes, sizeof bytes, at) != ORV_HEADER_SIZE) break;
    at += ORV_HEADER_SIZE + h.length;
  }
  if (::ftruncate(fd, at) != 0) at = 0;
  ::close(fd);
  return path;
}

void BM_AppendItem(benchmark::State& state) {
  const std::string path = itemsFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto size = std::filesystem::file_size(path);
  std::vector<int16_t> samples(32768, 7);  // 64 KB
  for (auto _ : state) {
    item_header h;
    orvnewheader(h, 1, 0, 2, 1, 1.0 / kRate, 0, 0, 0, 0);
    orvsettext(h.history, "bench(new)");
    int ch = orvnewchannel(path, h);
    orvwriteframes(ch, static_cast<int>(samples.size()), samples.data());
    if (orvupdate(path) != 1) state.SkipWithError("update failed");
    state.PauseTiming();
    std::filesystem::resize_file(path, size);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
}
// {file MB, items}: the bytes of the file do not count; its item headers are walked once.
BENCHMARK(BM_AppendItem)->Args({2, 2})->Args({200, 2})->Args({200, 200})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
