#pragma once
// The fixed parts of structured records, as values.
//
// A record buffer holds packed slots (format.h); orvgetrecord<R>(buffer, i) copies the fixed part of
// slot i into an R, and orvrecorddata(buffer, type, i) gives its data part or text. an_rec
// (format.h) is the one record whose natural layout is its slot, so annotation buffers may also be
// used as an an_rec array.

#include "orvlib/format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv {

// Copies the fixed part of slot `index` of a record buffer of R's type.
template <class R>
R orvgetrecord(const void* buffer, int index) {
  R record{};
  const auto* slot = static_cast<const unsigned char*>(buffer) + static_cast<size_t>(index) * orvslotsize(R::recsize);
  R::decode(slot, record);
  return record;
}

namespace detail {
// Records whose natural layout matches the disk layout up to `recsize` bytes are copied whole.
template <class R>
void copyfixed(const unsigned char* slot, R& record) {
  std::memcpy(&record, slot, R::recsize);
}
}  // namespace detail

struct lp_rec {
  static constexpr int type = 6, recsize = 24;
  char sname[8];
  int32_t length1, pitch1, length2, pitch2;
  static void decode(const unsigned char* s, lp_rec& r) { detail::copyfixed(s, r); }
};
struct wd_rec {
  static constexpr int type = 8, recsize = 44;
  int32_t word[3];
  char text[32];
  static void decode(const unsigned char* s, wd_rec& r) { detail::copyfixed(s, r); }
};
struct di_rec {
  static constexpr int type = 9, recsize = 8;
  int32_t posn, size;
  static void decode(const unsigned char* s, di_rec& r) { detail::copyfixed(s, r); }
};
// VU, CO, EN and PC records share one layout.
struct vu_rec {
  static constexpr int type = 10, recsize = 20;
  int32_t posn, size, flag;
  float mix, gain;
  static void decode(const unsigned char* s, vu_rec& r) { detail::copyfixed(s, r); }
};
struct co_rec : vu_rec {
  static constexpr int type = 11;
};
struct en_rec : vu_rec {
  static constexpr int type = 13;
};
struct pc_rec : vu_rec {
  static constexpr int type = 14;
};
struct fm_rec {
  static constexpr int type = 12, recsize = 20;
  int32_t posn, size, flag;
  float gain;
  int32_t npeaks;  // fm_rec_array entries in the data part
  static void decode(const unsigned char* s, fm_rec& r) { detail::copyfixed(s, r); }
};
struct ge_rec {
  static constexpr int type = 18, recsize = 122;
  int16_t areas[51];
  int16_t ag, av;
  float q, plu, vc, ac;  // at 106..121 on disk: not where a natural layout puts them
  static void decode(const unsigned char* s, ge_rec& r) {
    std::memcpy(r.areas, s, 102);
    std::memcpy(&r.ag, s + 102, 2);
    std::memcpy(&r.av, s + 104, 2);
    std::memcpy(&r.q, s + 106, 4);
    std::memcpy(&r.plu, s + 110, 4);
    std::memcpy(&r.vc, s + 114, 4);
    std::memcpy(&r.ac, s + 118, 4);
  }
};
struct ae_rec {
  static constexpr int type = 19, recsize = 28;
  float psg, pc, pdiff, ug, uv, uc, vlu;
  static void decode(const unsigned char* s, ae_rec& r) { detail::copyfixed(s, r); }
};
struct ip_rec {
  static constexpr int type = 20, recsize = 32;
  float voia, voif, frica, frcvpa, aspa, tcr, td, k;
  static void decode(const unsigned char* s, ip_rec& r) { detail::copyfixed(s, r); }
};
struct rp_rec {
  static constexpr int type = 23, recsize = 20;
  int32_t posn, size;
  float gain;
  int32_t delay, nzero;
  static void decode(const unsigned char* s, rp_rec& r) { detail::copyfixed(s, r); }
};
struct rr_rec {
  static constexpr int type = 24, recsize = 28;
  int32_t posn, size;
  float gain;
  int32_t delay, nzero, nzpair, nppair;
  static void decode(const unsigned char* s, rr_rec& r) { detail::copyfixed(s, r); }
};
struct xm_rec {
  static constexpr int type = 26, recsize = 28;
  double start, length;
  float amp, mix;
  int32_t flag;
  static void decode(const unsigned char* s, xm_rec& r) { detail::copyfixed(s, r); }
};
struct na_rec {
  static constexpr int type = 27, recsize = 182;
  char id[80];
  int16_t areas[51];
  static void decode(const unsigned char* s, na_rec& r) { detail::copyfixed(s, r); }
};
struct ca_rec {
  static constexpr int type = 28, recsize = 124;
  char units[80];
  float slope1, resid1, const2, slope2, resid2;
  float coeff3[3];
  float resid3, min, max;
  static void decode(const unsigned char* s, ca_rec& r) { detail::copyfixed(s, r); }
};
struct dc_rec {
  static constexpr int type = 30, recsize = 36;
  char label[20];
  int32_t numlabels, numframes;
  float dursum, dursumsq;
  static void decode(const unsigned char* s, dc_rec& r) { detail::copyfixed(s, r); }
};

// The copied layouts really are the disk layouts.
static_assert(offsetof(lp_rec, length1) == 8 && sizeof(lp_rec) == 24);
static_assert(offsetof(wd_rec, text) == 12 && sizeof(wd_rec) == 44);
static_assert(sizeof(vu_rec) == 20 && sizeof(fm_rec) == 20 && sizeof(ae_rec) == 28 && sizeof(ip_rec) == 32);
static_assert(sizeof(rp_rec) == 20 && sizeof(rr_rec) == 28);
static_assert(offsetof(xm_rec, amp) == 16 && offsetof(xm_rec, flag) == 24);
static_assert(offsetof(na_rec, areas) == 80 && sizeof(na_rec) == 182);
static_assert(offsetof(ca_rec, coeff3) == 100 && offsetof(ca_rec, max) == 120 && sizeof(ca_rec) == 124);
static_assert(offsetof(dc_rec, numlabels) == 20 && sizeof(dc_rec) == 36);

}  // namespace orv
