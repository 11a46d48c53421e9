#include "wavwriter.h"

#include "savefile/replace.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarvix {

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

    const double scale = peak != 0.0 ? 32000.0 / peak : 0.0;
    // Old or new: the file is written beside the chosen one (the file a symbolic link names) and
    // renamed over it only when whole and synced, so a full disk or a kill leaves the old file.
    const savefile::Outcome out = savefile::replaceFile(path, [&](int fd) {
        if (!savefile::writeAll(fd, header.data(), header.size())) return false;
        std::vector<unsigned char> block;
        block.reserve(8192);
        for (std::uint32_t k = 0; k < n; ++k) {
            const auto s = static_cast<std::uint16_t>(peak != 0.0 ? ScaledSample(output[static_cast<int>(k) + 1], scale) : 0);
            block.push_back(static_cast<unsigned char>(s));
            block.push_back(static_cast<unsigned char>(s >> 8));
            if (block.size() == 8192 || k + 1 == n) {
                if (!savefile::writeAll(fd, block.data(), block.size())) return false;
                block.clear();
            }
        }
        return true;
    });
    switch (out.status) {
    case savefile::Status::Saved: return WavWriteResult::Written;
    case savefile::Status::CannotCreate: return WavWriteResult::OpenFailed;
    case savefile::Status::WriteFailed: break;
    }
    return WavWriteResult::WriteFailed;
}

}  // namespace tarvix
