// The analysis of a recording after it opens, and the crossplot and phonetogram that every paint
// of their panels recomputes.
#include "analysis.h"
#include "crossplot.h"
#include "orvlib/files.h"
#include "phonetogram.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// `seconds` of speech and laryngograph cycles (a slow 90-140 Hz glide) at 44.1 kHz.
vorrel::Recording recording(double seconds) {
    const int rate = 44100;
    const auto n = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> sp(n), lx(n, 0);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double f0 = 115 + 25 * std::sin(2 * M_PI * 0.2 * i / rate);
        phase += f0 / rate;
        const double cycle = phase - std::floor(phase);
        if (cycle < 0.45) lx[i] = static_cast<std::int16_t>(12000 * std::sin(M_PI * cycle / 0.45));
        sp[i] = static_cast<std::int16_t>(4000 * std::sin(2 * M_PI * 3 * phase) * std::exp(-4 * cycle));
    }
    vorrel::Recording r;
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 1.0 / rate, 0, 1, 0, 0);
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1.0 / rate, 0, 1, 0, 0);
    r.m_sp = std::move(sp);
    r.m_lx = std::move(lx);
    return r;
}

void BM_AnalyseOneMinute(benchmark::State& state) {
    const vorrel::Recording source = recording(60);
    for (auto _ : state) {
        vorrel::Recording r = source;
        vorrel::NoProgress none;
        vorrel::analyse(r, none);
        benchmark::DoNotOptimize(r.m_meanfx);
    }
}
BENCHMARK(BM_AnalyseOneMinute)->Unit(benchmark::kMillisecond);

void BM_PaintTimePanels(benchmark::State& state) {
    vorrel::Recording r = recording(60);
    vorrel::NoProgress none;
    vorrel::analyse(r, none);
    for (auto _ : state) {
        vorrel::CalcCrossplot(r, 16);
        vorrel::CalcPhonetogram(r, 16);
        benchmark::DoNotOptimize(r.m_nell);
    }
}
BENCHMARK(BM_PaintTimePanels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
