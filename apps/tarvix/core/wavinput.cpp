#include "wavinput.h"

#include <cstdint>
#include <iterator>
#include <new>

#include "wavread/reader.h"

namespace tarvix {

std::optional<sigclass::Waveform> ReadWavFile(const std::string& path)
{
    wavread::Reader reader;
    if (reader.open(path, wavread::kPcmAnyLayout) != wavread::Status::Ok) return std::nullopt;
    // The limit goes by the size the header states, before the file's length bounds it.
    if (reader.statedDataBytes() / reader.format().frameBytes() > static_cast<std::uint64_t>(kMaxFileSamples))
        return std::nullopt;
    const std::uint64_t frames = reader.frames();
    if (frames == 0) return std::nullopt;

    std::optional<sigclass::Waveform> wave;
    try {
        wave.emplace(static_cast<int>(frames), static_cast<double>(reader.format().rate));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::int16_t block[4096];
    int stored = 0;
    while (std::size_t got = reader.readFirstChannel16(block, std::size(block))) {
        for (std::size_t k = 0; k < got; ++k) (*wave)[++stored] = block[k];
    }
    return wave;  // after a read error the rest stays 0
}

}  // namespace tarvix
