#include "wavrecording.h"

#include "history.h"
#include "orvlib/files.h"
#include "wavread/reader.h"

#include <cstdint>
#include <new>
#include <vector>

namespace vorrel {
namespace {

// Integer PCM, mono or stereo, at any rate above 0 (the rate only sets the frame duration).
constexpr wavread::Policy kVorrelWav = [] {
    wavread::Policy p = wavread::kPcmMonoOrStereo;
    p.maxRate = 0xFFFFFFFF;
    return p;
}();

}  // namespace

bool ReadWavFile(Recording& r, const std::string& path, const Warn& warn) {
    // Integer PCM only: anything else would be read as noise and saved back over the original.
    wavread::Reader reader;
    if (reader.open(path, kVorrelWav) != wavread::Status::Ok) return false;
    const unsigned channels = reader.format().channels;
    const std::uint32_t rate = reader.format().rate;
    if (channels == 1) warn("Single audio channel in " + path + "\r\nAssuming is Laryngograph waveform");

    const std::size_t frames = static_cast<std::size_t>(reader.frames());
    std::vector<std::int16_t> sp, lx;
    try {
        sp.resize(channels == 2 ? frames : 0);
        lx.resize(frames);
    } catch (const std::bad_alloc&) {
        return false;  // a recording larger than memory: refused like any unreadable file
    }
    std::size_t got = 0;
    std::int16_t block[2 * 256];
    while (std::size_t n = reader.read16(block, 256)) {
        for (std::size_t k = 0; k < n; ++k, ++got) {
            if (channels == 2) {
                sp[got] = block[2 * k];
                lx[got] = block[2 * k + 1];
            } else {
                lx[got] = block[k];
            }
        }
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
