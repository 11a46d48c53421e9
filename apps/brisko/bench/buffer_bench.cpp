// One captured buffer's work in brisko, for each analysis at the smallest and the largest buffer
// (FFTSize 128 at 8000 Hz and 16384 at 44100 Hz): copying both channels out of the recorder's
// buffer, the analysis, and the erase and paint of both panes into 1024 x 400 off-screen images.
// "fraction_of_buffer" is that time over the buffer's duration (FFTSize / SampleRate); it has to
// stay well below 1 so that the recorder's four buffers never run out (goal: 0.05).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis.h"
#include "analysisplot.h"
#include "pane.h"
#include "platform/dc.h"
#include "record.h"
#include "wavepane/waveplot.h"

namespace {

using namespace brisko;

void oneBuffer(benchmark::State& state) {
  Settings s;
  s.DType = static_cast<int>(state.range(0));
  s.FFTSize = static_cast<int>(state.range(1));
  s.SampleRate = static_cast<int>(state.range(2));
  s.Channels = ChannelLeft;
  const int n = s.FFTSize;

  // A vowel-like input: three harmonics and a little noise.
  std::vector<std::int16_t> left(n), right(n), scratch(n);
  std::srand(1);
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / s.SampleRate;
    const double v = 6000 * std::sin(2 * M_PI * 120 * t) + 3000 * std::sin(2 * M_PI * 240 * t) +
                     1500 * std::sin(2 * M_PI * 700 * t) + (std::rand() % 200 - 100);
    left[i] = right[i] = static_cast<std::int16_t>(v);
  }
  CRecord recorder(4, n);
  Analysis analysis;
  AnalysisPlot analysisPlot;
  wavepane::WavePlot wavePlot;
  QImage analysisImage(1024, 400, QImage::Format_RGB32), waveImage(1024, 400, QImage::Format_RGB32);

  for (auto _ : state) {
    recorder.CopyChannel(scratch.data(), 1, n);
    recorder.CopyChannel(scratch.data(), 2, n);
    analysis.run(left.data(), s);
    {
      platform::DC dc(analysisImage);
      analysisPlot.erase(dc, 1024, 400, s);
    }
    {
      platform::DC dc(analysisImage);
      analysisPlot.draw(dc, 1024, 400, analysis, s, -1);
    }
    {
      platform::DC dc(waveImage);
      wavePlot.erase(dc, 1024, 400, waveSettings(s));
    }
    {
      platform::DC dc(waveImage);
      benchmark::DoNotOptimize(wavePlot.draw(dc, 1024, 400, left.data(), right.data(), waveSettings(s)));
    }
  }
  const double bufferSeconds = double(n) / s.SampleRate;
  state.counters["fraction_of_buffer"] =
      benchmark::Counter(bufferSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void settings(benchmark::internal::Benchmark* b) {
  b->ArgNames({"type", "fft", "rate"});
  for (int type = 0; type <= 4; ++type) {
    b->Args({type, 128, 8000});
    b->Args({type, 16384, 44100});
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(oneBuffer)->Apply(settings);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
