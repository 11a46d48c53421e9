// The workbench transforms up to 8192 samples on every repaint and designs and runs its filters
// per simulation; these measure those paths.

#include <benchmark/benchmark.h>

#include <cmath>

#include "sigclass/fft.h"
#include "sigclass/lti.h"

using namespace sigclass;

static void BM_FFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ComplexWaveform x(n, 16000.0);
    for (int i = 1; i <= n; ++i) x[i] = Complex(std::sin(i * 0.01), 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(FFT(x));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FFT)->Arg(1024)->Arg(8192);

static void BM_BandPassProcess(benchmark::State& state) {
    LTIChain chain = BandPass(0.05, 0.15, 8);
    double x = 1.0;
    for (auto _ : state) {
        for (int i = 0; i < 20000; ++i) x = chain.Process(i == 0 ? 1.0 : 0.0) + 1e-12 * x;
        benchmark::DoNotOptimize(x);
        chain.Reset();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_BandPassProcess);

static void BM_Response500(benchmark::State& state) {
    const LTIChain chain = LowPass(0.1, 4);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 500; ++i) sum += abs(chain.Response(i * 0.001));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Response500);

BENCHMARK_MAIN();
