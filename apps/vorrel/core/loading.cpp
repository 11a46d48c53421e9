#include "loading.h"

#include "orvlib/fatalguard.h"
#include "orvlib/orv.h"
#include "platform/plainfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <unistd.h>

namespace vorrel {
namespace {

enum class Kind { Unknown, NotPlain, Orv, Wav };

// The kind of file by its first four bytes. Only a plain file is opened: a FIFO would hold the open
// until a writer came, a device might never end.
Kind fileKind(const std::string& path) {
    const int fd = platform::openPlainFile(path);
    if (fd == platform::kNotPlain) return Kind::NotPlain;
    if (fd < 0) return Kind::Unknown;
    unsigned char magic[4];
    const ssize_t n = ::read(fd, magic, sizeof magic);  // a plain file gives all four unless shorter
    ::close(fd);
    if (n != 4) return Kind::Unknown;
    if (orv::orvismagic(magic)) return Kind::Orv;
    if (std::memcmp(magic, "RIFF", 4) == 0) return Kind::Wav;
    return Kind::Unknown;
}

// The item shapes the analysis reads: 16-bit samples, 32-bit integer periods, one value a frame.
bool shapeFits(const orv::item_header& h, int datasize) {
    return h.floating == 0 && h.datasize == datasize && h.framesize == 1 && h.frameduration > 0 &&
           h.numframes >= 0;
}

// Reads every frame of the current item. A damaged header may claim more frames than there are:
// data in this file must fit in the item's length, and the frames are read in blocks so that the
// memory taken follows what is really there. False when any frame is missing.
template <typename Sample>
bool readFrames(int fd, const orv::item_header& h, std::vector<Sample>& out) {
    if (h.datapresent == 1 && static_cast<std::int64_t>(h.numframes) * std::int64_t(sizeof(Sample)) > h.length)
        return false;
    constexpr int kBlockFrames = 1 << 16;
    for (int done = 0; done < h.numframes;) {
        const int want = std::min(kBlockFrames, h.numframes - done);
        out.resize(static_cast<std::size_t>(done) + static_cast<std::size_t>(want));
        if (orv::orvreadframes(fd, done, want, out.data() + done, static_cast<std::size_t>(want) * sizeof(Sample)) !=
            want)
            return false;
        done += want;
    }
    return true;
}

// Finds and reads one item; false when it is absent. A failed read or an item of another shape
// (or one too large for memory) shows "Read error on <path>" and leaves the item absent with a zeroed header.
template <typename Sample>
bool readItem(int fd, int type, const std::string& spec, const std::string& path, orv::item_header& hdr,
              std::optional<std::vector<Sample>>& data, const Warn& warn) {
    hdr = orv::item_header{};
    if (orv::orvfinditem(fd, type, spec, &hdr) != 1) {
        hdr = orv::item_header{};
        return false;
    }
    std::vector<Sample> buffer;
    bool read = false;
    try {
        read = shapeFits(hdr, sizeof(Sample)) && readFrames(fd, hdr, buffer);
    } catch (const std::bad_alloc&) {
        read = false;  // more frames than memory holds: dropped like an unreadable item
    }
    if (!read) {
        warn("Read error on " + path);
        hdr = orv::item_header{};
        return false;
    }
    data = std::move(buffer);
    return true;
}

bool readOrv(Recording& r, const std::string& path, const ItemSpecs& specs, const Warn& warn) {
    int fd = -1;
    // A damaged item chain reaches the library's fatal routine: the open is abandoned (its
    // descriptor closed) and the file is reported as unreadable instead of ending the program.
    const bool finished = orv::orvguarded([&] {
        fd = orv::orvopenfile(path, "r", &r.m_mainhdr);
        if (fd < 0) return;
        readItem(fd, 1, specs.sp, path, r.m_sphdr, r.m_sp, warn);
        readItem(fd, 2, specs.lx, path, r.m_lxhdr, r.m_lx, warn);
        readItem(fd, 3, specs.tx, path, r.m_txhdr, r.m_tx, warn);
        orv::orvclosefile(fd);
    });
    if (!finished || fd < 0) {
        warn(path + " is not an ORV file");
        return false;
    }
    return true;
}

}  // namespace

bool openRecording(Recording& r, const std::string& path, const ItemSpecs& specs, const Warn& warn) {
    r.reset();
    r.m_path = path;
    switch (fileKind(path)) {
    case Kind::Unknown:
        warn("Unknown file type '" + path + "'");
        return false;
    case Kind::NotPlain:
        warn("'" + path + "' is not a regular file");
        return false;
    case Kind::Orv:
        if (!readOrv(r, path, specs, warn)) {
            r.reset();
            return false;
        }
        break;
    case Kind::Wav:
        if (!ReadWavFile(r, path, warn)) {
            r.reset();
            warn("Failed to load RIFF/WAV format file '" + path + "'");
            return false;
        }
        break;
    }
    if (!r.hasTX() && !r.hasLX()) {
        r.reset();
        warn("No Lx or Tx found in '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace vorrel
