// The work of one command: a generated input through the heaviest system (the band-pass), and
// the two spectra of one paint.
#include <benchmark/benchmark.h>

#include "generators.h"
#include "panels.h"
#include "simulation.h"

namespace {

void BM_SimulateBandPass(benchmark::State& state)
{
    tarvix::RandomSource random;
    tarvix::GeneratorSettings g;
    const auto input = tarvix::GenerateInput(g, random);
    tarvix::SystemSettings s;
    s.systemType = tarvix::kSystemBandPass;
    for (auto _ : state) benchmark::DoNotOptimize(tarvix::Simulate(s, input.wave, 12800, 12800).outputPeak);
}
BENCHMARK(BM_SimulateBandPass);

void BM_PaintSpectra(benchmark::State& state)
{
    tarvix::RandomSource random;
    tarvix::GeneratorSettings g;
    g.inputType = tarvix::kInputWhiteNoise;
    const auto input = tarvix::GenerateInput(g, random);
    for (auto _ : state) benchmark::DoNotOptimize(tarvix::SpectrumOf(input.wave, 12800).Length());
}
BENCHMARK(BM_PaintSpectra);

}  // namespace
BENCHMARK_MAIN();
