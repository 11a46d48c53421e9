// Drawing speed of the paint steps the programs run for every captured buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <QGuiApplication>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/surface.h"

using namespace platform;

namespace {

std::vector<Point> spectrumTrace(int count, int width, int height) {
  std::vector<Point> pts(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    pts[static_cast<std::size_t>(k)] =
        Point{k * width / count, height / 2 + static_cast<int>(height / 2.5 * std::sin(k * 0.05) * std::cos(k * 0.0031))};
  }
  return pts;
}

// A spectrum line of 8192 points over a 1024 x 512 pane, with a 1-pixel or a 2-pixel pen.
void BM_SpectrumPolyline(benchmark::State& state) {
  Surface surface(1024, 512);
  const auto pts = spectrumTrace(8192, 1024, 512);
  DC dc(surface);
  dc.selectPen(solidPen(static_cast<int>(state.range(0)), rgb(64, 255, 64)));
  for (auto _ : state) dc.polyline(pts);
  state.SetItemsProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_SpectrumPolyline)->Arg(1)->Arg(2);

// An erase step: black fill, a grid of lines and its labels.
void BM_EraseWithGrid(benchmark::State& state) {
  Surface surface(1024, 512);
  for (auto _ : state) {
    DC dc(surface);
    dc.fillRect(surface.rect(), 0);
    dc.selectPen(solidPen(1, rgb(128, 128, 0)));
    dc.selectFont(pointFont("Courier New", 8));
    dc.setTextColor(rgb(128, 128, 128));
    for (int x = 100; x < 1024; x += 100) {
      dc.moveTo(x, 2);
      dc.lineTo(x, 512);
      dc.textOut(x + 2, 500, std::to_string(x * 10));
    }
    for (int y = 50; y < 512; y += 50) {
      dc.moveTo(0, y);
      dc.lineTo(1024, y);
    }
  }
}
BENCHMARK(BM_EraseWithGrid);

// A spectrogram column: a 1 x 512 palette strip drawn at its size, 1000 columns a step.
void BM_PaletteColumns(benchmark::State& state) {
  std::vector<Color> palette(34);
  for (int i = 0; i < 34; ++i) palette[static_cast<std::size_t>(i)] = rgb(i * 7, 255 - i * 7, 128);
  std::vector<std::uint8_t> bytes(512 * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 34);
  Surface surface(1000, 512);
  DC dc(surface);
  const bool prebuilt = state.range(0) != 0;
  const QImage shared = indexedImageFromBytes(bytes.data(), 1, 512, 4, palette, true);
  for (auto _ : state) {
    for (int x = 0; x < 1000; ++x) {
      if (prebuilt) {
        dc.drawImage(Rect{x, 0, x + 1, 512}, shared);
      } else {
        const QImage column = indexedImageFromBytes(bytes.data(), 1, 512, 4, palette, true);
        dc.drawImage(Rect{x, 0, x + 1, 512}, column);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PaletteColumns)->Arg(0)->Arg(1);

// Scrolling a 1024 x 512 surface by one column onto itself.
void BM_ScrollOntoItself(benchmark::State& state) {
  Surface surface(1024, 512);
  DC dc(surface);
  for (auto _ : state) dc.bitBlt(0, 0, 1023, 512, dc, 1, 0);
}
BENCHMARK(BM_ScrollOntoItself);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
