// One block of muffeo's signal path (31 frame FFT pairs, smearing, the 4096-point band analysis)
// must stay well inside the 90 ms of sound it makes.
#include "lossprocessing.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class NullOutput : public muffeo::BlockOutput {
public:
    int Write(const std::int16_t*, int bytes) override { return bytes; }
    void SetVolume(std::uint32_t) override {}
};

void processBlock(benchmark::State& state)
{
    muffeo::SourceSet sources;
    std::vector<std::int16_t> x(44100);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::int16_t(8000.0 * std::sin(0.07 * double(i)) + 3000.0 * std::sin(0.9 * double(i)));
    for (int s = 0; s < muffeo::kSourceCount; ++s)
        sources.set(s, x);
    muffeo::LossProcessing p;
    for (int s = 0; s < muffeo::kSourceCount; ++s)
        p.setSourceOn(s, true);
    p.setSlider(muffeo::kResolution, double(state.range(0)) / 100.0);
    p.UpdateResolutionBounds();
    p.setSlider(muffeo::kHigherFrequencies, 0.5);
    p.UpdateHighFrequencyGains();
    NullOutput out;
    for (auto _ : state)
        p.ProcessBlock(sources, out);
    state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(processBlock)->Arg(100)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
