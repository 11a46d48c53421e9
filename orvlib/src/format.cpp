#include "orvlib/format.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstdio>

namespace orv {

const orvitemtype orvitemtypes[ORV_NUM_TYPES + 1] = {
    {0, "", "", 0},
    {1, "SP", "SPEECH", 0},      {2, "LX", "LX", 0},          {3, "TX", "TX", 0},
    {4, "FX", "FX", 0},          {5, "AN", "ANNOT", 8},       {6, "LP", "PHONETIC", 24},
    {7, "SY", "SYNTH", 0},       {8, "WD", "WORD", 44},       {9, "DI", "DISPLAY", 8},
    {10, "VU", "VOICING", 20},   {11, "CO", "COEFF", 20},     {12, "FM", "FORMANT", 20},
    {13, "EN", "ENERGY", 20},    {14, "PC", "LPC", 20},       {15, "MM", "MARKOV", 0},
    {16, "TR", "TRACK", 0},      {17, "B7", "TYPE17", 0},     {18, "GE", "GEOMETRY", 122},
    {19, "AE", "AERO", 28},      {20, "IP", "INTER", 32},     {21, "SC", "SOURCE", 0},
    {22, "PH", "PHYSIO", 0},     {23, "RP", "RATPOLY", 20},   {24, "RR", "RATROOTS", 28},
    {25, "UG", "GLOTFLOW", 0},   {26, "XM", "XMODEL", 28},    {27, "NA", "NOSE", 182},
    {28, "CA", "CALIB", 124},    {29, "AR", "AREA", 0},       {30, "DC", "DICTNRY", 36},
};

int orvrecordsize(int type) {
  if (type < 1 || type > ORV_NUM_TYPES) return -1;
  return orvitemtypes[type].recsize;
}

namespace {

uint32_t bswap(uint32_t v) { return __builtin_bswap32(v); }
uint64_t bswap(uint64_t v) { return __builtin_bswap64(v); }

uint32_t get32(const unsigned char* b, size_t off) {
  return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 | uint32_t(b[off + 3]) << 24;
}
uint64_t get64(const unsigned char* b, size_t off) { return uint64_t(get32(b, off)) | uint64_t(get32(b, off + 4)) << 32; }
void put32(unsigned char* b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<unsigned char>(v >> (8 * i));
}
void put64(unsigned char* b, size_t off, uint64_t v) {
  put32(b, off, static_cast<uint32_t>(v));
  put32(b, off + 4, static_cast<uint32_t>(v >> 32));
}

int32_t geti(const unsigned char* b, size_t off, bool big) {
  uint32_t v = get32(b, off);
  return static_cast<int32_t>(big ? bswap(v) : v);
}
void puti(unsigned char* b, size_t off, int32_t v, bool big) {
  uint32_t u = static_cast<uint32_t>(v);
  put32(b, off, big ? bswap(u) : u);
}
double getd(const unsigned char* b, size_t off, bool big) {
  uint64_t v = get64(b, off);
  return std::bit_cast<double>(big ? bswap(v) : v);
}
void putd(unsigned char* b, size_t off, double d, bool big) {
  uint64_t v = std::bit_cast<uint64_t>(d);
  put64(b, off, big ? bswap(v) : v);
}

template <size_t N>
void gettext(const unsigned char* b, size_t off, char (&field)[N]) {
  std::memcpy(field, b + off, N);
}
template <size_t N>
void puttext(unsigned char* b, size_t off, const char (&field)[N]) {
  std::memcpy(b + off, field, N);
}

// Item-header fields that are integers converted with the header, by offset.
constexpr size_t kItemInts[] = {384, 388, 392, 396, 400, 404, 408, 412, 424, 456, 460, 464, 468};

}  // namespace

bool orvismagic(const unsigned char* bytes) { return std::memcmp(bytes, "QZ2", 4) == 0; }

void orvdecodemain(const unsigned char* b, main_header& h) {
  h.machine = static_cast<int32_t>(get32(b, 508));
  const bool big = orvheaderbigendian(h.machine);
  gettext(b, 0, h.hname);
  h.creatdate = geti(b, 4, big);
  if (big) h.creatdate = static_cast<int32_t>(static_cast<uint32_t>(h.creatdate) + ORV_BIG_ENDIAN_TIME_SHIFT);
  gettext(b, 8, h.username);
  gettext(b, 28, h.fid.site);
  h.fid.num = geti(b, 32, big);
  gettext(b, 36, h.source);
  gettext(b, 56, h.dbase);
  gettext(b, 76, h.speaker);
  gettext(b, 96, h.session);
  gettext(b, 116, h.sessdate);
  gettext(b, 136, h.token);
  gettext(b, 296, h.rep);
  gettext(b, 304, h.environ);
  gettext(b, 312, h.archive);
  gettext(b, 332, h.comment);
  gettext(b, 412, h.spare);
}

void orvencodemain(const main_header& h, unsigned char* b) {
  puttext(b, 0, h.hname);
  puti(b, 4, h.creatdate, false);
  puttext(b, 8, h.username);
  puttext(b, 28, h.fid.site);
  puti(b, 32, h.fid.num, false);
  puttext(b, 36, h.source);
  puttext(b, 56, h.dbase);
  puttext(b, 76, h.speaker);
  puttext(b, 96, h.session);
  puttext(b, 116, h.sessdate);
  puttext(b, 136, h.token);
  puttext(b, 296, h.rep);
  puttext(b, 304, h.environ);
  puttext(b, 312, h.archive);
  puttext(b, 332, h.comment);
  puttext(b, 412, h.spare);
  puti(b, 508, h.machine, false);
}

void orvdecodeitem(const unsigned char* b, item_header& h) {
  h.machine = static_cast<int32_t>(get32(b, 508));
  const bool big = orvheaderbigendian(h.machine);
  gettext(b, 0, h.history);
  gettext(b, 256, h.params);
  int32_t* ints[] = {&h.processdate, &h.datatype, &h.subtype, &h.floating, &h.datasize, &h.framesize, &h.numframes,
                     &h.length,      &h.datapresent, &h.windowsize, &h.overlap, &h.lxsync, &h.endposn};
  for (size_t i = 0; i < std::size(kItemInts); ++i) *ints[i] = geti(b, kItemInts[i], big);
  h.frameduration = getd(b, 416, big);
  h.offset = getd(b, 428, big);
  gettext(b, 436, h.comment);
  gettext(b, 472, h.spare);
}

void orvencodeitem(const item_header& h, unsigned char* b) {
  const bool big = orvheaderbigendian(h.machine);
  puttext(b, 0, h.history);
  puttext(b, 256, h.params);
  const int32_t ints[] = {h.processdate, h.datatype, h.subtype, h.floating, h.datasize, h.framesize, h.numframes,
                          h.length,      h.datapresent, h.windowsize, h.overlap, h.lxsync, h.endposn};
  for (size_t i = 0; i < std::size(kItemInts); ++i) puti(b, kItemInts[i], ints[i], big);
  putd(b, 416, h.frameduration, big);
  putd(b, 428, h.offset, big);
  puttext(b, 436, h.comment);
  puttext(b, 472, h.spare);
  puti(b, 508, h.machine, false);
}

void orvdecodelink(const unsigned char* b, link_header& l) {
  gettext(b, 0, l.filename);
  gettext(b, 128, l.filepath);
  int32_t* ints[] = {&l.filetype, &l.datatype, &l.subtype, &l.offset, &l.multiplex,
                     &l.linkdate, &l.swab,     &l.dcoffset, &l.shift};
  for (size_t i = 0; i < std::size(ints); ++i) *ints[i] = geti(b, 256 + 4 * i, false);
  gettext(b, 292, l.spare);
  l.machine = geti(b, 508, false);
}

void orvencodelink(const link_header& l, unsigned char* b) {
  puttext(b, 0, l.filename);
  puttext(b, 128, l.filepath);
  const int32_t ints[] = {l.filetype, l.datatype, l.subtype,  l.offset, l.multiplex,
                          l.linkdate, l.swab,     l.dcoffset, l.shift};
  for (size_t i = 0; i < std::size(ints); ++i) puti(b, 256 + 4 * i, ints[i], false);
  puttext(b, 292, l.spare);
  puti(b, 508, l.machine, false);
}

std::string orvitemref(long long type, long long number) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%02lld", type, number);
  return text;
}

void orvswapdata(int32_t machine, void* buffer, size_t bytes, int unit) {
  if ((machine & 0xff) == 1) return;
  if (unit != 2 && unit != 4 && unit != 8) return;
  auto* p = static_cast<unsigned char*>(buffer);
  for (size_t i = 0; i + unit <= bytes; i += unit) std::reverse(p + i, p + i + unit);
}

namespace {

// Fixed-part layouts as runs of (count, unit); unit 1 is text and stays as it is.
struct Run {
  int count;
  int unit;
};
struct Layout {
  Run runs[3];
};

Layout layoutOf(int type) {
  switch (type) {
    case 6: return {{{8, 1}, {4, 4}, {0, 0}}};     // LP
    case 8: return {{{3, 4}, {32, 1}, {0, 0}}};    // WD: only the three leading words
    case 18: return {{{53, 2}, {4, 4}, {0, 0}}};   // GE
    case 26: return {{{2, 8}, {3, 4}, {0, 0}}};    // XM
    case 27: return {{{80, 1}, {51, 2}, {0, 0}}};  // NA
    case 28: return {{{80, 1}, {11, 4}, {0, 0}}};  // CA
    case 30: return {{{20, 1}, {4, 4}, {0, 0}}};   // DC
    default: return {{{orvrecordsize(type) / 4, 4}, {0, 0}, {0, 0}}};
  }
}

}  // namespace

void orvswaprecordfixed(int type, unsigned char* fixed) {
  if (orvrecordsize(type) <= 0) return;
  size_t off = 0;
  for (const Run& r : layoutOf(type).runs) {
    for (int i = 0; i < r.count; ++i, off += r.unit)
      if (r.unit > 1) std::reverse(fixed + off, fixed + off + r.unit);
  }
}

unsigned char* orvrecordfixed(void* buffer, int type, int index) {
  int s = orvrecordsize(type);
  if (s <= 0 || !buffer || index < 0) return nullptr;
  return static_cast<unsigned char*>(buffer) + static_cast<size_t>(index) * orvslotsize(s);
}

void* orvrecorddata(const void* buffer, int type, int index) {
  int s = orvrecordsize(type);
  if (s <= 0 || !buffer || index < 0) return nullptr;
  void* p = nullptr;
  std::memcpy(&p, static_cast<const unsigned char*>(buffer) + static_cast<size_t>(index) * orvslotsize(s) + s, sizeof p);
  return p;
}

}  // namespace orv
