#pragma once
// The bytes of an ORV data file: the three 512-byte headers, the item-type table, the records of
// structured item types and the byte-order rules.
//
// Headers are kept in memory as plain structs and turned into and out of their 512 on-disk bytes
// field by field (orvdecode* / orvencode*); nothing here depends on the compiler's struct layout.
// Files written by this library are little-endian with the machine word 0x01010101; a header whose
// machine word starts (byte 508) with 0 was written big-endian and is converted on decoding.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orv {

constexpr int32_t ORV_NATIVE = 0x01010101;  // machine word of every header this library creates
constexpr int ORV_HEADER_SIZE = 512;
constexpr int ORV_NUM_TYPES = 30;            // item types 1..30; 0 means any type in searches
constexpr int32_t ORV_BIG_ENDIAN_TIME_SHIFT = 28800;  // added to a big-endian main header's creatdate

struct file_id {
  char site[4];  // code of at most three letters
  int32_t num;
};

struct main_header {
  char hname[4];  // "QZ2" and NUL
  int32_t creatdate;
  char username[20];
  file_id fid;
  char source[20];
  char dbase[20];
  char speaker[20];
  char session[20];
  char sessdate[20];
  char token[160];
  char rep[8];
  char environ[8];
  char archive[20];
  char comment[80];
  char spare[96];
  int32_t machine;
};

struct item_header {
  char history[256];
  char params[128];
  int32_t processdate;
  int32_t datatype;  // 1..30; negated for a blanked item
  int32_t subtype;   // item number within its type
  int32_t floating;
  int32_t datasize;
  int32_t framesize;
  int32_t numframes;
  int32_t length;  // data bytes after the header
  double frameduration;
  int32_t datapresent;  // 0 none, 1 data, 2 link header
  double offset;
  char comment[20];
  int32_t windowsize;
  int32_t overlap;
  int32_t lxsync;
  int32_t endposn;
  char spare[36];
  int32_t machine;
};

struct link_header {
  char filename[128];
  char filepath[128];
  int32_t filetype;  // 0 raw samples, 1 item of another data file, 128 remote
  int32_t datatype;
  int32_t subtype;
  int32_t offset;
  int32_t multiplex;
  int32_t linkdate;
  int32_t swab;
  int32_t dcoffset;
  int32_t shift;
  char spare[216];
  int32_t machine;
};

// Link file types.
constexpr int32_t ORV_LINK_RAW = 0;
constexpr int32_t ORV_LINK_ORV = 1;
constexpr int32_t ORV_LINK_REMOTE = 128;

struct orvitemtype {
  int number;
  const char* code;  // two letters
  const char* name;
  int recsize;  // bytes of a record's fixed part; 0 for plain data
};

// orvitemtypes[t] describes type t for t in 1..30; entry 0 is the "any type" placeholder.
extern const orvitemtype orvitemtypes[ORV_NUM_TYPES + 1];

// Record size of type t, or -1 when t is outside 1..30.
int orvrecordsize(int type);

// ---- Byte order ---------------------------------------------------------------------------------

// A header is big-endian when the first byte of its machine word is 0.
inline bool orvheaderbigendian(int32_t machine) { return (machine & 0xff) == 0; }
// Data are converted unless the machine word is native or its first byte is 1.
inline bool orvdataneedsswap(int32_t machine) { return machine != ORV_NATIVE && (machine & 0xff) != 1; }

// Reverses every whole 2-, 4- or 8-byte unit of `buffer` unless the first byte of `machine` is 1;
// other unit sizes are left alone.
void orvswapdata(int32_t machine, void* buffer, size_t bytes, int unit);

// ---- Header codecs ------------------------------------------------------------------------------

// Decoding converts a big-endian header to native values (a main header gains 28800 s); the stored
// machine word is kept, so an item header re-encodes to exactly the stored bytes.
void orvdecodemain(const unsigned char* bytes, main_header& hdr);
void orvdecodeitem(const unsigned char* bytes, item_header& item);
void orvdecodelink(const unsigned char* bytes, link_header& link);  // never converted

// Main headers are always written little-endian as they stand.
void orvencodemain(const main_header& hdr, unsigned char* bytes);
// Item headers are written in the byte order their machine word names (big-endian when its first
// byte is 0), so a converted header goes back to disk as it was stored.
void orvencodeitem(const item_header& item, unsigned char* bytes);
void orvencodelink(const link_header& link, unsigned char* bytes);

// True when the first four bytes are "QZ2" and NUL.
bool orvismagic(const unsigned char* bytes);

// Item reference text "%d.%02d" of a type and a number (type 5 number 3 gives "5.03").
std::string orvitemref(long long type, long long number);

// ---- Fixed-width text fields --------------------------------------------------------------------

// The text of a NUL-padded field: up to its first NUL or its full width.
template <size_t N>
std::string orvgettext(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Fills a field with a text and NUL padding. A text longer than N-1 characters does not fit: the
// field is left unchanged and the result is false.
template <size_t N>
bool orvsettext(char (&field)[N], std::string_view text) {
  if (text.size() >= N) return false;
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size());
  return true;
}

// ---- Records of structured types ----------------------------------------------------------------
//
// A record buffer (orvallocbuffer) holds one slot per record: the record's fixed part exactly as on
// disk (recsize bytes), followed by one pointer to its data part (fixed records) or its text
// (variable records). Slots are packed, so the fixed parts of other types are copied out with
// orvgetrecord (records.h).

constexpr size_t orvslotsize(int recsize) { return static_cast<size_t>(recsize) + sizeof(void*); }

// The annotation record: its natural layout is exactly an AN slot (8-byte fixed part and pointer).
struct an_rec {
  int32_t posn;  // in frames of the item
  int32_t size;
  char* label;
};
static_assert(sizeof(an_rec) == orvslotsize(8) && offsetof(an_rec, label) == 8);

// Slot i of a record buffer of `type` and the data or text pointer it holds.
unsigned char* orvrecordfixed(void* buffer, int type, int index);
void* orvrecorddata(const void* buffer, int type, int index);

// The fixed parts of the other record types: records.h.
struct fm_rec_array {
  float freq;
  float amp;
  float band;
};

// Converts a big-endian fixed part of `type` in place, field by field: integers and floats in
// 4-byte units, int16 fields in 2-byte units, doubles in 8-byte units, text left alone.
void orvswaprecordfixed(int type, unsigned char* fixed);

}  // namespace orv
