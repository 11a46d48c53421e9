/*
 * Loads a recording through wavread::Reader, turning each refusal into a message and normalising
 * the accepted samples to the wanted peak.
 */
#include "sourcewav.h"

#include <algorithm>
#include <cstdlib>

#include "wavread/reader.h"

namespace muffeo {

namespace {

WavReadResult failure(const char* format, const std::string& path)
{
    WavReadResult r;
    r.message = std::string(format) + " '" + path + "'";
    return r;
}

}  // namespace

WavReadResult ReadWavFile(const std::string& path, int targetPeak)
{
    wavread::Reader reader;
    switch (reader.open(path, wavread::kPcm16At44100)) {
    case wavread::Status::Ok:
        break;
    case wavread::Status::CannotOpen:
        return failure("Unable to open", path);
    case wavread::Status::NotWav:
        return failure("Not WAV format", path);
    case wavread::Status::Unsupported:
        return failure("Not 44.1KHz 16bit", path);
    }

    // The first channel of each frame the file really holds.
    WavReadResult result;
    result.samples.resize(static_cast<std::size_t>(reader.frames()));
    // Shrinks the buffer to the number of samples actually read, so no unread zeros remain at the
    // end.
    result.samples.resize(reader.readFirstChannel16(result.samples.data(), result.samples.size()));
    int peak = 0;
    for (std::int16_t v : result.samples)
        peak = std::max(peak, std::abs(int(v)));
    // Silence would divide by zero. Otherwise, with peak 20000 and target 15000, a sample of -3
    // becomes -45000 / 20000, truncated to -2.
    if (peak > 0) {
        for (auto& s : result.samples)
            s = std::int16_t(std::int64_t(s) * targetPeak / peak);
    }
    return result;
}

}  // namespace muffeo
