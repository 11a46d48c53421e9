// The open-file table, opening and closing data files, new item headers.
#include "guardstate.h"
#include "internal.h"
#include "orvlib/config.h"

#include <array>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

std::array<std::unique_ptr<orvdata>, ORV_MAX_DESCRIPTORS> g_table;
std::array<uint64_t, ORV_MAX_DESCRIPTORS> g_serial{};  // of the record in each slot
uint64_t g_lastserial = 0;

// Descriptors 0..2 are never handed out, so a descriptor is never confused with a standard stream
// and 0 can keep meaning "no linked source".
constexpr int kFirstSlot = 3;

bool readable(const struct stat& st, const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Writable means both permitted and not marked read-only: a file without any write bit counts as
// read-only even for the superuser.
bool writable(const struct stat& st, const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

}  // namespace

namespace detail {

int slotlimit() {
  int limit = orvgetconfig().descriptorlimit;
  return limit < 0 ? 0 : (limit > ORV_MAX_DESCRIPTORS ? ORV_MAX_DESCRIPTORS : limit);
}

int allotslot(std::unique_ptr<orvdata> record) {
  for (int fd = kFirstSlot; fd < slotlimit(); ++fd) {
    if (!g_table[fd]) {
      g_table[fd] = std::move(record);
      g_serial[fd] = ++g_lastserial;
      return fd;
    }
  }
  return -1;
}

uint64_t slotserial(int fd) { return fd >= 0 && fd < ORV_MAX_DESCRIPTORS && g_table[fd] ? g_serial[fd] : 0; }
uint64_t lastserial() { return g_lastserial; }

std::unique_ptr<orvdata> releaseslot(int fd) {
  if (fd < 0 || fd >= ORV_MAX_DESCRIPTORS) return nullptr;
  return std::move(g_table[fd]);
}

int64_t readat(int osfd, void* buffer, size_t bytes, int64_t position, bool* failed) {
  if (failed) *failed = position < 0;
  if (position < 0) return 0;
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = sys().pread(osfd, static_cast<char*>(buffer) + done, bytes - done, position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && failed) *failed = true;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t writeat(int osfd, const void* buffer, size_t bytes, int64_t position) {
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = sys().pwrite(osfd, static_cast<const char*>(buffer) + done, bytes - done, position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool writeall(int osfd, const void* buffer, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = sys().write(osfd, static_cast<const char*>(buffer) + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readitemheader(int osfd, int64_t position, item_header& item, unsigned char* raw) {
  unsigned char bytes[ORV_HEADER_SIZE];
  if (readat(osfd, bytes, sizeof bytes, position) < ORV_HEADER_SIZE) return false;
  orvdecodeitem(bytes, item);
  if (raw) std::memcpy(raw, bytes, sizeof bytes);
  return true;
}

void resetitemstate(orvdata& rec) {
  if (rec.lfid) {
    int l = rec.lfid;
    rec.lfid = 0;
    orvclosefile(l);
  }
  rec.start = rec.numf = 0;
  rec.multiplex = rec.swab = rec.dcoffset = rec.shift = 0;
}

bool validdatasize(int32_t datasize) { return datasize == 1 || datasize == 2 || datasize == 4 || datasize == 8; }

}  // namespace detail

orvdata* orvrecord(int fd) {
  if (fd < 0 || fd >= ORV_MAX_DESCRIPTORS) return nullptr;
  return g_table[fd].get();
}

main_header orvdefaultheader() {
  main_header h{};
  orvsettext(h.hname, "QZ2");
  orvsettext(h.dbase, "temp");
  orvsettext(h.comment, "default header");
  h.machine = ORV_NATIVE;
  return h;
}

namespace {

enum Kind { kRead = 1, kHeader = 2, kWritable = 3, kCreate = 4 };

// Open modes, compared as exact text.
constexpr std::pair<const char*, Kind> orvopenmodes[] = {{"r", kRead}, {"h", kHeader}, {"w", kWritable}, {"c", kCreate}};

int kindOf(const std::string& mode) {
  for (const auto& [text, kind] : orvopenmodes)
    if (mode == text) return kind;
  return 0;
}

int openForReading(const std::string& path, int osfd, main_header* hdr) {
  unsigned char bytes[ORV_HEADER_SIZE];
  if (detail::readat(osfd, bytes, sizeof bytes, 0) < ORV_HEADER_SIZE || !orvismagic(bytes)) {
    ::close(osfd);
    return -2;
  }
  main_header local;
  orvdecodemain(bytes, hdr ? *hdr : local);
  auto rec = std::make_unique<orvdata>();
  rec->mode = ORV_MODE_READ;
  rec->filename = path;
  rec->datastart = rec->currpos = ORV_HEADER_SIZE;
  rec->osfd = osfd;
  int fd = detail::allotslot(std::move(rec));
  if (fd < 0) {
    ::close(osfd);
    return -2;
  }
  return fd;
}

// "h": the caller's header holds native values, so it goes back with the native machine word.
int rewriteHeader(int osfd, main_header* hdr) {
  unsigned char bytes[ORV_HEADER_SIZE];
  int result = -2;
  if (detail::readat(osfd, bytes, sizeof bytes, 0) == ORV_HEADER_SIZE && orvismagic(bytes)) {
    main_header h = hdr ? *hdr : orvdefaultheader();
    if (!hdr) {
      h.creatdate = static_cast<int32_t>(std::time(nullptr));
      orvnextdbid(h.fid);
    }
    h.machine = ORV_NATIVE;
    orvencodemain(h, bytes);
    if (detail::writeat(osfd, bytes, sizeof bytes, 0) == ORV_HEADER_SIZE) result = 0;
  }
  ::close(osfd);
  return result;
}

// A new data file is made whole beside its name and then given the name, which it never takes
// from a file already there: a kill or a full disk leaves no name without a header.
int createFile(const std::string& path, main_header* hdr) {
  detail::removestale(path);
  std::string temp;
  int osfd = detail::maketemporary(path, temp);
  if (osfd < 0) return -2;
  ::fchmod(osfd, 0664);
  main_header local = orvdefaultheader();
  main_header& h = hdr ? *hdr : local;
  std::memcpy(h.hname, "QZ2", 4);
  h.creatdate = static_cast<int32_t>(std::time(nullptr));
  // An id the counter could not take back would be issued twice: then there is no new file.
  bool ok = detail::nextdbid(h.fid) != detail::dbid::Failed;
  h.machine = ORV_NATIVE;
  unsigned char bytes[ORV_HEADER_SIZE];
  orvencodemain(h, bytes);
  ok = ok && detail::writeall(osfd, bytes, sizeof bytes);
  bool renamed = false;
  if (ok) {
    ok = renamed = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    // A file system without that rename: a second name, which is never made over an existing one.
    if (!ok && (errno == EINVAL || errno == ENOSYS)) ok = ::link(temp.c_str(), path.c_str()) == 0;
  }
  if (!renamed) ::unlink(temp.c_str());
  ::close(osfd);
  return ok ? 0 : -2;
}

}  // namespace

int orvopenfile(const std::string& path, const std::string& mode, main_header* hdr) {
  int kind = kindOf(mode);
  if (kind == 0) return -2;
  if (path.size() > ORV_MAX_PATH) return -2;
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (kind == kCreate) return exists ? -2 : createFile(path, hdr);
  if (!exists) return -1;
  // Only a plain file can be a data file; opening a pipe or a device could block or never end.
  if (!S_ISREG(st.st_mode) || !readable(st, path)) return -2;
  if ((kind == kHeader || kind == kWritable) && !writable(st, path)) return -2;
  if (kind == kHeader && !hdr && orvgetconfig().headerrewriteneedsheader) return -2;
  int osfd = ::open(path.c_str(), (kind == kHeader ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (osfd < 0) return -2;
  if (kind == kHeader) return rewriteHeader(osfd, hdr);
  return openForReading(path, osfd, hdr);
}

int orvclosefile(int fd) {
  if (fd < 0 || fd >= detail::slotlimit() || !g_table[fd]) return -1;
  std::unique_ptr<orvdata> rec = std::move(g_table[fd]);
  if (rec->lfid && rec->lfid != fd) orvclosefile(rec->lfid);
  int result = rec->osfd >= 0 ? ::close(rec->osfd) : 0;
  if (rec->mode == ORV_MODE_CHANNEL && orvgetconfig().closedeletestemp) ::unlink(rec->ofilename.c_str());
  return result;
}

item_header& orvnewheader(item_header& item, int datatype, int floating, int datasize, int framesize,
                          double frameduration, double offset, int windowsize, int overlap, int lxsync) {
  item = item_header{};
  item.processdate = static_cast<int32_t>(std::time(nullptr));
  item.datatype = datatype;
  item.floating = floating;
  item.datasize = datasize;
  item.framesize = framesize;
  item.frameduration = frameduration;
  item.offset = offset;
  item.windowsize = windowsize;
  item.overlap = overlap;
  item.lxsync = lxsync;
  item.datapresent = 1;
  item.machine = ORV_NATIVE;
  return item;
}

}  // namespace orv
