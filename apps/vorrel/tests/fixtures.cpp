#include "fixtures.h"

#include "orvlib/orv.h"
#include "wavgen/wavimage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vorrel::test {

std::vector<std::int16_t> lxCycles(const std::vector<int>& periods, std::size_t samples, double closed,
                                   double amplitude) {
    std::vector<std::int16_t> x(samples, 0);
    std::size_t at = 0;
    for (std::size_t c = 0; at < samples; ++c) {
        const int p = periods[c % periods.size()];
        const int width = static_cast<int>(p * closed);
        for (int j = 0; j < width && at + j < samples; ++j)
            x[at + j] = static_cast<std::int16_t>(amplitude * std::sin(M_PI * j / width));
        at += p;
    }
    return x;
}

std::vector<std::int16_t> sine(double frequency, int rate, std::size_t samples, double amplitude) {
    std::vector<std::int16_t> x(samples);
    for (std::size_t i = 0; i < samples; ++i)
        x[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return x;
}

Recording txRecording(const std::vector<std::int32_t>& periodsUs) {
    Recording r;
    orv::orvnewheader(r.m_txhdr, 3, 0, 4, 1, 0.000001, 0, 0, 0, 1);
    r.m_txhdr.numframes = static_cast<std::int32_t>(periodsUs.size());
    r.m_tx = periodsUs;
    return r;
}

TempDir::TempDir() {
    char templ[] = "/tmp/vorrel-test-XXXXXX";
    if (!::mkdtemp(templ)) throw std::runtime_error("mkdtemp");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeWav(const std::string& path, const WavSpec& s, const std::vector<std::uint8_t>& data) {
    wavgen::WavImage w;
    w.formatTag = static_cast<std::uint16_t>(s.tag);
    w.channels = static_cast<std::uint16_t>(s.channels);
    w.rate = static_cast<std::uint32_t>(s.rate);
    w.bits = static_cast<std::uint16_t>(s.bits);
    w.fmtSize = static_cast<std::uint32_t>(s.fmtSize);
    if (s.extraChunkSize >= 0)
        w.beforeFmt.push_back({"junk", std::vector<std::uint8_t>(static_cast<std::size_t>(s.extraChunkSize), 'j')});
    if (s.dataFirst) {
        w.beforeFmt.push_back({"data", data});
        w.hasData = false;
    } else {
        w.data = data;
    }
    if (!w.write(path)) throw std::runtime_error("write " + path);
}

std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& x) {
    std::vector<std::uint8_t> out;
    for (std::int16_t v : x) {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    return out;
}

void writeOrv(const std::string& path, const std::vector<std::int16_t>& sp, const std::vector<std::int16_t>& lx,
              const std::vector<std::int32_t>& txUs, int rate, double offset, std::optional<double> lxOffset) {
    if (orv::orvopenfile(path, "c", nullptr) < 0) throw std::runtime_error("create " + path);
    auto add = [&](int type, int datasize, double duration, const void* data, int count, const char* history) {
        orv::item_header h;
        const double start = type == 3 ? 0 : type == 2 ? lxOffset.value_or(offset) : offset;
        orv::orvnewheader(h, type, 0, datasize, 1, duration, start, 1, 0, type == 3 ? 1 : 0);
        orv::orvsettext(h.history, history);
        int ch = orv::orvnewchannel(path, h);
        if (ch < 0 || (count > 0 && orv::orvwriteframes(ch, count, data) != count))
            throw std::runtime_error("channel");
    };
    if (!sp.empty()) add(1, 2, 1.0 / rate, sp.data(), int(sp.size()), "test/SP");
    if (!lx.empty()) add(2, 2, 1.0 / rate, lx.data(), int(lx.size()), "test/LX");
    if (!txUs.empty()) add(3, 4, 0.000001, txUs.data(), int(txUs.size()), "test/TX");
    if (orv::orvupdate(path) != 1) throw std::runtime_error("update");
}

void appendRawItem(const std::string& path, const RawItem& item) {
    const bool periods = item.type == 3;
    const int datasize = periods ? 4 : 2;
    const double duration = item.frameduration != 0 ? item.frameduration : periods ? 0.000001 : 0.0001;
    orv::item_header h;
    orv::orvnewheader(h, item.type, 0, datasize, 1, duration, item.offset, 1, 0, periods ? 1 : 0);
    orv::orvsettext(h.history, "test/raw");
    h.numframes = item.claimed;
    h.length = item.held * datasize;
    h.datapresent = 1;
    std::vector<unsigned char> bytes(orv::ORV_HEADER_SIZE);
    orv::orvencodeitem(h, bytes.data());
    for (int i = 0; i < item.held; ++i) {
        const std::uint32_t v = periods ? 100 + i % 3 : static_cast<std::uint16_t>((i * 997) % 2000 - 1000);
        for (int b = 0; b < datasize; ++b) bytes.push_back(static_cast<unsigned char>(v >> (8 * b)));
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("append " + path);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<orv::item_header> orvItems(const std::string& path) {
    std::vector<orv::item_header> items;
    int fd = orv::orvopenfile(path, "r", nullptr);
    if (fd < 0) return items;
    orv::item_header h;
    orv::orvnextitem(fd, nullptr);
    while (orv::orvnextitem(fd, &h) == 1) items.push_back(h);
    orv::orvclosefile(fd);
    return items;
}

}  // namespace vorrel::test
