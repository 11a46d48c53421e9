#include "wavread.h"

#include "history.h"
#include "orvlib/files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>

namespace vorrel {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t le32(const unsigned char* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
}
std::uint16_t le16(const unsigned char* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }

// Reads chunk headers until one with `id`, skipping the others (each padded to an even size).
bool findChunk(std::FILE* f, const char* id, std::uint32_t& size) {
    unsigned char head[8];
    for (;;) {
        if (std::fread(head, 1, 8, f) != 8) return false;
        size = le32(head + 4);
        if (std::memcmp(head, id, 4) == 0) return true;
        long skip = static_cast<long>(size) + (size & 1);
        if (std::fseek(f, skip, SEEK_CUR) != 0) return false;
    }
}

}  // namespace

bool ReadWavFile(Recording& r, const std::string& path, const Warn& warn) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, f.get()) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    std::uint32_t size = 0;
    if (!findChunk(f.get(), "fmt ", size) || size < 16 || size > 18) return false;
    unsigned char fmt[18];
    if (std::fread(fmt, 1, size, f.get()) != size) return false;
    if (size & 1 && std::fseek(f.get(), 1, SEEK_CUR) != 0) return false;
    const int tag = le16(fmt), channels = le16(fmt + 2), bits = le16(fmt + 14);
    const std::uint32_t rate = le32(fmt + 4);
    // Integer PCM only: anything else would be read as noise and saved back over the original.
    if (tag != 1 || channels < 1 || channels > 2 || rate == 0 || (bits != 8 && bits != 16)) return false;
    if (!findChunk(f.get(), "data", size)) return false;
    if (channels == 1) warn("Single audio channel in " + path + "\r\nAssuming is Laryngograph waveform");

    const int bytes = bits / 8;
    // A data size beyond the end of the file gives the frames that are there.
    const long here = std::ftell(f.get());
    if (here < 0 || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long end = std::ftell(f.get());
    if (end < here || std::fseek(f.get(), here, SEEK_SET) != 0) return false;
    const std::size_t available = std::min<std::size_t>(size, static_cast<std::size_t>(end - here));
    const std::size_t frames = available / (static_cast<std::size_t>(channels) * bytes);
    std::vector<std::int16_t> sp, lx;
    try {
        sp.resize(channels == 2 ? frames : 0);
        lx.resize(frames);
    } catch (const std::bad_alloc&) {
        return false;  // a recording larger than memory: refused like any unreadable file
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * bytes;
    std::size_t got = 0;
    unsigned char block[512];
    std::size_t pending = 0;  // bytes of a frame split across blocks
    while (got < frames) {
        std::size_t want = std::min(sizeof block - pending, (frames - got) * frameBytes - pending);
        std::size_t n = std::fread(block + pending, 1, want, f.get());
        if (n == 0) break;
        n += pending;
        std::size_t whole = n / frameBytes;
        for (std::size_t k = 0; k < whole; ++k) {
            const unsigned char* p = block + k * frameBytes;
            auto sample = [&](int c) {
                return bits == 8 ? static_cast<std::int16_t>((p[c] - 128) * 256)
                                 : static_cast<std::int16_t>(le16(p + 2 * c));
            };
            if (channels == 2) {
                sp[got] = sample(0);
                lx[got] = sample(1);
            } else {
                lx[got] = sample(0);
            }
            ++got;
        }
        pending = n - whole * frameBytes;
        std::memmove(block, block + whole * frameBytes, pending);
    }
    sp.resize(channels == 2 ? got : 0);
    lx.resize(got);

    const double duration = 1.0 / rate;
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, duration, 0, 1, 0, 0);
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, duration, 0, 1, 0, 0);
    setHistory(r.m_sphdr, "SP", path);
    setHistory(r.m_lxhdr, "LX", path);
    r.m_sphdr.numframes = r.m_lxhdr.numframes = static_cast<std::int32_t>(got);
    if (channels == 2) r.m_sp = std::move(sp);
    r.m_lx = std::move(lx);
    return true;
}

}  // namespace vorrel
