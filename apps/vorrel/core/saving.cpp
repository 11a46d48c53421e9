#include "saving.h"

#include "history.h"
#include "rounding.h"
#include "orvlib/fatalguard.h"
#include "orvlib/orv.h"
#include "perturbation.h"
#include "savefile/newfile.h"
#include "savefile/replace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrel {
namespace {

bool hasWavExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

// Channels opened for one save; abandoned ones are closed and their temporary files deleted.
class Channels {
public:
    explicit Channels(std::string path) : path_(std::move(path)) {}
    ~Channels() {
        if (!handedOver_) abandon();
    }
    template <typename T>
    void add(const orv::item_header& hdr, const T* frames, int count) {
        if (!ok_) return;
        int ch = orv::orvnewchannel(path_, hdr);
        if (ch < 0) {
            ok_ = false;
            return;
        }
        open_.push_back(ch);
        if (count > 0 && orv::orvwriteframes(ch, count, frames) != count) ok_ = false;
    }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    // From here on the update owns the channels.
    void handOver() { handedOver_ = true; }

private:
    void abandon() {
        for (int ch : open_) {
            orv::orvdata* rec = orv::orvrecord(ch);
            std::string temp = rec ? rec->ofilename : std::string();
            orv::orvclosefile(ch);
            if (!temp.empty()) ::unlink(temp.c_str());
        }
    }
    std::string path_;
    std::vector<int> open_;
    bool ok_ = true;
    bool handedOver_ = false;
};

void put16(unsigned char* p, unsigned v) {
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
}
void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}

int rateOf(double frameduration) { return saturatingCast<int>(1 / frameduration + 0.5); }

// The most TR frames of `step` seconds that the recording's signals cover, counted from the start
// of TX: periods beyond the last sample (a damaged frame duration can put them hours or years
// away) describe nothing that the recording holds. No bound without a signal.
std::size_t trackLimit(const Recording& r, double step) {
    double last = -std::numeric_limits<double>::infinity();
    if (r.hasSP()) last = std::max(last, r.m_sphdr.offset + static_cast<double>(r.m_sp->size()) * r.m_sphdr.frameduration);
    if (r.hasLX()) last = std::max(last, r.m_lxhdr.offset + static_cast<double>(r.m_lx->size()) * r.m_lxhdr.frameduration);
    if (!r.hasSP() && !r.hasLX()) return std::numeric_limits<std::size_t>::max();
    const double frames = std::ceil((last - r.m_txhdr.offset) / step);
    return frames > 0 ? saturatingCast<std::size_t>(frames) : 0;
}

// Adds the items to the data file; the channels of a save that fails before the update (also by
// an exception) are abandoned.
bool writeOrvItems(const Recording& r, const std::string& path, const Notify& notify) {
    Channels channels(path);
    auto item = [&](const orv::item_header& from, const char* code, const auto& data) {
        orv::item_header h = from;
        setHistory(h, code, r.m_path);
        channels.add(h, data.data(), static_cast<int>(data.size()));
    };
    if (r.hasSP()) item(r.m_sphdr, "SP", *r.m_sp);
    if (r.hasLX()) item(r.m_lxhdr, "LX", *r.m_lx);
    item(r.m_txhdr, "TX", *r.m_tx);
    if (r.hasLX()) {
        orv::item_header tr;
        // The frames count from the start of the periods, so the track starts where TX does.
        orv::orvnewheader(tr, 16, 1, 4, 1, 0.005, r.m_txhdr.offset, 1, 0, 0);
        item(tr, "TR", cqTrack(r, 0.005));
    }
    if (!channels.ok()) {
        notify("ORV update failed", true);
        return false;
    }
    channels.handOver();  // the update merges them or removes them
    if (orv::orvupdate(path) != 1) {
        notify("ORV update failed", true);
        return false;
    }
    return true;
}

}  // namespace

std::vector<float> cqTrack(const Recording& r, double step) {
    std::vector<float> out;
    const auto& T = *r.m_tx;
    if (T.empty()) return out;
    const double dt = r.txFrame();
    const int L = pauseLimit(dt);
    const std::size_t limit = trackLimit(r, step);
    float value = 0;
    double t = 0;
    std::int64_t end = T[0];
    for (std::size_t k = 1; k <= T.size(); ++k) {
        while (t < static_cast<double>(end) * dt) {
            if (out.size() >= limit) return out;
            out.push_back(value);
            t += step;
        }
        if (k == T.size()) break;
        if (T[k] >= L || k >= r.m_closed.size())
            value = 0;
        else
            value = static_cast<float>(std::clamp(r.m_closed[k] * 100.0 / T[k], 0.0, 100.0));
        end += T[k];
    }
    return out;
}

bool saveOrvItems(const Recording& r, const std::string& path, const Notify& notify) {
    savefile::CreatedFile made;
    bool saved = false, cannotCreate = false;
    try {
        // A damaged data file (an item of negative length) or one of more items than an update
        // handles must not end the program with the analysis unsaved: the library's fatal errors
        // abandon the save instead (its channels go with it), and the file stays as it was.
        const bool finished = orv::orvguarded([&] {
            int fd = orv::orvopenfile(path, "w", nullptr);
            if (fd >= 0) {
                orv::orvclosefile(fd);
            } else {
                const bool existed = ::access(path.c_str(), F_OK) == 0;
                if (orv::orvopenfile(path, "c", nullptr) < 0) {
                    cannotCreate = true;
                    return;
                }
                if (!existed) made.note(path);
            }
            saved = writeOrvItems(r, path, notify);
        });
        if (cannotCreate) notify("Could not create file", true);
        else if (!finished) notify("ORV update failed", true);
    } catch (const std::bad_alloc&) {
        notify("ORV update failed", true);  // more than memory holds: the document stays as it is
    }
    // A data file made for this save holds nothing but its header when the save fails, unless
    // another program saved into it meanwhile.
    if (!saved) made.removeIfUntouched();
    return saved;
}

bool saveWavFile(const Recording& r, const std::string& path, const Notify& notify) {
    if (!r.hasSP() && !r.hasLX()) {
        notify("No audio to save", false);
        return false;
    }
    const bool stereo = r.hasSP() && r.hasLX();
    const orv::item_header& first = r.hasSP() ? r.m_sphdr : r.m_lxhdr;
    const int rate = rateOf(first.frameduration);
    if (stereo && rateOf(r.m_lxhdr.frameduration) != rate) {
        // One WAV rate cannot carry both signals: LX would be replayed at the wrong speed.
        notify("Speech and Lx have different sampling rates", true);
        return false;
    }
    const int channels = stereo ? 2 : 1;
    // The file's frames share one clock: the channel whose item starts later is preceded by as
    // many silent frames as its start lies after the other's (none when both start together).
    std::int64_t spLead = 0, lxLead = 0;
    if (stereo) {
        const double apart = (r.m_lxhdr.offset - r.m_sphdr.offset) / first.frameduration;
        // (Held far below the range of the sums after it; the size check refuses such a lead.)
        const auto lead = std::min(saturatingCast<std::int64_t>(std::round(std::fabs(apart))), std::int64_t{1} << 40);
        (apart > 0 ? lxLead : spLead) = lead;
    }
    const auto spEnd = static_cast<std::int64_t>(r.hasSP() ? r.m_sp->size() : 0) + spLead;
    const auto lxEnd = static_cast<std::int64_t>(r.hasLX() ? r.m_lx->size() : 0) + lxLead;
    const std::int64_t frames = stereo ? std::min(spEnd, lxEnd) : r.hasSP() ? spEnd : lxEnd;
    // A pair that does not overlap in time would keep one signal and silence in place of the other.
    if (stereo && frames <= std::max(spLead, lxLead)) {
        notify("Speech and Lx do not overlap in time", true);
        return false;
    }
    // A WAV file counts its bytes in 32 bits.
    if (frames > (std::int64_t{0xFFFFFFFF} - 38) / (channels * 2)) {
        notify("Too long for a WAV file", true);
        return false;
    }
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames * channels * 2);

    unsigned char hdr[46] = {};
    std::memcpy(hdr, "RIFF", 4);
    put32(hdr + 4, dataSize + 38);
    std::memcpy(hdr + 8, "WAVEfmt ", 8);
    put32(hdr + 16, 18);
    put16(hdr + 20, 1);
    put16(hdr + 22, channels);
    put32(hdr + 24, rate);
    put32(hdr + 28, rate * channels * 2);
    put16(hdr + 32, channels * 2);
    put16(hdr + 34, 16);
    put16(hdr + 36, 0);
    std::memcpy(hdr + 38, "data", 4);
    put32(hdr + 42, dataSize);
    const auto& a = r.hasSP() ? *r.m_sp : *r.m_lx;
    const std::int64_t aLead = r.hasSP() ? spLead : lxLead;
    // Sample j of a signal `lead` frames in: 0 before its start.
    auto sample = [](const std::vector<std::int16_t>& x, std::int64_t lead, std::int64_t j) {
        return static_cast<std::uint16_t>(j < lead ? 0 : x[static_cast<std::size_t>(j - lead)]);
    };
    // Old or new: the file is written beside its target (the file a symbolic link names) and
    // renamed over it when whole, with the old file's permission bits.
    const savefile::Outcome out = savefile::replaceFile(path, [&](int fd) {
        if (!savefile::writeAll(fd, hdr, sizeof hdr)) return false;
        std::vector<unsigned char> block;
        for (std::int64_t at = 0; at < frames; at += 1024) {
            const std::int64_t n = std::min<std::int64_t>(1024, frames - at);
            block.assign(static_cast<std::size_t>(n * channels * 2), 0);
            for (std::int64_t k = 0; k < n; ++k) {
                put16(&block[static_cast<std::size_t>(k * channels * 2)], sample(a, aLead, at + k));
                if (stereo) put16(&block[static_cast<std::size_t>(k * 4 + 2)], sample(*r.m_lx, lxLead, at + k));
            }
            if (!savefile::writeAll(fd, block.data(), block.size())) return false;
        }
        return true;
    });
    if (out.status == savefile::Status::CannotCreate) {
        notify("Failed to open file", true);
        return false;
    }
    if (!out.saved()) {
        notify("Write error on file", true);
        return false;
    }
    return true;
}

bool saveDocument(Recording& r, const std::string& path, const Notify& notify) {
    if (!r.hasTX()) return false;
    const bool ok = hasWavExtension(path) ? saveWavFile(r, path, notify) : saveOrvItems(r, path, notify);
    if (ok) r.m_path = path;
    return ok;
}

}  // namespace vorrel
