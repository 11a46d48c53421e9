#pragma once
// Small WAV files written by the tests through the suite's WAV fixture writer: a RIFF/WAVE header
// built field by field, so that tests can bend any field, add chunks and cut the data short.

#include <cstdint>
#include <string>
#include <vector>

namespace tarvix::test {

struct WavSpec {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 12800;
    std::uint16_t bits = 16;
    std::uint32_t fmtSize = 16;              // 16, 18, or anything to test refusals
    std::vector<std::string> chunksBeforeFmt;   // ids of 6-byte chunks put before "fmt "
    std::vector<std::string> chunksBeforeData;  // ids of 6-byte chunks between "fmt " and "data"
    long long dataSizeOverride = -1;            // the data size field, when not the real size
};

// The file's bytes, with `data` as the sample bytes.
std::vector<unsigned char> WavBytes(const WavSpec& spec, const std::vector<unsigned char>& data);
// 16-bit little-endian bytes of the samples.
std::vector<unsigned char> Pcm16(const std::vector<std::int16_t>& samples);

// A file path in a temporary folder that is removed when the test program ends (the window
// tests' run folder when there is one).
std::string TempPath(const std::string& name);
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);

}  // namespace tarvix::test
