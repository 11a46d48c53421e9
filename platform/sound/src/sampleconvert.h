#pragma once
// Sample conversions shared by the backends.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Copies interleaved frames between channel counts: mono to stereo doubles the channel, stereo
// to mono keeps the left one (the speech of a speech-plus-laryngograph pair).
template <class T>
void mapChannels(const T* in, int from, T* out, int to, std::size_t frames)
{
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < to; ++c)
            out[f * std::size_t(to) + std::size_t(c)] = in[f * std::size_t(from) + std::size_t(std::min(c, from - 1))];
}

template <class T>
std::vector<T> mapChannels(const std::vector<T>& in, int from, int to)
{
    if (from == to)
        return in;
    const std::size_t frames = in.size() / std::size_t(from);
    std::vector<T> out(frames * std::size_t(to));
    mapChannels(in.data(), from, out.data(), to, frames);
    return out;
}

// A 16-bit sample as a float in -1 .. 1.
inline float pcm16ToFloat(std::int16_t v) { return float(v) / 32768.0f; }

// PCM bytes (8-bit unsigned or 16-bit signed little-endian) to floats in -1 .. 1, scaled by the
// volume word: low 16 bits the left channel (and a mono one), high 16 bits the right.
inline void pcmToFloat(const std::uint8_t* bytes, std::size_t samples, int bits, int channels, std::uint32_t volume,
                       float* out)
{
    const float gain[2] = {float(volume & 0xFFFF) / 65535.0f, float(volume >> 16) / 65535.0f};
    for (std::size_t i = 0; i < samples; ++i) {
        const float s = bits == 16 ? pcm16ToFloat(std::int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8))
                                   : float(int(bytes[i]) - 128) / 128.0f;
        out[i] = s * gain[channels == 2 ? i % 2 : 0];
    }
}

// Floats in -1 .. 1 to 16-bit samples, rounded and clipped.
inline std::int16_t floatToPcm16(float x)
{
    return std::int16_t(std::lround(std::clamp(x * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace platform
