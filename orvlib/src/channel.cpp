// New-item channels: temporary files beside a data file that collect one new item's data.
#include "internal.h"
#include "orvlib/update.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

bool grow(int32_t& field, int64_t by) {
  int64_t v = int64_t(field) + by;
  if (v > INT32_MAX) return false;
  field = static_cast<int32_t>(v);
  return true;
}

int32_t word(const unsigned char* fixed, int index) {
  int32_t v;
  std::memcpy(&v, fixed + 4 * index, 4);
  return v;
}

// posn + size of a record, wrapping as the 32-bit field does.
int32_t extent(const unsigned char* fixed) {
  return static_cast<int32_t>(static_cast<uint32_t>(word(fixed, 0)) + static_cast<uint32_t>(word(fixed, 1)));
}

}  // namespace

int orvnewchannel(const std::string& path, const item_header& item) {
  if (path.size() > ORV_MAX_PATH || orvrecordsize(item.datatype) < 0) return -1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  // Made before the temporary file, so that running out of memory leaves no file behind.
  auto rec = std::make_unique<orvdata>();
  // Named after the data file, so that the next update of it can tell one that a killed program
  // left behind (a file nobody holds) and remove it.
  std::string name;
  int osfd = detail::maketemporary(path, name);
  if (osfd < 0) return -1;
  ::fchmod(osfd, st.st_mode & 07777);
  rec->mode = ORV_MODE_CHANNEL;
  rec->filename = path;
  rec->ofilename = name;
  rec->item = item;
  rec->item.numframes = 0;
  rec->item.length = 0;
  // The frames come from this machine's memory, so the new item is native whatever header it was
  // copied from.
  rec->item.machine = ORV_NATIVE;
  rec->osfd = osfd;
  int fd = detail::allotslot(std::move(rec));
  if (fd < 0) {
    ::close(osfd);
    ::unlink(name.c_str());
  }
  return fd;
}

int orvwriteframes(int fd, int count, const void* buffer) {
  orvdata* rec = orvrecord(fd);
  if (!rec || rec->mode != ORV_MODE_CHANNEL || count < 1 || !buffer) return 0;
  item_header& item = rec->item;
  const int s = orvrecordsize(item.datatype);
  if (s < 0) return 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  const int64_t F = int64_t(item.datasize) * item.framesize;
  auto put = [&](const void* data, size_t bytes) {
    int64_t n = detail::writeat(rec->osfd, data, bytes, rec->currpos);
    rec->currpos += n;
    return n == int64_t(bytes);
  };

  if (s == 0) {  // plain data
    if (!detail::validdatasize(item.datasize) || F <= 0) return 0;
    int64_t want = F * count;
    if (want > INT32_MAX - int64_t(item.length)) return 0;  // an item's length is a 32-bit count
    int64_t before = rec->currpos;
    put(in, static_cast<size_t>(want));
    int64_t written = (rec->currpos - before) / F * F;
    rec->currpos = before + written;  // a partial frame is written over next time
    grow(item.numframes, written / F);
    grow(item.length, written);
    item.endposn = item.numframes;
    return static_cast<int>(written / F);
  }

  const size_t slot = orvslotsize(s);
  if (item.framesize > 0) {  // fixed records
    if (!detail::validdatasize(item.datasize) || F < s) return 0;
    if (F * count > INT32_MAX - int64_t(item.length)) return 0;
    int64_t total = 0;
    int done = 0;
    for (; done < count; ++done) {
      const unsigned char* fixed = in + done * slot;
      const void* data = orvrecorddata(buffer, item.datatype, done);
      const int64_t mark = rec->currpos;
      if (!data || !put(fixed, s) || !put(data, F - s)) {
        rec->currpos = mark;  // a partial record is written over next time
        break;
      }
      total += F;
      if (item.datatype >= 9 && item.datatype <= 14) item.endposn = extent(fixed);
    }
    grow(item.numframes, total / F);
    grow(item.length, total);
    return static_cast<int>(total / F);
  }

  int done = 0;  // variable records
  for (; done < count; ++done) {
    const unsigned char* fixed = in + done * slot;
    const char* text = static_cast<const char*>(orvrecorddata(buffer, item.datatype, done));
    size_t textlen = text ? std::strlen(text) : 0;
    if (s + textlen + 1 > 255) break;  // the length byte cannot count it
    if (int64_t(item.length) + 1 + s + textlen + 1 > INT32_MAX) break;
    const unsigned char L = static_cast<unsigned char>(s + textlen + 1);
    const int64_t mark = rec->currpos;
    if (!put(&L, 1) || !put(fixed, s) || !put(text ? text : "", textlen + 1)) {
      rec->currpos = mark;
      break;
    }
    grow(item.numframes, 1);
    grow(item.length, 1 + L);
    if (item.datatype == 5) item.endposn = extent(fixed);
    if (item.datatype == 8 && word(fixed, 1) > item.endposn) item.endposn = word(fixed, 1);
  }
  return done;
}

}  // namespace orv
