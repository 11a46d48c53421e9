/*
 * Parses a WAV file held wholly in memory and returns its first channel scaled to a wanted peak.
 * ReadWavFile moves one ByteCursor forward through the RIFF header, the format chunk and the data
 * chunk, so the format chunk must come before the data. Each refusal returns at once with a
 * message and no samples.
 */
#include "wavreader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace muffeo {

namespace {

// A read cursor over the file's bytes.
class ByteCursor {
public:
    // Keeps a reference only, so the byte vector must outlive the cursor and keep its size.
    explicit ByteCursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    bool tag(char out[4])
    {
        if (left() < 4)
            return false;
        std::memcpy(out, bytes_.data() + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool u32(std::uint32_t& out)
    {
        if (left() < 4)
            return false;
        const unsigned char* p = bytes_.data() + pos_;
        // Assembled byte by byte as little-endian, whatever the host's byte order: 44 AC 00 00
        // gives 44100.
        out = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        pos_ += 4;
        return true;
    }
    // Moves on by n bytes; false when that would leave the file.
    bool skip(std::uint32_t n)
    {
        // Comparing with what is left, rather than adding first, keeps pos_ within the file, so
        // left() cannot wrap below zero.
        if (n > left())
            return false;
        pos_ += n;
        return true;
    }
    std::size_t left() const { return bytes_.size() - pos_; }
    std::size_t pos() const { return pos_; }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t pos_ = 0;
};

// Has no bounds check: the caller must know that bytes at and at + 1 exist.
unsigned u16At(const std::vector<unsigned char>& b, std::size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

// Walks the chunks from the cursor to the one tagged `want` and reads its size.
bool findChunk(ByteCursor& in, const char* want, std::uint32_t& size)
{
    // On success the cursor stands on the first byte of the chunk's contents; chunks with other
    // tags are passed over by their stated size.
    char tag[4];
    for (;;) {
        if (!in.tag(tag) || !in.u32(size))
            return false;
        if (std::memcmp(tag, want, 4) == 0)
            return true;
        if (!in.skip(size))
            return false;
    }
}

WavReadResult failure(const char* format, const std::string& path)
{
    WavReadResult r;
    r.message = std::string(format) + " '" + path + "'";
    return r;
}

}  // namespace

WavReadResult ReadWavFile(const std::string& path, int targetPeak)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return failure("Unable to open", path);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return failure("Unable to open", path);

    ByteCursor in(bytes);
    char riff[4], wave[4];
    std::uint32_t riffSize = 0;
    if (!in.tag(riff) || !in.u32(riffSize) || !in.tag(wave) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(wave, "WAVE", 4) != 0)
        return failure("Not WAV format", path);

    std::uint32_t fmtSize = 0;
    // A size of at least 16 that also fits in the file is what allows the unchecked reads below,
    // the last of which touches bytes fmt + 14 and fmt + 15.
    if (!findChunk(in, "fmt ", fmtSize) || fmtSize < 16 || fmtSize > 18 || fmtSize > in.left())
        return failure("Not WAV format", path);
    const std::size_t fmt = in.pos();
    const unsigned channels = u16At(bytes, fmt + 2);
    const std::uint32_t rate = u16At(bytes, fmt + 4) | std::uint32_t(u16At(bytes, fmt + 6)) << 16;
    const unsigned bits = u16At(bytes, fmt + 14);
    in.skip(fmtSize);
    if (channels < 1)
        return failure("Not WAV format", path);

    std::uint32_t dataSize = 0;
    // Searched before the rate and sample size are judged, so a file without a data chunk is
    // reported as not WAV even if its rate is wrong too.
    if (!findChunk(in, "data", dataSize))
        return failure("Not WAV format", path);
    if (bits != 16 || rate != 44100)
        return failure("Not 44.1KHz 16bit", path);

    // Only the bytes the file really holds; the first channel of each frame.
    const std::size_t available = dataSize < in.left() ? dataSize : in.left();
    // Nonzero because channels is at least 1. For stereo it is 4, so 10 available bytes give 2
    // frames and the incomplete third is dropped.
    const std::size_t stride = 2u * channels;
    const std::size_t count = available / stride;
    WavReadResult result;
    result.samples.resize(count);
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The cast restores the sign: 0xFFFF becomes -1.
        const auto v = std::int16_t(u16At(bytes, in.pos() + i * stride));
        result.samples[i] = v;
        peak = std::max(peak, std::abs(int(v)));
    }
    // A silent file would divide by zero, so it skips the scaling.
    if (peak > 0) {
        for (auto& s : result.samples)
            s = std::int16_t(std::int64_t(s) * targetPeak / peak);
    }
    return result;
}

}  // namespace muffeo
