// One capture buffer's analysis (two estimates) at the default range, the widest, and the ranges
// with the shortest and the longest search band; it should stay within 2 % of the 46.4 ms a
// buffer lasts (0.93 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pitchtracker.h"

namespace {

void BM_AnalyseBuffer(benchmark::State& state) {
  quenly::PitchTracker tracker;
  tracker.setRange(quenly::PitchRange{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0});
  tracker.setFloor(1e6);
  std::vector<std::int16_t> buffer(quenly::kBufferFrames);
  for (int i = 0; i < quenly::kBufferFrames; ++i)
    buffer[i] = static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 180 * i / 44100.0)));
  for (auto _ : state) {
    tracker.AnalyseBuffer(buffer.data(), 0);
    benchmark::DoNotOptimize(tracker.track(0).data());
  }
}
BENCHMARK(BM_AnalyseBuffer)
    ->Args({50, 375})
    ->Args({30, 1000})
    ->Args({100, 375})
    ->Args({30, 100})
    ->Args({500, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
