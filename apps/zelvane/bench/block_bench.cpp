// The costs the waterfall pays per 64 ms block: the analysis and the warp of a full-HD history.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "picture.h"
#include "waterfall.h"

namespace {

// One analysis serves the whole run, so from the second iteration on both halves of its sample
// window hold the sine block.
void BM_AddBlock(benchmark::State& state) {
  zelvane::WaterfallAnalysis analysis;
  std::vector<std::int16_t> block(1024);
  for (int i = 0; i < 1024; ++i) block[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.3));
  for (auto _ : state) {
    analysis.AddBlock(block.data(), 1024);
    benchmark::DoNotOptimize(analysis.level().data());
  }
}
BENCHMARK(BM_AddBlock);

// Level 90 against tracked level 100 gives (90 - 100 + 50) x 0.64 = 25.6, so each column draws 25
// bar rows. The same pixels are warped again in each iteration.
void BM_WarpAndBars(benchmark::State& state) {
  const int w = 1920, h = 1080;
  std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0xff336699u);
  const zelvane::PixelRows rows{reinterpret_cast<std::uint8_t*>(pixels.data()), w, h, 4 * w};
  std::vector<float> level(1024, 90.0f);
  for (auto _ : state) {
    zelvane::WarpHistory(rows);
    zelvane::DrawBars(rows, level.data(), 100.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WarpAndBars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
