/*
 * Turns font text into a byte table plus a 256-entry offset table. Each glyph becomes a width byte
 * followed by two bytes per point, with high bits carrying pen and end marks. Everything is built
 * in locals, so a failed parse leaves the caller's font untouched.
 */
#include "vek/fontdata.h"

#include <new>

#include "fonttoken.h"

namespace {

struct MemorySource {
    const char* p;
    const char* end;
    int get() { return p < end ? static_cast<unsigned char>(*p++) : EOF; }
    void unget(int c) {
        // At the end get() did not advance, so EOF must not step back.
        if (c != EOF) --p;
    }
};

constexpr int kPenUp = -63;  // a pair with x below this lifts the pen
constexpr int kEnd = -63;    // a pair with y below this ends the glyph

}  // namespace

vekfontstatus vekfontparse(const char* text, std::size_t length, vekfontdata& font) {
    MemorySource src{text, text + length};
    std::vector<std::uint8_t> bytes;
    std::array<std::uint16_t, 256> offsets{};
    int widest = 0;
    int glyphs = 0;
    try {
        // Byte 0 is reserved for the widest width, so offset 0 can only mean a code without a
        // glyph.
        bytes.push_back(0);
        for (;;) {
            int code = 0, unused = 0;
            if (vekfontdetail::readToken(src, code, unused) != 1) break;  // fonts end at the first non-code token
            if (code < 0 || code > 255) return vekfontstatus::malformed;
            int left = 0, right = 0;
            if (vekfontdetail::readToken(src, left, right) != 2) return vekfontstatus::malformed;
            const int width = right - left;
            if (width < 0 || width > 127) return vekfontstatus::malformed;
            const std::size_t start = bytes.size();
            // Offsets are stored in 16 bits.
            if (start > 0xFFFF) return vekfontstatus::malformed;
            bytes.push_back(static_cast<std::uint8_t>(width));
            bool penUp = true;
            std::size_t points = 0;
            for (;;) {
                int x = 0, y = 0;
                if (vekfontdetail::readToken(src, x, y) != 2) return vekfontstatus::malformed;
                // Tested before the pen lift, so a pair with both values low ends the glyph.
                if (y < kEnd) break;
                if (x < kPenUp) {
                    penUp = true;
                    continue;
                }
                const int xs = x - left + 16;
                if (xs < 0 || xs > 127 || y < -86 || y > 41) return vekfontstatus::malformed;
                // With left -8, x -8 gives 16, or 144 when the pen arrives lifted.
                bytes.push_back(static_cast<std::uint8_t>(xs | (penUp ? 0x80 : 0)));
                bytes.push_back(static_cast<std::uint8_t>(41 - y));
                penUp = false;
                ++points;
            }
            // The end mark goes on the last y byte, or on the width byte when there are no points.
            if (points == 0)
                bytes[start] |= 0x80;
            else
                bytes.back() |= 0x80;
            // A repeated code takes the later glyph; the earlier bytes stay in the table.
            offsets[code] = static_cast<std::uint16_t>(start);
            if (width > widest) widest = width;
            ++glyphs;
        }
    } catch (const std::bad_alloc&) {
        return vekfontstatus::nomemory;
    }
    // Empty text, junk or a byte-order mark before the first code: nothing would ever be drawn.
    if (glyphs == 0) return vekfontstatus::malformed;
    bytes[0] = static_cast<std::uint8_t>(widest);
    font.bytes = std::move(bytes);
    font.offsets = offsets;
    return vekfontstatus::ok;
}
