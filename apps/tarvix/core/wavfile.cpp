/*
 * Converts between RIFF/WAVE files and waveforms in memory, whose samples count from 1. Reading
 * walks strictly forward through the RIFF and WAVE ids, the format chunk and the data chunk, then
 * copies the first channel in blocks of frames. The small read helpers share one file position, so
 * their order of calls matters, and a false from any of them ends the read with no waveform.
 * Writing builds a 46-byte header in memory, then streams the samples, scaled by the given peak,
 * through ScaledSample.
 */
#include "wavfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tarvix {

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose, while
// every early return still closes an open file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t Le32(const unsigned char* p)
{
    // The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 does
    // not fit a signed int. The bytes 0x44 0xAC 0 0 give 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool ReadBytes(std::FILE* f, void* to, size_t n) { return std::fread(to, 1, n, f) == n; }

bool ReadId(std::FILE* f, char id[4]) { return ReadBytes(f, id, 4); }

bool ReadU32(std::FILE* f, std::uint32_t& value)
{
    unsigned char b[4];
    if (!ReadBytes(f, b, 4)) return false;
    value = Le32(b);
    return true;
}

// Skips chunks until `want`; leaves the file just after that chunk's id.
bool SeekChunk(std::FILE* f, char id[4], const char* want)
{
    // `id` must already hold a chunk id on entry; if it is the wanted one, nothing is read.
    while (std::memcmp(id, want, 4) != 0) {
        std::uint32_t size;
        if (!ReadU32(f, size)) return false;
        const off_t before = ftello(f);
        if (before < 0 || fseeko(f, static_cast<off_t>(size), SEEK_CUR) != 0) return false;
        if (ftello(f) != before + static_cast<off_t>(size)) return false;
        // A seek past the end of a file can succeed, so a chunk size reaching beyond it is found
        // out here, when no further id can be read.
        if (!ReadId(f, id)) return false;
    }
    return true;
}

struct Format {
    unsigned channels = 0;
    std::uint32_t rate = 0;
    unsigned bits = 0;
};

// The file's length in bytes, the read position kept; -1 when it cannot be measured.
off_t FileLength(std::FILE* f)
{
    const off_t here = ftello(f);
    if (here < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(f);
    if (fseeko(f, here, SEEK_SET) != 0) return -1;
    return end;
}

bool ReadFormat(std::FILE* f, Format& format)
{
    std::uint32_t size;
    // The upper bound keeps the read within b; the lower one guarantees that the bits field at
    // offset 14 is present.
    if (!ReadU32(f, size) || size > 18 || size < 16) return false;
    unsigned char b[18] = {};
    if (!ReadBytes(f, b, size)) return false;
    format.channels = Le16(b + 2);
    format.rate = Le32(b + 4);
    format.bits = Le16(b + 14);
    // The rate is held to the largest 32-bit signed value, so it can later be kept as an int.
    return format.channels >= 1 && format.rate >= 1 && format.rate <= 0x7fffffffu &&
           (format.bits == 8 || format.bits == 16);
}

}  // namespace

std::optional<sigclass::Waveform> ReadWavFile(const std::string& path)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::FILE* f = file.get();

    char id[4];
    std::uint32_t riffSize;
    if (!ReadId(f, id) || std::memcmp(id, "RIFF", 4) != 0) return std::nullopt;
    if (!ReadU32(f, riffSize) || !ReadId(f, id) || std::memcmp(id, "WAVE", 4) != 0) return std::nullopt;
    if (!ReadId(f, id) || !SeekChunk(f, id, "fmt ")) return std::nullopt;
    Format format;
    if (!ReadFormat(f, format)) return std::nullopt;
    std::uint32_t dataSize;
    if (!ReadId(f, id) || !SeekChunk(f, id, "data") || !ReadU32(f, dataSize)) return std::nullopt;

    const size_t bytesPerSample = format.bits / 8;
    const size_t frameBytes = bytesPerSample * format.channels;
    // ReadFormat allows only 8 or 16 bits and at least one channel, so frameBytes is never 0. This
    // cap also keeps the later cast of the frame count to int in range.
    if (dataSize / frameBytes > static_cast<std::uint64_t>(kMaxFileSamples)) return std::nullopt;
    // A data size beyond the whole file's length is a damaged header, not a short copy: the
    // frames are bounded by what the file could hold, so that a few missing frames at the end
    // still read as zeros while a size of gigabytes in a small file does not.
    const off_t fileLength = FileLength(f);
    if (fileLength < 0) return std::nullopt;
    // For 16-bit mono, a 1044-byte file that states 1000000 data bytes gives 1044 / 2 = 522
    // frames; with 44 bytes before the samples, 500 are read and the last 22 stay 0.
    const std::uint64_t frames = std::min<std::uint64_t>(dataSize, static_cast<std::uint64_t>(fileLength)) / frameBytes;
    if (frames == 0) return std::nullopt;

    std::optional<sigclass::Waveform> wave;
    try {
        wave.emplace(static_cast<int>(frames), static_cast<double>(format.rate));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // Blocks of whole frames, at least one frame each (a frame may be larger than 512 bytes).
    const size_t framesPerBlock = std::max<size_t>(1, 512 / frameBytes);
    std::vector<unsigned char> block(framesPerBlock * frameBytes);
    int stored = 0;
    while (static_cast<std::uint64_t>(stored) < frames) {
        const size_t want = std::min<std::uint64_t>(framesPerBlock, frames - stored);
        // With a whole frame as the item size, fread counts complete frames only, so a frame cut
        // off by the end of the file is not stored.
        const size_t got = std::fread(block.data(), frameBytes, want, f);
        for (size_t k = 0; k < got; ++k) {
            const unsigned char* p = block.data() + k * frameBytes;
            // p is at the start of a frame, so only the first channel is taken. 8-bit samples are
            // unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            const double v = bytesPerSample == 1 ? (p[0] - 128) * 256.0 : static_cast<std::int16_t>(Le16(p));
            (*wave)[++stored] = v;
        }
        if (got < want) break;  // the file ends early: the rest stays 0
    }
    return wave;
}

short ScaledSample(double value, double scale)
{
    const double v = value * scale;
    if (!std::isfinite(v)) return 0;
    // Truncation toward zero, then the low 16 bits of that integer (as the 16-bit store does).
    const double t = std::trunc(v);
    // The remainder is taken while still a double, because a huge value would not fit the integer
    // cast. 40000 keeps its low 16 bits and comes out as -25536; -1.7 comes out as -1.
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
    // The RIFF size leaves out its own 8 leading bytes: 46 - 8 = 38, plus two bytes a sample.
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

    // The peak lands on 32000: a peak of 8000 gives a scale of 4. A zero peak is kept out of the
    // division, and the loop then writes zeros.
    const double scale = peak != 0.0 ? 32000.0 / peak : 0.0;
    std::vector<unsigned char> block;
    block.reserve(8192);
    for (std::uint32_t k = 0; ok && k < n; ++k) {
        const auto s = static_cast<std::uint16_t>(peak != 0.0 ? ScaledSample(output[static_cast<int>(k) + 1], scale) : 0);
        block.push_back(static_cast<unsigned char>(s));
        block.push_back(static_cast<unsigned char>(s >> 8));
        // A block goes out at 4096 samples or at the last one, so a short final block is not left
        // behind.
        if (block.size() == 8192 || k + 1 == n) {
            ok = std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
            block.clear();
        }
    }
    // Buffered bytes may fail to reach the disk only now; the closer ignores the result of fclose,
    // so the flush is checked while it can still be reported.
    if (std::fflush(file.get()) != 0) ok = false;
    return ok ? WavWriteResult::Written : WavWriteResult::WriteFailed;
}

}  // namespace tarvix
