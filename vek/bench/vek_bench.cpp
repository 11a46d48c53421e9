// How long a long trace and a line of vector text take, and how few driver calls they make.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "vek/vek.h"

namespace {

// Counts the polyline callbacks of one benchmark iteration.
long polylineCalls = 0;

int countParams(int, vekparams* p) {
    *p = vekparams{1920, 1080, 1.0f, 8, 16, 16, 1, 1};
    return 0;
}
// Draws nothing, so the measured time is the library's own work and not a device's.
int countPolyline(int, short*, int) {
    ++polylineCalls;
    return 0;
}
int countText(int, int, int, const char*) { return 0; }

void useCountingDevice() {
    vekdriver d;
    d.code = 'c';
    d.params = countParams;
    d.polyline = countPolyline;
    d.text = countText;
    vekregisterdriver(d);
    vekselect('c', 0);
}

void BM_GraphLongTrace(benchmark::State& state) {
    useCountingDevice();
    const int n = static_cast<int>(state.range(0));
    std::vector<float> y(n);
    // A slow wave with a small fast ripple keeps neighbouring samples different, so the trace is
    // not just a smooth curve.
    for (int i = 0; i < n; ++i) y[i] = static_cast<float>(std::sin(i * 0.001) + 0.1 * std::sin(i * 0.7));
    const float x[] = {0, 1};
    for (auto _ : state) {
        // Reset in each iteration, so the counter reported after the loop belongs to the last
        // graph alone, not to the sum of all.
        polylineCalls = 0;
        vekgraph(x, y.data(), n, vekgraphfirststep1, 0, vekgraphlines, 20242407, nullptr, "Sample", "Value");
        // Flushing inside the loop puts output still held back into both the time and the call
        // count.
        vekflush();
    }
    state.counters["driver_calls"] = static_cast<double>(polylineCalls);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GraphLongTrace)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_VectorTextLine(benchmark::State& state) {
    useCountingDevice();
    vekfont("");
    for (auto _ : state) {
        vekfonttext(5, 0.1f, 0.5f, "The quick brown fox jumps over the lazy dog 0123456789", 0.03f, 15, 1);
        vekflush();
    }
}
BENCHMARK(BM_VectorTextLine);

}  // namespace

BENCHMARK_MAIN();
