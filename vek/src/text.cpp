#include "vek/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "builtinfont.h"
#include "fonttoken.h"
#include "orvlink.h"
#include "platform/plainfile.h"
#include "vek/build.h"
#include "vek/device.h"
#include "vek/fontdata.h"
#include "vek/lines.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kCapHeight = 21;
constexpr int kCacheSlots = 4;
// A font file is a few tens of kilobytes (its glyph table holds at most 64 KB of strokes); anything
// much larger is not one and is not read into memory.
constexpr std::size_t kMaxFontFileBytes = std::size_t(1) << 20;

struct CacheSlot {
    std::string name;
    vekfontdata font;
};

CacheSlot cache[kCacheSlots];
int rotating = 0;
const vekfontdata* current = nullptr;

// A font compiled into the library; damaged, it is a fault of the build.
vekfontdata compiledFont(const char* text, const char* what) {
    vekfontdata f;
    if (vekfontparse(text, std::strlen(text), f) != vekfontstatus::ok) vekfatal(what);
    return f;
}

const vekfontdata& builtinFont() {
    static const vekfontdata font = compiledFont(vekbuiltinfonttext, "the built-in vector font is damaged");
    return font;
}

const vekfontdata& currentFont() {
    if (!current) current = &builtinFont();
    return *current;
}

// The Greek letters, from the simplex Greek face (compiled in beside the built-in font): its
// letters stand on the codes of the Latin ones, alpha to omega on A to X and a to x.
const vekfontdata& greekFont() {
    static const vekfontdata font = compiledFont(vekbuiltingreektext, "the built-in Greek vector font is damaged");
    return font;
}

// The mark drawn for a character that no font has: a box with its diagonals, as wide as a
// narrow capital, from the baseline to the capital height.
const vekfontdata& missingFont() {
    static const vekfontdata font =
        compiledFont("63: -8 8: -5 9: -5 -12: 5 -12: 5 9: -5 9: 5 -12: -64 0: -5 -12: 5 9: -64 -64:\n",
                     "the missing-character mark is damaged");
    return font;
}
constexpr int kMissingCode = 63;

// The code of a Greek letter (or the micro sign, a mu) in the Greek face; 0 for other characters.
int greekCode(char32_t c) {
    if (c == 0xB5) c = 0x3BC;   // micro sign: mu
    if (c == 0x3C2) c = 0x3C3;  // final sigma: sigma
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return 'A' + static_cast<int>(c - 0x391) - (c > 0x3A2 ? 1 : 0);
    if (c >= 0x3B1 && c <= 0x3C9) return 'a' + static_cast<int>(c - 0x3B1) - (c > 0x3C2 ? 1 : 0);
    return 0;
}

// One glyph of a text: the font it comes from and its offset there (0: none).
struct Glyph {
    const vekfontdata* font;
    std::size_t offset;
};

Glyph glyphOf(const vekfontdata& font, int code) {
    const std::size_t offset = font.offsets[code & 255];
    return {&font, offset < font.bytes.size() ? offset : 0};
}

// The length of a well-formed UTF-8 sequence at p and its character; 0 when p does not start one.
int decodeUtf8(const unsigned char* p, char32_t& c) {
    int n = 0;
    if (*p >= 0xC2 && *p <= 0xDF) n = 2, c = *p & 0x1F;
    else if (*p >= 0xE0 && *p <= 0xEF) n = 3, c = *p & 0x0F;
    else if (*p >= 0xF0 && *p <= 0xF4) n = 4, c = *p & 0x07;
    else return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// The glyph of the character at p, moving p past it. Texts are UTF-8: an ASCII character has the
// font's glyph (none for a control character); a Greek letter or the micro sign the Greek face's;
// any other character, and a byte that starts no UTF-8 character, the font's glyph for that byte
// where the font has one (a font file may define codes up to 255), else the missing-character
// mark. No character vanishes without a mark.
Glyph nextGlyph(const vekfontdata& font, const unsigned char*& p) {
    if (*p < 0x80) return glyphOf(font, *p++);
    char32_t c = 0;
    const int n = decodeUtf8(p, c);
    if (n > 0) {
        p += n;
        if (const int g = greekCode(c)) return glyphOf(greekFont(), g);
        return glyphOf(missingFont(), kMissingCode);
    }
    const Glyph own = glyphOf(font, *p++);
    return own.offset ? own : glyphOf(missingFont(), kMissingCode);
}

struct FileSource {
    std::FILE* f;
    int get() { return std::getc(f); }
    void unget(int c) {
        if (c != EOF) std::ungetc(c, f);
    }
};

// A = size / (21 (sa^2 k + ca^2 / k)): font units to world units along the text direction.
double fontScale(double size, double ca, double sa, double k) { return size / (kCapHeight * (sa * sa * k + ca * ca / k)); }

double worldRatio() { return vekstate.aspect * vekstate.yscale / vekstate.xscale; }

// Advance of the string in font units.
long glyphAdvance(const vekfontdata& font, const char* s, int proportional) {
    long sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        const Glyph g = nextGlyph(font, p);
        if (g.offset == 0) continue;
        sum += proportional ? (g.font->bytes[g.offset] & 127) : font.widest();
    }
    return sum;
}

int deviceSize(float size) { return static_cast<int>(size * vekstate.yscale); }

}  // namespace

void vekfont(const char* name) {
    if (!name || !*name) {
        current = &builtinFont();
        return;
    }
    for (int i = kCacheSlots - 1; i >= 0; --i) {
        if (!cache[i].name.empty() && cache[i].name == name) {
            current = &cache[i].font;
            return;
        }
    }
    const std::string path = vekbasedir() + "/data/font/" + name + ".vf";
    // Only a plain file is read: a FIFO or a device in its place would block the open or never end.
    std::string text;
    const platform::PlainFileRead got = platform::readPlainFile(path, kMaxFontFileBytes, text);
    if (got == platform::PlainFileRead::CannotOpen || got == platform::PlainFileRead::NotPlain) {
        std::fprintf(stderr, "vekfont: Cannot open %s%s\n", path.c_str(),
                     got == platform::PlainFileRead::NotPlain ? ": not a regular file" : "");
        current = &builtinFont();
        return;
    }
    const bool read = got == platform::PlainFileRead::Read;
    vekfontdata font;
    const vekfontstatus status = read ? vekfontparse(text.data(), text.size(), font) : vekfontstatus::malformed;
    if (status != vekfontstatus::ok) {
        // A bad font file must not end the program: report it and write with the built-in font.
        if (status == vekfontstatus::nomemory)
            std::fprintf(stderr, "vekfont: Cannot allocate memory for %s\n", name);
        else
            std::fprintf(stderr, "vekfont: Error reading %s\n", path.c_str());
        current = &builtinFont();
        return;
    }
    if (current == &cache[rotating].font) rotating = (rotating + 1) % kCacheSlots;
    CacheSlot& slot = cache[rotating];
    slot.name = name;
    slot.font = std::move(font);
    current = &slot.font;
}

int vekfonttoken(std::FILE* f, int* a, int* b) {
    FileSource src{f};
    int x = 0, y = 0;
    const int t = vekfontdetail::readToken(src, x, y);
    if (t >= 1) *a = x;
    if (t == 2) *b = y;
    return t;
}

void vekfonttext(int colour, float x, float y, const char* s, float size, float angle, int proportional) {
    const double ca = std::cos(angle * kDegree), sa = std::sin(angle * kDegree);
    const vekdriver& d = vekcurrent();
    if (d.fonttext && vekcurrentbuild() == vekbuild::current) {
        if (!vekstate.opened) return;
        const int devsize = deviceSize(size);
        const int w = d.fonttext(-1, 0, 0, 0, 0, s, devsize, proportional);
        const int X0 = vekdevx(x), Y0 = vekdevy(y);
        d.fonttext(colour, X0, Y0, static_cast<int>(X0 + ca * w), static_cast<int>(Y0 + sa * w), s, devsize,
                   proportional);
        return;
    }
    const vekfontdata& font = currentFont();
    const double k = worldRatio();
    const double A = fontScale(size, ca, sa, k);
    const int widest = font.widest();
    double px = x, py = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        const Glyph g = nextGlyph(font, p);
        if (g.offset == 0) continue;
        const std::vector<std::uint8_t>& bytes = g.font->bytes;
        const std::size_t offset = g.offset, nbytes = bytes.size();
        const int widthByte = bytes[offset];
        const int width = widthByte & 127;
        const int q = proportional ? 0 : (widest - width) / 2;
        if (!(widthByte & 0x80)) {
            double lastx = px, lasty = py;
            for (std::size_t i = offset + 1; i + 1 < nbytes; i += 2) {
                const int b0 = bytes[i], b1 = bytes[i + 1];
                const double gx = (b0 & 127) + q - 16;
                const double gy = (b1 & 127) - 32;
                const double wx = px + gx * ca * A - gy * sa * k * A;
                const double wy = py + gx * sa * A + gy * ca * A / k;
                if (!(b0 & 0x80) && i > offset + 1)
                    vekline(colour, static_cast<float>(lastx), static_cast<float>(lasty), static_cast<float>(wx),
                            static_cast<float>(wy));
                lastx = wx;
                lasty = wy;
                if (b1 & 0x80) break;
            }
        }
        const int adv = proportional ? width : widest;
        px += ca * A * adv;
        py += sa * A * adv;
    }
}

namespace {

// The advance of s along the angle, in world units as the pen moves.
double advanceAlong(const char* s, float size, double ca, double sa, int proportional) {
    currentFont();
    const vekdriver& d = vekcurrent();
    if (d.fonttext && vekcurrentbuild() == vekbuild::current) {
        // The device moves its pen by w device units along the angle: world x units across,
        // world y units upright.
        const double w = d.fonttext(-1, 0, 0, 0, 0, s, deviceSize(size), proportional);
        return w / (ca * ca * vekstate.xscale + sa * sa * vekstate.yscale);
    }
    const double A = fontScale(size, ca, sa, worldRatio());
    return A * static_cast<double>(glyphAdvance(currentFont(), s, proportional));
}

// Where a fitted text goes: the size it is written at, and the stretch its pen covers as
// distances from the fitting point along the angle.
struct Fit {
    bool drawn;
    float size;
    double start, end;
};

Fit fitOf(float length, float size, float angle, const char* s, int proportional) {
    const double ca = std::cos(angle * kDegree), sa = std::sin(angle * kDegree);
    if (vekcurrentbuild() == vekbuild::older) {
        // One shrink to the length, both measured along the text's direction (a turned text's
        // width projected on x would be about 0), and centred on the shorter of the two.
        const double w = advanceAlong(s, size, ca, sa, proportional);
        if (length < w && w > 0) size = static_cast<float>(size * length / w);
        const double c = length < w ? length : w;
        return {true, size, -c / 2, -c / 2 + advanceAlong(s, size, ca, sa, proportional)};
    }
    // A length of zero or below (or not a number) has no room for any text.
    if (!(length > 0)) return {false, size, 0, 0};
    // Measured along the text's own direction: with world units of unequal device size a turned
    // text is longer or shorter than the same text upright.
    float w = vekfontwidth(s, size, angle, proportional);
    for (int step = 0; length < w && step < 5000; ++step) {
        size *= 0.95f;
        w = vekfontwidth(s, size, angle, proportional);
    }
    return {true, size, -w / 2.0, w / 2.0};
}

}  // namespace

float vekfontwidth(const char* s, float size, float angle, int proportional) {
    const double ca = std::cos(angle * kDegree), sa = std::sin(angle * kDegree);
    const double advance = advanceAlong(s, size, ca, sa, proportional);
    // The older build reports the advance projected on the x axis.
    if (vekcurrentbuild() == vekbuild::older) return static_cast<float>(advance * ca);
    return static_cast<float>(advance);
}

float vekfontlength(const char* s, float size, float angle, int proportional) {
    return static_cast<float>(
        advanceAlong(s, size, std::cos(angle * kDegree), std::sin(angle * kDegree), proportional));
}

void vekfontfit(int colour, float x, float y, float length, float size, float angle, const char* s,
                int proportional) {
    const Fit fit = fitOf(length, size, angle, s, proportional);
    if (fit.drawn) {
        const double ca = std::cos(angle * kDegree), sa = std::sin(angle * kDegree);
        vekfonttext(colour, static_cast<float>(x + ca * fit.start), static_cast<float>(y + sa * fit.start), s,
                    fit.size, angle, proportional);
    }
    vekflush();
}

int vekfontfitspan(float length, float size, float angle, const char* s, int proportional, double* start,
                   double* end) {
    const Fit fit = fitOf(length, size, angle, s, proportional);
    *start = fit.start;
    *end = fit.end;
    return fit.drawn ? 1 : 0;
}

void vekfontreach(const char* s, float* below, float* above) {
    const vekfontdata& font = currentFont();
    int low = 0, high = kCapHeight;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : ""); *p;) {
        const Glyph g = nextGlyph(font, p);
        const std::vector<std::uint8_t>& bytes = g.font->bytes;
        if (g.offset == 0 || (bytes[g.offset] & 0x80)) continue;
        for (std::size_t i = g.offset + 1; i + 1 < bytes.size(); i += 2) {
            const int gy = (bytes[i + 1] & 127) - 32;
            low = std::min(low, gy);
            high = std::max(high, gy);
            if (bytes[i + 1] & 0x80) break;
        }
    }
    *below = static_cast<float>(-low) / kCapHeight;
    *above = static_cast<float>(high - kCapHeight) / kCapHeight;
}

void vektext(int colour, float x, float y, const char* s) { vekdevtext(colour, vekdevx(x), vekdevy(y), s); }

void vekdevtext(int colour, int x, int y, const char* s) {
    const vekdriver& d = vekcurrent();
    if (!vekstate.opened || !d.text || !s) return;
    const long cw = vekstate.charwidth;
    const long len = static_cast<long>(std::strlen(s));
    const long right = x + len * cw - 1, top = static_cast<long>(y) + vekstate.charheight - 1;
    if (x >= vekstate.clipx0 && right <= vekstate.clipx1 && y >= vekstate.clipy0 && top <= vekstate.clipy1) {
        d.text(colour, x, y, s);
        return;
    }
    if (right < vekstate.clipx0 || x > vekstate.clipx1 || y < vekstate.clipy0 || top > vekstate.clipy1) return;
    long cx = x;
    const char* p = s;
    while (*p && cx < vekstate.clipx0) {
        ++p;
        cx += cw;
    }
    // A character is drawn when its whole cell, cx to cx + cw - 1, lies inside the clip edge.
    for (; *p && cx + cw - 1 <= vekstate.clipx1; ++p, cx += cw) {
        const char one[2] = {*p, 0};
        d.text(colour, static_cast<int>(cx), y, one);
    }
}

float vekstrwidth(const char* s) {
    if (vekstate.devcode == 'o') return vekfontwidth(s, 200 / vekstate.xscale, 0, 1) + 100 / vekstate.xscale;
    return static_cast<float>(std::strlen(s)) * vekstate.charwidth / vekstate.xscale;
}
