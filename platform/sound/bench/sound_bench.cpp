// Cost of the sound layer's own work: resampling, and moving captured and replayed frames
// through the queues (file device on the manual clock, callback delivery).
#include "platform/soundbackend.h"
#include "platform/wavein.h"
#include "platform/waveout.h"
#include "resampler.h"

#include "wavgen/wavfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void ResampleOneSecondStereo(benchmark::State& state)
{
    const int in = int(state.range(0)), out = 44100;
    std::vector<float> input(2 * std::size_t(in), 0.25f), output(2 * std::size_t(out) + 64);
    for (auto _ : state) {
        platform::StreamResampler r(in, out, 2);
        r.push(input.data(), std::size_t(in));
        r.finish();
        benchmark::DoNotOptimize(r.pull(output.data(), std::size_t(out)));
    }
    state.SetItemsProcessed(state.iterations() * out);
}
BENCHMARK(ResampleOneSecondStereo)->Arg(8000)->Arg(12800)->Arg(48000);

void CaptureOneSecondStereo(benchmark::State& state)
{
    setenv("SUITE_SOUND", "file", 1);
    setenv("SUITE_SOUND_CLOCK", "manual", 1);
    unsetenv("SUITE_SOUND_IN");  // the built-in tone when no demo sound is found
    platform::WaveIn in;
    std::vector<std::vector<char>> storage(4, std::vector<char>(1024 * 4));
    std::vector<platform::WaveBuffer> buffers(4);
    if (!in.open(44100, 2, platform::WaveDelivery::toCallback([&](const platform::WaveCompletion& c) {
            if (!c.handedBack)
                in.addBuffer(c.buffer);
        }))) {
        state.SkipWithError(in.errorText().c_str());
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        buffers[i].data = storage[i].data();
        buffers[i].bytes = std::uint32_t(storage[i].size());
        in.addBuffer(&buffers[i]);
    }
    in.start();
    for (auto _ : state)
        platform::soundTestClock().advance(441);  // 10 ms steps, as the real-time pacer makes them
    state.SetItemsProcessed(state.iterations() * 441);
    state.counters["frames"] = double(in.framesCaptured());
    in.close();
}
BENCHMARK(CaptureOneSecondStereo);

// Start on a long capture file: ten minutes of 44.1 kHz stereo captured at 11025 Hz. Open and
// the first buffer's worth of sound; nothing else of the file is read or converted ahead.
void CaptureStartOnATenMinuteFile(benchmark::State& state)
{
    const std::string path = std::filesystem::temp_directory_path() / "bench_platform_sound_long.wav";
    {
        std::vector<std::int16_t> samples(std::size_t(44100) * 600 * 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t((i * 37) % 20000 - 10000);
        if (!wavgen::writeWav16(path, 44100, 2, samples)) {
            state.SkipWithError("cannot write the capture file");
            return;
        }
    }
    setenv("SUITE_SOUND", "file", 1);
    setenv("SUITE_SOUND_CLOCK", "manual", 1);
    setenv("SUITE_SOUND_IN", path.c_str(), 1);
    std::vector<char> storage(2048 * 4);
    platform::WaveBuffer buffer;
    buffer.data = storage.data();
    buffer.bytes = std::uint32_t(storage.size());
    for (auto _ : state) {
        platform::WaveIn in;
        if (!in.open(11025, 2, platform::WaveDelivery::toCallback([](const platform::WaveCompletion&) {}))) {
            state.SkipWithError(in.errorText().c_str());
            break;
        }
        in.addBuffer(&buffer);
        in.start();
        platform::soundTestClock().advance(2048);
        benchmark::DoNotOptimize(in.framesCaptured());
        in.close();
    }
    unsetenv("SUITE_SOUND_IN");
    std::filesystem::remove(path);
}
BENCHMARK(CaptureStartOnATenMinuteFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReplayFourBuffers(benchmark::State& state)
{
    setenv("SUITE_SOUND", "file", 1);
    setenv("SUITE_SOUND_CLOCK", "manual", 1);
    unsetenv("SUITE_SOUND_OUT");
    platform::WaveOut out;
    std::vector<std::vector<char>> storage(4, std::vector<char>(4410 * 2));
    std::vector<platform::WaveBuffer> buffers(4);
    if (!out.open(44100, 1, 16, platform::WaveDelivery::toCallback([&](const platform::WaveCompletion& c) {
            if (c.kind == platform::WaveCompletionKind::ReplayDone && !c.handedBack)
                out.write(c.buffer);
        }))) {
        state.SkipWithError(out.errorText().c_str());
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        buffers[i].data = storage[i].data();
        buffers[i].bytes = std::uint32_t(storage[i].size());
        out.write(&buffers[i]);
    }
    for (auto _ : state)
        platform::soundTestClock().advance(441);
    state.SetItemsProcessed(state.iterations() * 441);
    out.close();
}
BENCHMARK(ReplayFourBuffers);

}  // namespace

BENCHMARK_MAIN();
