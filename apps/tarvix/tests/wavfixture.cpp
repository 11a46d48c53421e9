#include "wavfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvix::test {

namespace {

void Put32(std::vector<unsigned char>& b, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void PutId(std::vector<unsigned char>& b, const std::string& id) { b.insert(b.end(), id.begin(), id.end()); }
void PutFiller(std::vector<unsigned char>& b, const std::string& id)
{
    PutId(b, id);
    Put32(b, 6);
    for (int k = 0; k < 6; ++k) b.push_back('z');
}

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
    std::vector<unsigned char> b;
    PutId(b, "RIFF");
    Put32(b, 0);  // the size is not read
    PutId(b, "WAVE");
    for (const auto& id : s.chunksBeforeFmt) PutFiller(b, id);
    PutId(b, "fmt ");
    Put32(b, s.fmtSize);
    std::vector<unsigned char> fmt;
    Put16(fmt, s.formatTag);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    Put32(fmt, s.rate * s.channels * (s.bits / 8));
    Put16(fmt, static_cast<std::uint16_t>(s.channels * (s.bits / 8)));
    Put16(fmt, s.bits);
    Put16(fmt, 0);
    fmt.resize(s.fmtSize, 0);
    b.insert(b.end(), fmt.begin(), fmt.end());
    for (const auto& id : s.chunksBeforeData) PutFiller(b, id);
    PutId(b, "data");
    Put32(b, s.dataSizeOverride >= 0 ? static_cast<std::uint32_t>(s.dataSizeOverride)
                                     : static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<unsigned char> Pcm16(const std::vector<std::int16_t>& samples)
{
    std::vector<unsigned char> b;
    for (auto s : samples) Put16(b, static_cast<std::uint16_t>(s));
    return b;
}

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
