// What one spectrogram column costs: the analysis of a frame (narrowband at 22050 Hz, the largest
// transform) and the building of a 1024-row column.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "column.h"
#include "frameanalysis.h"

namespace {

void BM_AnalyseFrame(benchmark::State& state) {
  static strivo::FrameRing ring;
  strivo::FrameAnalyser analyser;
  strivo::SpectrogramFrame& f = ring[0];
  f.winlen = static_cast<int>(state.range(0));
  f.step = 55;
  for (int i = 0; i < f.winlen; ++i) f.samples[i] = static_cast<std::int16_t>(9000 * std::sin(0.37 * i));
  for (auto _ : state) {
    analyser.AnalyseFrame(f, ring);
    benchmark::DoNotOptimize(f.levels.data());
  }
}
BENCHMARK(BM_AnalyseFrame)->Arg(85)->Arg(784);

void BM_BuildColumn(benchmark::State& state) {
  static strivo::FrameRing ring;
  strivo::SpectrogramFrame& f = ring[1];
  for (int k = 0; k < strivo::kMaxBins; ++k) f.levels[k] = static_cast<float>(k % 60);
  f.step = 32;
  const strivo::ColumnLayout layout = strivo::LayoutFor(1024);
  std::vector<std::uint8_t> rows(layout.h);
  for (auto _ : state) {
    strivo::BuildColumn(f, 1, layout, 16000, 50, rows.data());
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_BuildColumn);

}  // namespace

BENCHMARK_MAIN();
