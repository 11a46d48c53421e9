#include "wavfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "wavgen/wavimage.h"

namespace tarvix::test {

namespace {

struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        char pattern[] = "/tmp/tarvix-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

}  // namespace

std::vector<unsigned char> WavBytes(const WavSpec& s, const std::vector<unsigned char>& data)
{
    const auto filler = [](const std::string& id) { return wavgen::WavChunk{id, std::vector<std::uint8_t>(6, 'z')}; };
    wavgen::WavImage w;
    w.formatTag = s.formatTag;
    w.channels = s.channels;
    w.rate = s.rate;
    w.bits = s.bits;
    w.fmtSize = s.fmtSize;
    for (const auto& id : s.chunksBeforeFmt) w.beforeFmt.push_back(filler(id));
    for (const auto& id : s.chunksBeforeData) w.beforeData.push_back(filler(id));
    w.data = data;
    if (s.dataSizeOverride >= 0) w.dataSizeField = static_cast<std::uint32_t>(s.dataSizeOverride);
    w.padOddChunks = false;  // every chunk stated at its true size
    return w.bytes();
}

std::vector<unsigned char> Pcm16(const std::vector<std::int16_t>& samples) { return wavgen::pcm16Bytes(samples); }

std::string TempPath(const std::string& name)
{
    // The window tests' main provides a folder of the run (kept on request, to look at).
    if (const char* runFolder = std::getenv("SUITE_TEST_DIR")) return (std::filesystem::path(runFolder) / name).string();
    static TempFolder folder;
    return (folder.path / name).string();
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tarvix::test
