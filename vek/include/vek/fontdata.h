#pragma once
// The in-memory form of a vector font and the reader that builds it from font-file text.
//
// Encoding: byte 0 holds the widest advance; each glyph is a width byte (bit 7: no strokes)
// followed by two bytes per point, (x - left + 16) with bit 7 on a stroke's first point and
// (41 - y) with bit 7 on the glyph's last point. offsets[c] is 0 for a code without a glyph.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct vekfontdata {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint16_t, 256> offsets{};
    int widest() const { return bytes.empty() ? 0 : bytes[0]; }
};

enum class vekfontstatus { ok, malformed, nomemory };

// Reads font-file text. Glyph codes outside 0..255, widths outside 0..127, points outside the
// format's limits, fonts too large for 16-bit offsets and text without a single glyph are
// malformed.
vekfontstatus vekfontparse(const char* text, std::size_t length, vekfontdata& font);
