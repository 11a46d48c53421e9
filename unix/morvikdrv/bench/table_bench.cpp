// Writing the table of a two-minute synthesis with breakpoints on every track.

#include "tracks.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void buildBusyTracks()
{
    _clearsynth();
    for (int32_t p = 0; p < MORVIK_NPARAM; ++p) {
        // Each track gets 1201 breakpoints, and its interpolation cycles through hold, linear and
        // logarithmic. At t = 500 on track 2 the value is 100 + (5 + 2) = 107 with interpolation 5
        // % 3 = 2.
        for (int32_t t = 0; t <= MORVIK_MAXTIME; t += 100) {
            _setval(p, 100 + (t / 100 + p) % 3000, (t / 100) % 3, t);
        }
    }
}

void TwoMinuteTableToFile(benchmark::State& state)
{
    buildBusyTracks();
    synthsave = 1;
    synthnum = -1;
    std::strcpy(filename, "/dev/null");
    for (auto _ : state) {
        // A flush clears this flag and returns at once while it is 0, so without the reset only
        // the first round would write a table.
        morvik::somechange = 1;
        _morvikflush();
    }
    state.SetItemsProcessed(state.iterations() * (MORVIK_MAXTIME / 5 + 1));  // table lines
}
BENCHMARK(TwoMinuteTableToFile)->Unit(benchmark::kMillisecond);

void BuildTwoMinuteTracks(benchmark::State& state)
{
    for (auto _ : state) {
        buildBusyTracks();
    }
    state.SetItemsProcessed(state.iterations() * MORVIK_NPARAM * (MORVIK_MAXTIME / 100 + 1));  // breakpoints
}
BENCHMARK(BuildTwoMinuteTracks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
