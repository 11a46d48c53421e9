// Throughput of the two ways callers run a cascade: filtersample through an order-8 low-pass
// (the cochlear model's use) and filterblock through an order-4 band-pass (the laryngograph
// filter's use). Reported as samples per second.

#include "filter/filter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

void BM_FilterSampleLowPass8(benchmark::State& state)
{
    filtercascade* c = filterdesign(FILTER_LOWPASS, 8, 2000, 0, 44100);
    constexpr int kBlock = 4096;
    std::vector<double> input(kBlock);
    for (int i = 0; i < kBlock; ++i)
        input[i] = 10000.0 * std::sin(0.07 * i);
    for (auto _ : state) {
        float sum = 0.0f;
        for (double x : input)
            sum += filtersample(c, x);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock, benchmark::Counter::kIsRate);
    filterfree(c);
}

void BM_FilterBlockBandPass4(benchmark::State& state)
{
    filtercascade* c = filterdesign(FILTER_BANDPASS, 4, 40, 4000, 44100);
    constexpr int kBlock = 4096;
    std::vector<std::int16_t> input(kBlock), output(kBlock);
    for (int i = 0; i < kBlock; ++i)
        input[i] = static_cast<std::int16_t>(10000.0 * std::sin(0.07 * i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(filterblock(c, input.data(), output.data(), kBlock));
        benchmark::ClobberMemory();
    }
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock, benchmark::Counter::kIsRate);
    filterfree(c);
}

BENCHMARK(BM_FilterSampleLowPass8);
BENCHMARK(BM_FilterBlockBandPass4);

}  // namespace

BENCHMARK_MAIN();
