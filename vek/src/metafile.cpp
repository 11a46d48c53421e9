#include "vek/metafile.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "vek/lines.h"

namespace {

constexpr int kMaxText = 500;  // longer strings would carry into the record's opcode byte

std::FILE* stream() { return vekstate.out; }

// The stream whose writes are watched and whether one of them failed. A failed write (a full
// disk, a closed pipe) is reported once on standard error; the records after it are not written,
// since a metafile with a record missing cannot be read past the gap, and closing says it failed.
std::FILE* watched = nullptr;
bool failed = false;

// Whether records go to the stream: there is one and none of its writes has failed yet.
bool writable() {
    if (stream() != watched) {
        watched = stream();
        failed = false;
    }
    return stream() && !failed;
}

// Notes the outcome of a write to the stream; the first failure is reported.
void check(bool ok) {
    if (ok || failed) return;
    const int err = errno;
    failed = true;
    if (stream() == stdout)
        std::fprintf(stderr, "(vek) cannot write the metafile to standard output: %s\n", std::strerror(err));
    else
        std::fprintf(stderr, "(vek) cannot write 'metafile': %s\n", std::strerror(err));
}

void byte(int b) {
    if (writable()) check(std::fputc(b & 0xFF, stream()) != EOF);
}

void word(int w) {
    byte(w);
    byte(w >> 8);
}

void flushStream() {
    if (writable()) check(std::fflush(stream()) == 0 && !std::ferror(stream()));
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
    flushStream();
    return failed ? -1 : 0;
}

// Closes the stream (standard output is flushed only); -1 when a write to it failed.
int metaclose() {
    vekflush();
    flushStream();
    if (stream() && stream() != stdout) {
        check(std::fclose(stream()) == 0);
    }
    const bool bad = stream() && failed;
    vekstate.out = nullptr;
    writable();
    return bad ? -1 : 0;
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
    flushStream();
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
