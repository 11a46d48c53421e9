#pragma once
// Hue-saturation-value to a packed 32-bit colour (hexcone model).

#include <cstdint>

namespace signalmath {

// Packed colour: red in bits 0-7, green in bits 8-15, blue in bits 16-23, top byte 0.
using ColorRef = std::uint32_t;

// hue:        degrees, 0 <= hue < 360.
// saturation: 0 .. 1.
// value:      0 .. 1; exactly 0 gives black whatever the hue.
// Each channel c in 0 .. 1 becomes trunc(c * 255 + 0.5), of which only the low 8 bits are kept.
ColorRef HsvToRgb(double hue, double saturation, double value);

}  // namespace signalmath
