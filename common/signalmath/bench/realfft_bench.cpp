// RealFft forward against FFTW's single-precision real-to-complex transform (planned with
// FFTW_MEASURE), at 128, 1024, 4096 and 16384 real points. After the runs the ratio of the two
// times is printed for each size.

#include "signalmath/realfft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<float> testSignal(std::size_t count)
{
    std::mt19937 generator(42);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values)
        v = uniform(generator);
    return values;
}

// The transform works in place, so each run starts from a fresh copy of the signal (the copy
// is timed too, which is what an out-of-place caller pays).
void BM_RealFft(benchmark::State& state)
{
    const auto realPoints = static_cast<std::size_t>(state.range(0));
    const std::vector<float> signal = testSignal(realPoints);
    std::vector<float> work(realPoints);
    for (auto _ : state) {
        std::memcpy(work.data(), signal.data(), realPoints * sizeof(float));
        signalmath::RealFft(work.data(), static_cast<int>(realPoints / 2), 1);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(realPoints));
}

void BM_FftwReal(benchmark::State& state)
{
    const auto realPoints = static_cast<int>(state.range(0));
    float* in = fftwf_alloc_real(realPoints);
    fftwf_complex* out = fftwf_alloc_complex(realPoints / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(realPoints, in, out, FFTW_MEASURE);
    const std::vector<float> signal = testSignal(realPoints);
    std::memcpy(in, signal.data(), signal.size() * sizeof(float));
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(realPoints));
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

BENCHMARK(BM_RealFft)->Arg(128)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_FftwReal)->Arg(128)->Arg(1024)->Arg(4096)->Arg(16384);

// Console output as usual, plus the time per run of each benchmark for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        for (const char* size : {"128", "1024", "4096", "16384"}) {
            const auto ours = times_.find(std::string("BM_RealFft/") + size);
            const auto fftw = times_.find(std::string("BM_FftwReal/") + size);
            if (ours != times_.end() && fftw != times_.end() && fftw->second > 0.0)
                std::printf("RealFft / FFTW time ratio at %5s real points: %.2f\n", size,
                            ours->second / fftw->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
