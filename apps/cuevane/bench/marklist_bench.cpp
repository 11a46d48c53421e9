// How the mark list grows: inserting a mark reads the shown times back from the rows, so its cost
// rises with the number of marks; saving and reading a text index of that size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "indexfile.h"
#include "marklist.h"

namespace {

cuevane::MarkList listOf(int marks) {
  cuevane::MarkList list;
  for (int i = 0; i < marks; ++i) list.append(i * 0.25, "A");
  return list;
}

void insertMarkAtTheEnd(benchmark::State& state) {
  const cuevane::MarkList base = listOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    cuevane::MarkList list = base;
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.insertMark("K", 1.0e9));
  }
}
BENCHMARK(insertMarkAtTheEnd)->Arg(100)->Arg(1000)->Arg(10000);

void textIndexRoundTrip(benchmark::State& state) {
  const cuevane::MarkList list = listOf(static_cast<int>(state.range(0)));
  const std::string path = "/tmp/cuevane-bench-index.txt";
  for (auto _ : state) {
    cuevane::saveTextIndex(path, list);
    cuevane::MarkList back;
    cuevane::loadTextIndex(path, back);
    benchmark::DoNotOptimize(back.size());
  }
  std::remove(path.c_str());
}
BENCHMARK(textIndexRoundTrip)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
