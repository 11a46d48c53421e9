#include "vek/metafile.h"

#include <cstring>
#include <initializer_list>

#include "vek/lines.h"

namespace {

constexpr int kMaxText = 500;  // longer strings would carry into the record's opcode byte

std::FILE* stream() { return vekstate.out; }

void word(int w) {
    if (!stream()) return;
    std::fputc(w & 0xFF, stream());
    std::fputc((w >> 8) & 0xFF, stream());
}

void byte(int b) {
    if (stream()) std::fputc(b & 0xFF, stream());
}

int metaparams(int, vekparams* p) {
    *p = vekparams{18000, 13500, 1.0f, 200, 320, 0, 1, 1};
    return 0;
}

int metaopen(std::FILE** out) {
    *out = std::fopen("metafile", "wb");
    if (*out) {
        std::fprintf(stderr, "(vek) output to 'metafile'\n");
    } else {
        std::fprintf(stderr, "(vek) cannot open 'metafile', output to standard output\n");
        *out = stdout;
    }
    return 0;
}

int metabegin() { return 0; }

int metaabort() {
    if (stream()) std::fflush(stream());
    return 0;
}

int metaclose() {
    vekflush();
    if (stream() && stream() != stdout) std::fclose(stream());
    else if (stream()) std::fflush(stream());
    vekstate.out = nullptr;
    return 0;
}

int metaclear() {
    word(0xF002);
    word(0x5000);
    return 0;
}

int metapolyline(int colour, short* xy, int nwords) {
    word(nwords + 2);
    for (int i = 0; i < nwords; ++i) word(xy[i]);
    word(colour * 256);
    if (stream()) std::fflush(stream());
    return 0;
}

int metatext(int colour, int x, int y, const char* s) {
    int len = static_cast<int>(std::strlen(s));
    if (len > kMaxText) len = kMaxText;
    word(0x2000 | (5 + (len + 1) / 2));
    word(x + 100);
    word(y + 200);
    byte(colour);
    byte(0);
    byte(40);
    byte(0);
    for (int i = 0; i < len; ++i) byte(s[i]);
    if (len % 2) byte(0);
    return 0;
}

int metafill(int colour, int x0, int y0, int x1, int y1) {
    for (int w : {0xE008, colour * 256 + 9, 1, 0, x0, y0, x1, y1}) word(w);
    return 0;
}

int metabar(int colour, int x, int y, int w) {
    for (int v : {0x3008, x - w, y, x + w, y, x - w, y, colour * 256}) word(v);
    return 0;
}

int metacircle(int colour, int x, int y, int radius) {
    for (int v : {0xE009, colour | 0x0A00, 1, 0, radius, 0, 360, x, y}) word(v);
    return 0;
}

int metatriangle(int colour, int x0, int y0, int x1, int y1, int x2, int y2) {
    for (int v : {0x3008, x0, y0, x1, y1, x2, y2}) word(v);
    byte(colour);
    byte(0);
    return 0;
}

}  // namespace

const vekdriver& vekmetafiledriver() {
    static const vekdriver d = [] {
        vekdriver m;
        m.code = 'o';
        m.params = metaparams;
        m.open = metaopen;
        m.begin = metabegin;
        m.abort = metaabort;
        m.close = metaclose;
        m.clear = metaclear;
        m.polyline = metapolyline;
        m.text = metatext;
        m.fill = metafill;
        m.bar = metabar;
        m.circle = metacircle;
        m.triangle = metatriangle;
        return m;
    }();
    return d;
}
