#include "wavwriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tarvix {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

short ScaledSample(double value, double scale)
{
    const double v = value * scale;
    if (!std::isfinite(v)) return 0;
    // Truncation toward zero, then the low 16 bits of that integer (as the 16-bit store does).
    const double t = std::trunc(v);
    const double wrapped = std::fmod(t, 65536.0);
    const long long low = static_cast<long long>(wrapped);
    return static_cast<short>(static_cast<std::uint16_t>(low & 0xffff));
}

WavWriteResult WriteWavFile(const std::string& path, const sigclass::Waveform& output, int numSamples,
                            int sampleRate, double peak)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return WavWriteResult::OpenFailed;
    const std::uint32_t n = numSamples > 0 ? static_cast<std::uint32_t>(numSamples) : 0;
    const std::uint32_t rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<unsigned char> header(46);
    auto put32 = [&](size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) header[at + k] = static_cast<unsigned char>(v >> (8 * k));
    };
    auto put16 = [&](size_t at, std::uint16_t v) {
        header[at] = static_cast<unsigned char>(v);
        header[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    std::memcpy(&header[0], "RIFF", 4);
    put32(4, 38 + 2 * n);
    std::memcpy(&header[8], "WAVE", 4);
    std::memcpy(&header[12], "fmt ", 4);
    put32(16, 18);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, 2 * rate);
    put16(32, 2);
    put16(34, 16);
    put16(36, 0);
    std::memcpy(&header[38], "data", 4);
    put32(42, 2 * n);
    bool ok = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();

    const double scale = peak != 0.0 ? 32000.0 / peak : 0.0;
    std::vector<unsigned char> block;
    block.reserve(8192);
    for (std::uint32_t k = 0; ok && k < n; ++k) {
        const auto s = static_cast<std::uint16_t>(peak != 0.0 ? ScaledSample(output[static_cast<int>(k) + 1], scale) : 0);
        block.push_back(static_cast<unsigned char>(s));
        block.push_back(static_cast<unsigned char>(s >> 8));
        if (block.size() == 8192 || k + 1 == n) {
            ok = std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
            block.clear();
        }
    }
    if (std::fflush(file.get()) != 0) ok = false;
    return ok ? WavWriteResult::Written : WavWriteResult::WriteFailed;
}

}  // namespace tarvix
