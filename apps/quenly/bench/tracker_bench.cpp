// One capture buffer's analysis (two estimates over the widest and the default lag range), which
// must stay well inside the 46 ms a buffer lasts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pitchtracker.h"

namespace {

void BM_AnalyseBuffer(benchmark::State& state) {
  quenly::PitchTracker tracker;
  tracker.setRange(state.range(0) ? quenly::PitchRange{30, 1000, 0} : quenly::PitchRange{50, 375, 0});
  tracker.setFloor(1e6);
  std::vector<std::int16_t> buffer(quenly::kBufferFrames);
  for (int i = 0; i < quenly::kBufferFrames; ++i)
    buffer[i] = static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 180 * i / 44100.0)));
  for (auto _ : state) {
    tracker.AnalyseBuffer(buffer.data(), 0);
    benchmark::DoNotOptimize(tracker.track(0).data());
  }
}
BENCHMARK(BM_AnalyseBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
