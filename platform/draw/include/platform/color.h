#pragma once
// Colours as the programs pass them: a 32-bit value 0x00BBGGRR (red in the low byte).
// No Qt here, so windowless code may build colours too.

#include <cstdint>

namespace platform {

using Color = std::uint32_t;

// A colour from its red, green and blue parts (0..255 each).
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xff); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xff); }

// What getPixel() answers for a point outside the device or on a device without pixels.
inline constexpr Color kInvalidColor = 0xffffffffu;

}  // namespace platform
