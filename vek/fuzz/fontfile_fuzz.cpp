// Feeds arbitrary text to the font-file reader and draws every glyph of what it accepts.
#include <cstddef>
#include <cstdint>

#include "vek/fontdata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vekfontdata font;
    if (vekfontparse(reinterpret_cast<const char*>(data), size, font) != vekfontstatus::ok) return 0;
    // Walk every glyph as the drawing code does, bounded by the array.
    unsigned sum = 0;
    for (int c = 0; c < 256; ++c) {
        std::size_t at = font.offsets[c];
        if (at == 0) continue;
        if (at >= font.bytes.size()) __builtin_trap();
        if (font.bytes[at] & 0x80) continue;
        for (std::size_t i = at + 1; i + 1 < font.bytes.size(); i += 2) {
            sum += font.bytes[i];
            if (font.bytes[i + 1] & 0x80) break;
        }
    }
    return static_cast<int>(sum & 0);
}
