#pragma once
// The token reader of font-file text, shared by the file reader and vekfonttoken().
// Source has int get() (EOF at the end) and void unget(int c).

#include <cstdio>

namespace vekfontdetail {

template <class Source>
bool readInteger(Source& src, int& value) {
    int c = src.get();
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = src.get();
    }
    int digits = 0;
    value = 0;
    while (c >= '0' && c <= '9') {
        if (++digits > 3) return false;  // an integer has one to three figures
        value = value * 10 + (c - '0');
        c = src.get();
    }
    src.unget(c);
    if (digits == 0) return false;
    if (negative) value = -value;
    return true;
}

template <class Source>
int skipSpace(Source& src) {
    int c = src.get();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') c = src.get();
    return c;
}

// 1 code token, 2 pair token, 0 syntax error, -1 end of input.
template <class Source>
int readToken(Source& src, int& a, int& b) {
    int c = skipSpace(src);
    if (c == EOF) return -1;
    src.unget(c);
    if (!readInteger(src, a)) return 0;
    c = skipSpace(src);
    if (c == ':') return 1;
    src.unget(c);
    if (c != '-' && (c < '0' || c > '9')) return 0;
    if (!readInteger(src, b)) return 0;
    c = skipSpace(src);  // the colon normally follows the second integer directly
    return c == ':' ? 2 : 0;
}

}  // namespace vekfontdetail
