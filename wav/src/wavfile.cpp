#include "wavgen/wavfile.h"

#include "platform/filereplace.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace wavgen {

namespace {

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kHeaderBytes = 44;
// The largest data chunk a RIFF size field can describe together with the header.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

// The canonical 44-byte header for `dataBytes` bytes of PCM data.
void makeHeader(std::uint8_t* h, const WavFormat& f, std::uint32_t dataBytes)
{
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, std::uint32_t(kHeaderBytes - 8 + dataBytes + (dataBytes & 1)));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, kFormatPcm);
    put16(h + 22, std::uint16_t(f.channels));
    put32(h + 24, std::uint32_t(f.rate));
    put32(h + 28, std::uint32_t(f.rate * f.blockAlign()));
    put16(h + 32, std::uint16_t(f.blockAlign()));
    put16(h + 34, std::uint16_t(f.bits));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

bool WavFormat::valid() const
{
    return rate > 0 && rate <= 1'000'000 && channels >= 1 && channels <= 8 && (bits == 8 || bits == 16);
}

std::size_t WavData::frames() const
{
    return format.blockAlign() > 0 ? bytes.size() / std::size_t(format.blockAlign()) : 0;
}

std::vector<std::int16_t> WavData::samples16() const
{
    std::vector<std::int16_t> out;
    if (format.bits == 8) {
        out.reserve(bytes.size());
        for (std::uint8_t b : bytes)
            out.push_back(std::int16_t((int(b) - 128) * 256));
    } else {
        out.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(std::int16_t(le16(&bytes[i])));
    }
    return out;
}

std::optional<WavData> parseWav(const std::uint8_t* data, std::size_t size, std::string* error)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        fail(error, "not a RIFF WAVE file");
        return std::nullopt;
    }
    WavData wav;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = data + pos;
        const std::uint64_t chunkBytes = le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::uint64_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkBytes < 16 || chunkBytes > available) {
                fail(error, "format chunk is too short");
                return std::nullopt;
            }
            const std::uint8_t* f = data + body;
            std::uint16_t tag = le16(f);
            if (tag == kFormatExtensible && chunkBytes >= 26)
                tag = le16(f + 24);  // the first two bytes of the sub-format GUID
            if (tag != kFormatPcm) {
                fail(error, "only integer PCM is supported (format tag " + std::to_string(tag) + ")");
                return std::nullopt;
            }
            wav.format.channels = le16(f + 2);
            wav.format.rate = int(std::min<std::uint32_t>(le32(f + 4), 0x7FFFFFFF));
            wav.format.bits = le16(f + 14);
            if (!wav.format.valid()) {
                fail(error, "unsupported PCM format: " + std::to_string(wav.format.channels) + " channels, " +
                                std::to_string(wav.format.bits) + " bits, " + std::to_string(wav.format.rate) + " Hz");
                return std::nullopt;
            }
            if (le16(f + 12) != wav.format.blockAlign()) {
                fail(error, "block alignment does not match the channels and bits");
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                fail(error, "data chunk before the format chunk");
                return std::nullopt;
            }
            if (chunkBytes > available) {
                fail(error, "data chunk is cut short (" + std::to_string(available) + " of " +
                                std::to_string(chunkBytes) + " bytes)");
                return std::nullopt;
            }
            const std::size_t whole = std::size_t(chunkBytes) - std::size_t(chunkBytes) % std::size_t(wav.format.blockAlign());
            wav.bytes.assign(data + body, data + body + whole);
            return wav;
        }
        if (chunkBytes > available)
            break;
        pos = body + std::size_t(chunkBytes) + std::size_t(chunkBytes & 1);
    }
    fail(error, haveFormat ? "no data chunk" : "no format chunk");
    return std::nullopt;
}

std::optional<WavData> readWav(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        fail(error, "cannot read " + path);
        return std::nullopt;
    }
    std::string why;
    auto wav = parseWav(image.data(), image.size(), &why);
    if (!wav)
        fail(error, path + ": " + why);
    return wav;
}

bool writeWav(const std::string& path, const WavData& wav, std::string* error)
{
    if (!wav.format.valid())
        return fail(error, "invalid WAV format");
    if (wav.bytes.size() > kMaxDataBytes || wav.bytes.size() % std::size_t(wav.format.blockAlign()) != 0)
        return fail(error, "data is not a whole number of frames or too long for a WAV file");
    // The whole image in memory, then a temporary file beside the target and a rename: a failed or
    // killed write leaves the old file whole (test fixtures and wavgen write over files in use).
    std::string image(kHeaderBytes + wav.bytes.size() + (wav.bytes.size() & 1), '\0');
    makeHeader(reinterpret_cast<std::uint8_t*>(image.data()), wav.format, std::uint32_t(wav.bytes.size()));
    // An empty sound has no data pointer to copy from.
    if (!wav.bytes.empty())
        std::memcpy(image.data() + kHeaderBytes, wav.bytes.data(), wav.bytes.size());
    std::string why;
    if (!platform::replaceFile(path, image, &why))
        return fail(error, "cannot write " + path + ": " + why);
    return true;
}

bool writeWav16(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples,
                std::string* error)
{
    WavData wav;
    wav.format = {rate, channels, 16};
    wav.bytes.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        put16(&wav.bytes[2 * i], std::uint16_t(samples[i]));
    return writeWav(path, wav, error);
}

bool writeWav8(const std::string& path, int rate, int channels, const std::vector<std::uint8_t>& samples,
               std::string* error)
{
    WavData wav;
    wav.format = {rate, channels, 8};
    wav.bytes = samples;
    return writeWav(path, wav, error);
}

WavStreamWriter::~WavStreamWriter() { close(); }

bool WavStreamWriter::open(const std::string& path, const WavFormat& format, std::string* error)
{
    close();
    if (!format.valid())
        return fail(error, "invalid WAV format");
    file_ = std::fopen(path.c_str(), "wb+");
    if (!file_)
        return fail(error, "cannot create " + path);
    format_ = format;
    dataBytes_ = 0;
    std::uint8_t header[kHeaderBytes];
    makeHeader(header, format, 0);
    if (std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes || std::fflush(file_) != 0) {
        close();
        return fail(error, "cannot write " + path);
    }
    return true;
}

bool WavStreamWriter::append(const void* data, std::size_t bytes)
{
    if (!file_)
        return false;
    if (dataBytes_ + bytes > kMaxDataBytes)
        return false;
    if (std::fseek(file_, long(kHeaderBytes + dataBytes_), SEEK_SET) != 0 ||
        std::fwrite(data, 1, bytes, file_) != bytes)
        return false;
    dataBytes_ += bytes;
    // Keep the sizes in the header current so the file can be read while it grows.
    std::uint8_t header[kHeaderBytes];
    makeHeader(header, format_, std::uint32_t(dataBytes_));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes)
        return false;
    return std::fflush(file_) == 0;
}

void WavStreamWriter::close()
{
    if (!file_)
        return;
    if (dataBytes_ & 1) {
        const char pad = 0;  // RIFF chunks have even length; the data size stays the real one
        std::fseek(file_, long(kHeaderBytes + dataBytes_), SEEK_SET);
        std::fwrite(&pad, 1, 1, file_);
    }
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace wavgen
