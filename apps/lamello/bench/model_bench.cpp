// The cost of the simulation: one model step (all 512 channels) and one frame of the default
// 8 samples as the worker makes it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cochlearmodel.h"
#include "simulation.h"

namespace {

void BM_ModelStep(benchmark::State& state) {
  lamello::CochlearModel model;
  lamello::SimFrame frame;
  double peak = 0;
  int n = 0;
  for (auto _ : state) {
    model.step(10000.0 * std::sin(n * 0.0712), n % 8, frame, peak);
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelStep);

// One worker pass of 18 frames of 8 samples, per frame.
void BM_Frame(benchmark::State& state) {
  int n = 0;
  lamello::Simulation sim([&n] { return 10000.0 * std::sin(++n * 0.0712); });
  sim.setSamplesPerFrame(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sim.resetForStart();
    sim.runPassHere();
  }
  state.SetItemsProcessed(state.iterations() * 18);
  state.SetLabel("items = frames");
}
BENCHMARK(BM_Frame)->Arg(8)->Arg(22)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
