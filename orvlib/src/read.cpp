// Reading the current item's frames into caller buffers.
#include "internal.h"
#include "orvlib/read.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace orv {

namespace {

constexpr size_t kPointer = sizeof(void*);

bool mul(uint64_t a, uint64_t b, uint64_t& out) { return !__builtin_mul_overflow(a, b, &out); }
bool add(uint64_t a, uint64_t b, uint64_t& out) { return !__builtin_add_overflow(a, b, &out); }

// Bytes of one frame of a plain or fixed-record item; 0 for a shape that cannot be read.
int64_t frameBytes(const item_header& item) {
  int s = orvrecordsize(item.datatype);
  if (s < 0 || !detail::validdatasize(item.datasize)) return 0;
  if (s > 0 && item.framesize <= 0) return 0;  // variable records have no frame size
  if (item.framesize <= 0) return 0;
  int64_t f = int64_t(item.datasize) * item.framesize;
  return f >= s ? f : 0;
}

bool isVariable(const item_header& item) { return orvrecordsize(item.datatype) > 0 && item.framesize <= 0; }

void setPointer(unsigned char* slot, int s, void* target) { std::memcpy(slot + s, &target, kPointer); }
void* getPointer(const unsigned char* slot, int s) {
  void* p;
  std::memcpy(&p, slot + s, kPointer);
  return p;
}

// Reads source bytes through the source's kind of record.
int64_t sourceRead(int src, orvdata& source, void* out, int64_t bytes) {
  if (bytes > INT_MAX) bytes = INT_MAX & ~7;
  int n = static_cast<int>(bytes);
  if (source.mode == ORV_MODE_REMOTE)
    return orvreadremote(src, out, n, source.multiplex, source.swab, source.dcoffset, source.shift);
  return orvreaddirect(src, out, n, source.multiplex, source.swab, source.dcoffset, source.shift);
}

void convertData(const orvdata& source, void* data, size_t bytes) {
  if (orvdataneedsswap(source.item.machine)) orvswapdata(source.item.machine, data, bytes, source.item.datasize);
}

int readPlain(int src, orvdata& source, int first, int count, unsigned char* buffer, size_t room, int64_t F) {
  uint64_t want;
  if (!mul(count, F, want) || want > room) count = static_cast<int>(std::min<uint64_t>(room / F, count));
  if (count <= 0) return 0;
  int64_t n = count * F;
  if (source.numf > 0 && first >= source.start && int64_t(first) + count <= int64_t(source.start) + source.numf) {
    std::memcpy(buffer, source.buff + (first - source.start) * F, n);
    return count;
  }
  const bool eight = source.shift >= 16;
  uint64_t step = static_cast<uint64_t>(source.multiplex) + 1, stride, offset, position;
  if (source.datastart < 0 || !mul(step, eight ? 1 : F, stride) || !mul(first, stride, offset) ||
      !add(offset, source.datastart, position) || position > uint64_t(INT64_MAX))
    return 0;
  source.currpos = static_cast<int64_t>(position);
  if (n >= int64_t(sizeof source.buff)) {
    n = std::min<int64_t>(n, sourceRead(src, source, buffer, n));
    convertData(source, buffer, n);
  } else {
    int64_t got = sourceRead(src, source, source.buff, sizeof source.buff);
    source.start = first;
    source.numf = static_cast<int32_t>(got / F);
    convertData(source, source.buff, got);
    n = std::min(n, got);
    std::memcpy(buffer, source.buff, n);
  }
  return static_cast<int>(n / F);
}

int readFixed(orvdata& source, int first, int count, unsigned char* buffer, int s, int64_t F) {
  uint64_t offset, position;
  if (source.datastart < 0 || !mul(first, F, offset) || !add(offset, source.datastart, position) ||
      position > uint64_t(INT64_MAX / 2))
    return 0;
  int64_t pos = static_cast<int64_t>(position);
  const bool swap = orvdataneedsswap(source.item.machine);
  for (int i = 0; i < count; ++i, pos += F) {
    unsigned char* slot = buffer + i * orvslotsize(s);
    if (detail::readat(source.osfd, slot, s, pos) < s) return 0;
    if (swap) orvswaprecordfixed(source.item.datatype, slot);
    void* data = getPointer(slot, s);
    if (!data) return 0;
    if (detail::readat(source.osfd, data, F - s, pos + s) < F - s) return 0;
    convertData(source, data, F - s);
  }
  source.currpos = pos;
  return count;
}

// `end` is the file position where the item's own data stop (no bound for a linked source).
int readVariable(orvdata& source, int first, int count, unsigned char* buffer, size_t room, int s, int64_t end) {
  if (first == 0) {
    source.currpos = source.datastart;
    source.start = 0;
  } else if (first != source.start) {
    return 0;
  }
  const size_t slots = count * orvslotsize(s);
  if (room <= slots) return 0;
  unsigned char* area = buffer + slots;
  size_t left = room - slots;
  const bool swap = orvdataneedsswap(source.item.machine);
  int64_t pos = source.currpos;
  for (int i = 0; i < count; ++i) {
    unsigned char L;
    if (detail::readat(source.osfd, &L, 1, pos) < 1) return 0;
    if (L <= s) return 0;  // no room for the text's NUL: not a record
    if (pos + 1 + L > end) return 0;
    const size_t textbytes = L - s;
    if (textbytes > left) return 0;
    unsigned char* slot = buffer + i * orvslotsize(s);
    if (detail::readat(source.osfd, slot, s, pos + 1) < s) return 0;
    if (swap) orvswaprecordfixed(source.item.datatype, slot);
    if (detail::readat(source.osfd, area, textbytes, pos + 1 + s) < int64_t(textbytes)) return 0;
    area[textbytes - 1] = '\0';
    convertData(source, area, textbytes);
    setPointer(slot, s, area);
    area += textbytes;
    left -= textbytes;
    pos += 1 + L;
    source.currpos = pos;
    ++source.start;
  }
  return count;
}

}  // namespace

size_t orvbuffersize(const item_header& item, int count) {
  const int s = orvrecordsize(item.datatype);
  if (count < 0 || s < 0) return 0;
  if (count == 0) count = 1;
  uint64_t size = 0, a, b;
  if (isVariable(item)) {
    if (!mul(count, 256 + kPointer, b)) return 0;
    if (item.length == 0 || item.datapresent == 2) {
      size = b;
    } else {
      if (item.length < 0 || !mul(count, 1 + kPointer, a) || !add(a, uint64_t(item.length), a)) return 0;
      size = uint64_t(item.length) < b ? a : b;
    }
  } else {
    const int64_t F = frameBytes(item);
    if (F <= 0 || !mul(count, uint64_t(F) + (s > 0 ? kPointer : 0), size)) return 0;
  }
  return size > uint64_t(SIZE_MAX / 2) ? 0 : static_cast<size_t>(size);
}

void* orvallocbuffer(const item_header& item, int count) {
  const size_t size = orvbuffersize(item, count);
  if (size == 0) return nullptr;
  if (count == 0) count = 1;
  auto* buffer = static_cast<unsigned char*>(std::calloc(1, size));
  if (!buffer) return nullptr;
  const int s = orvrecordsize(item.datatype);
  if (s == 0) return buffer;
  const size_t slot = orvslotsize(s);
  unsigned char* area = buffer + count * slot;
  size_t part = 0;
  if (!isVariable(item))
    part = frameBytes(item) - s;
  else if (item.length == 0 || item.datapresent == 2)
    part = 256 - s;
  else
    return buffer;  // the reader points the slots at the texts it reads
  for (int i = 0; i < count; ++i) setPointer(buffer + i * slot, s, area + i * part);
  return buffer;
}

int orvreadframes(int fd, int first, int count, void* buffer) {
  orvdata* rec = orvrecord(fd);
  if (!rec) return 0;
  if (first >= 0 && first <= rec->item.numframes && count > rec->item.numframes - first)
    count = rec->item.numframes - first;
  return orvreadframes(fd, first, count, buffer, orvbuffersize(rec->item, count));
}

int orvreadframes(int fd, int first, int count, void* buffer, size_t buffersize) {
  orvdata* rec = orvrecord(fd);
  if (!rec || rec->mode != ORV_MODE_READ || !buffer) return 0;
  const item_header& item = rec->item;
  const int s = orvrecordsize(item.datatype);
  if (s < 0 || first < 0 || first > item.numframes) return 0;
  count = std::min(count, item.numframes - first);
  if (count <= 0 || orvbuffersize(item, count) == 0) return 0;

  int src = fd;
  if (item.datapresent == 2) {
    if (!rec->lfid) {
      int l = orvopenlink(fd);
      if (l < 0) return 0;
      rec->lfid = l;
    }
    src = rec->lfid;
  }
  orvdata* source = orvrecord(src);
  if (!source) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  // An item that is not a link holds its `length` bytes and no more, whatever its `datapresent`
  // says: bytes past them belong to the next item.
  // A linked item from another data file is bounded in the same way by the item it links to.
  const int64_t end = src == fd ? rec->datastart + std::max<int64_t>(item.length, 0) : source->dataend;
  if (isVariable(item)) return readVariable(*source, first, count, out, buffersize, s, end);
  const int64_t F = frameBytes(source->item);
  if (F <= 0) return 0;
  if (end != INT64_MAX) {
    const int64_t frames = std::max<int64_t>(end - source->datastart, 0) / F;
    if (first >= frames) return 0;
    count = static_cast<int>(std::min<int64_t>(count, frames - first));
  }
  if (s == 0) return readPlain(src, *source, first, count, out, buffersize, F);
  if (buffersize < count * orvslotsize(s)) return 0;
  return readFixed(*source, first, count, out, s, F);
}

int orvremoteread(const char*, const char*, int64_t, void*, int) { return 0; }

int orvreadremote(int src, void* buffer, int n, int multiplex, int swab, int dcoffset, int shift) {
  orvdata* rec = orvrecord(src);
  if (!rec || rec->mode != ORV_MODE_REMOTE || n <= 0) return 0;
  int got = orvremoteread(rec->filename.c_str(), rec->ofilename.c_str(), rec->currpos, buffer, n);
  if (got > 0) rec->currpos += got;
  return got > 0 ? got : 0;
}

int orvreaddirect(int src, void* buffer, int n, int multiplex, int swab, int dcoffset, int shift) {
  orvdata* rec = orvrecord(src);
  if (!rec || rec->osfd < 0 || n <= 0 || multiplex < 0) return 0;
  const bool eight = shift >= 16;
  if (eight) shift -= 16;
  if (shift < -15 || shift > 15) return 0;
  const bool convert = swab || dcoffset || shift;
  auto* out = static_cast<unsigned char*>(buffer);
  auto sample = [&](uint16_t raw) -> uint16_t {
    if (!convert) return raw;
    int16_t v = static_cast<int16_t>(static_cast<uint16_t>(raw - static_cast<uint16_t>(dcoffset)));
    if (shift > 0) v = static_cast<int16_t>(static_cast<uint16_t>(v) << shift);
    if (shift < 0) v = static_cast<int16_t>(v >> -shift);
    return static_cast<uint16_t>(v);
  };
  auto store = [&](size_t at, uint16_t v) {
    out[2 * at] = static_cast<unsigned char>(v);
    out[2 * at + 1] = static_cast<unsigned char>(v >> 8);
  };

  if (!eight && multiplex == 0) {
    int64_t got = detail::readat(rec->osfd, out, n, rec->currpos);
    rec->currpos += got;
    if (!convert) return static_cast<int>(got);
    for (int64_t i = 0; i + 1 < got; i += 2) {
      uint16_t raw = swab ? uint16_t(out[i] << 8 | out[i + 1]) : uint16_t(out[i] | out[i + 1] << 8);
      store(i / 2, sample(raw));
    }
    return static_cast<int>(got & ~int64_t(1));
  }

  // Through a work buffer: take one sample, then skip the other channels; a skip carries over.
  const size_t width = eight ? 1 : 2;
  const size_t outsamples = static_cast<size_t>(n) / 2;
  const uint64_t stride = width * (static_cast<uint64_t>(multiplex) + 1);
  unsigned char work[4096];
  size_t produced = 0;
  uint64_t within = 0;  // position within the current stride
  unsigned char held[2];
  while (produced < outsamples) {
    uint64_t wanted = (outsamples - produced) * stride - within;
    size_t block = static_cast<size_t>(std::min<uint64_t>(wanted, sizeof work));
    int64_t got = detail::readat(rec->osfd, work, block, rec->currpos);
    if (got <= 0) break;
    rec->currpos += got;
    for (int64_t i = 0; i < got && produced < outsamples; ++i) {
      if (within < width) held[within] = work[i];
      if (++within == width) {
        uint16_t raw = eight ? held[0] : (swab ? uint16_t(held[0] << 8 | held[1]) : uint16_t(held[0] | held[1] << 8));
        store(produced++, sample(raw));
      }
      if (within == stride) within = 0;
    }
  }
  return static_cast<int>(produced * 2);
}

}  // namespace orv
