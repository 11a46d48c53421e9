// RealFft forward against FFTW's single-precision real-to-complex transform (planned with
// FFTW_MEASURE, out of place), at 128, 1024, 4096 and 16384 real points. After the runs the
// ratio of the two times is printed for each size.

#include "signalmath/realfft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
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

// RealFft works in place, so each run starts from a fresh copy of the signal. The copy is a
// plain loop: the C library's memcpy takes a string-instruction path for blocks of this size
// that is very slow on some virtual machines and would swamp the transform. Its cost is
// measured on its own (BM_Refill) and reported with the ratios.
void refill(float* work, const float* signal, std::size_t count)
{
    // Whole 32-byte pieces (count is a multiple of 8 here); the empty asm statement keeps the
    // loop from being turned back into a memcpy call.
    for (std::size_t i = 0; i < count; i += 8) {
        asm volatile("" ::: "memory");
        __builtin_memcpy(work + i, signal + i, 8 * sizeof(float));
    }
}

void BM_Refill(benchmark::State& state)
{
    const auto realPoints = static_cast<std::size_t>(state.range(0));
    const std::vector<float> signal = testSignal(realPoints);
    std::vector<float> work(realPoints);
    for (auto _ : state) {
        refill(work.data(), signal.data(), realPoints);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}

void BM_RealFft(benchmark::State& state)
{
    const auto realPoints = static_cast<std::size_t>(state.range(0));
    const std::vector<float> signal = testSignal(realPoints);
    std::vector<float> work(realPoints);
    for (auto _ : state) {
        refill(work.data(), signal.data(), realPoints);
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

// Registered size by size, so that the runs compared in a ratio follow each other closely:
// on a shared machine the load drifts over a whole run. With --benchmark_repetitions, also
// pass --benchmark_enable_random_interleaving=true to spread the drift over all of them.
const bool registered = [] {
    for (const int size : {128, 1024, 4096, 16384}) {
        benchmark::RegisterBenchmark("BM_Refill", BM_Refill)->Arg(size);
        benchmark::RegisterBenchmark("BM_RealFft", BM_RealFft)->Arg(size);
        benchmark::RegisterBenchmark("BM_FftwReal", BM_FftwReal)->Arg(size);
    }
    return true;
}();

// Console output as usual, plus the time per run of each benchmark for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Single runs, or with --benchmark_repetitions the median of the repetitions.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && !medians_.contains(run.run_name.str()))
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
                medians_.insert(run.run_name.str());
            }
        }
    }

    void printRatios() const
    {
        for (const char* size : {"128", "1024", "4096", "16384"}) {
            const auto ours = times_.find(std::string("BM_RealFft/") + size);
            const auto fftw = times_.find(std::string("BM_FftwReal/") + size);
            const auto copy = times_.find(std::string("BM_Refill/") + size);
            if (ours == times_.end() || fftw == times_.end() || copy == times_.end() ||
                fftw->second <= 0.0)
                continue;
            std::printf("RealFft / FFTW time ratio at %5s real points: %.2f (%.2f without the "
                        "refill)\n",
                        size, ours->second / fftw->second,
                        (ours->second - copy->second) / fftw->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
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
