// Merging new-item channels into their data file: append, or rewrite and replace.
#include "internal.h"
#include "orvlib/config.h"
#include "orvlib/search.h"
#include "orvlib/update.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orv {

namespace {

constexpr size_t kCopyBlock = 16384;

struct Pending {
  int fd;
  int type;
  std::string history;
  std::unordered_set<std::string> cites;  // texts of its history where a citation can stand
};

// The pending-channel list of the update under way, in descriptor order.
std::vector<Pending> orvnewitems;

// The highest item number of each type found (0 for a type with none). Any type may be found,
// also one outside 1..30 that a damaged or newer file holds; new items are of known types only.
using Numbers = std::unordered_map<int64_t, int64_t>;

void noteNumber(Numbers& highest, int64_t type, int32_t number) {
  int64_t& top = highest[type];
  if (number > top) top = number;
}

// What the first pass learns about the items of the data file.
struct Survey {
  Numbers highest;
  std::vector<int> citations;  // per item, in file order
  int replacements = 0;
  int64_t end = ORV_HEADER_SIZE;  // where the last whole item ends
  bool whole = true;  // the walk of the items ended exactly at the file's size
  // The file ends inside its last item, whose header is whole but whose data are not all there (an
  // append that was killed): the items end at `end`, and what follows goes.
  bool unfinished = false;
};

int64_t absType(int32_t datatype) { return datatype < 0 ? -int64_t(datatype) : datatype; }

// Copies n bytes between positions of two OS files.
bool copyRange(int from, int64_t frompos, int to, int64_t topos, int64_t n) {
  char block[kCopyBlock];
  while (n > 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(n, sizeof block));
    int64_t got = detail::readat(from, block, want, frompos);
    if (got <= 0) return false;
    if (detail::writeat(to, block, static_cast<size_t>(got), topos) != got) return false;
    frompos += got;
    topos += got;
    n -= got;
  }
  return true;
}

// What reading the item header at a position found.
enum class HeaderRead { Item, End, Short, Failed };

// Reads the item header at `position`: End when the file ends exactly there, Short when fewer than
// 512 bytes are left, Failed on a read error. A negative length is fatal, as when stepping.
HeaderRead readHeader(int osfd, int64_t position, item_header& h, unsigned char* raw) {
  bool failed = false;
  const int64_t got = detail::readat(osfd, raw, ORV_HEADER_SIZE, position, &failed);
  if (failed) return HeaderRead::Failed;
  if (got < ORV_HEADER_SIZE) return got == 0 ? HeaderRead::End : HeaderRead::Short;
  orvdecodeitem(raw, h);
  if (h.length < 0) error("orvnextitem: negative item length found");
  return HeaderRead::Item;
}

// False when the file cannot be opened or read to its end.
bool survey(const std::string& path, Survey& s) {
  int dfd = orvopenfile(path, "r", nullptr);
  if (dfd < 0) return false;
  const int osfd = orvrecord(dfd)->osfd;
  std::unordered_map<std::string, std::vector<int>> orvitemrefs;  // reference text -> earlier items
  item_header h;
  unsigned char raw[ORV_HEADER_SIZE];
  int64_t pos = ORV_HEADER_SIZE;  // where the items walked so far end
  struct stat st;
  if (::fstat(osfd, &st) != 0) {
    orvclosefile(dfd);
    return false;
  }
  HeaderRead r;
  for (int k = 0; (r = readHeader(osfd, pos, h, raw)) == HeaderRead::Item; ++k) {
    if (pos + ORV_HEADER_SIZE + int64_t(h.length) > st.st_size) {
      s.unfinished = true;
      break;
    }
    pos += ORV_HEADER_SIZE + int64_t(h.length);
    if (k == ORV_MAX_ITEMS) error("orvupdate: (%d) more than %d items", k, ORV_MAX_ITEMS);
    const int64_t type = absType(h.datatype);
    const std::string ref = orvitemref(type, h.subtype);
    const std::string history = orvgettext(h.history);
    for (const std::string& text : orvcitedtexts(history))
      if (auto it = orvitemrefs.find(text); it != orvitemrefs.end())
        for (int j : it->second) ++s.citations[j];
    int cited = 0;
    for (const Pending& p : orvnewitems) {
      if (p.type == type && p.history == history) ++s.replacements;
      if (p.cites.count(ref)) ++cited;
    }
    s.citations.push_back(cited);
    noteNumber(s.highest, type, h.subtype);
    orvitemrefs[ref].push_back(k);
  }
  s.end = pos;
  // A partial header or stray bytes at the end (another program's, as likely as not): new items
  // put at the size would land inside what an old item claims and could never be found again.
  s.whole = s.unfinished || (r == HeaderRead::End && st.st_size == pos);
  orvclosefile(dfd);
  return r != HeaderRead::Failed;
}

// Writes the pending items, numbered after the highest of their type, from position `at` on.
// On failure `message` names what went wrong.
bool writePending(int out, int64_t at, Numbers& highest, const char*& message) {
  for (const Pending& p : orvnewitems) {
    orvdata* chan = orvrecord(p.fd);
    message = "write failed on '%s'\n";
    // An item after one numbered INT32_MAX would need a number that the header cannot hold.
    if (!chan || highest[p.type] >= INT32_MAX) return false;
    item_header item = chan->item;
    item.subtype = static_cast<int32_t>(++highest[p.type]);
    unsigned char bytes[ORV_HEADER_SIZE];
    orvencodeitem(item, bytes);
    if (detail::writeat(out, bytes, sizeof bytes, at) != ORV_HEADER_SIZE) return false;
    message = "copy failed on '%s'\n";
    if (!copyRange(chan->osfd, 0, out, at + ORV_HEADER_SIZE, item.length)) return false;
    at += ORV_HEADER_SIZE + int64_t(item.length);
  }
  return true;
}

// The pending items as they are appended: each header, numbered after the highest of its type, and
// its data mapped from its channel's file.
class AppendedItems {
 public:
  AppendedItems() = default;
  AppendedItems(const AppendedItems&) = delete;
  AppendedItems& operator=(const AppendedItems&) = delete;
  ~AppendedItems() {
    for (const Mapped& m : maps_) ::munmap(m.address, m.bytes);
  }
  // False when an item cannot be numbered or its data cannot be mapped (`message` says which).
  bool gather(Numbers& highest, const char*& message) {
    headers_.resize(orvnewitems.size());
    for (size_t i = 0; i < orvnewitems.size(); ++i) {
      orvdata* chan = orvrecord(orvnewitems[i].fd);
      message = "write failed on '%s'\n";
      // An item after one numbered INT32_MAX would need a number that the header cannot hold.
      if (!chan || highest[orvnewitems[i].type] >= INT32_MAX) return false;
      item_header item = chan->item;
      item.subtype = static_cast<int32_t>(++highest[orvnewitems[i].type]);
      orvencodeitem(item, headers_[i].data());
      parts_.push_back({headers_[i].data(), ORV_HEADER_SIZE});
      if (item.length == 0) continue;
      message = "copy failed on '%s'\n";
      struct stat st;
      if (::fstat(chan->osfd, &st) != 0 || st.st_size < item.length) return false;
      void* data = ::mmap(nullptr, size_t(item.length), PROT_READ, MAP_SHARED, chan->osfd, 0);
      if (data == MAP_FAILED) return false;
      maps_.push_back({data, size_t(item.length)});
      parts_.push_back({data, size_t(item.length)});
      total_ += item.length;
    }
    total_ += int64_t(ORV_HEADER_SIZE) * int64_t(orvnewitems.size());
    return true;
  }
  std::vector<iovec>& parts() { return parts_; }
  int64_t total() const { return total_; }

 private:
  struct Mapped {
    void* address;
    size_t bytes;
  };
  std::vector<std::array<unsigned char, ORV_HEADER_SIZE>> headers_;
  std::vector<Mapped> maps_;
  std::vector<iovec> parts_;
  int64_t total_ = 0;
};

// The most one write moves on Linux.
constexpr int64_t kLongestWrite = 0x7ffff000;

// Appends all parts in as few writes as the system allows: one, unless the items are larger than
// one write takes. `landed` gets where the first write put them; false on a failed or short write
// (a full disk, a signal), or when the file ended elsewhere than where the write before stopped
// (another program appended between two writes of items larger than one write).
bool appendParts(int out, std::vector<iovec>& parts, int64_t total, int64_t& landed, int64_t& written) {
  written = 0;
  landed = -1;
  size_t first = 0;
  while (written < total) {
    const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
    const ssize_t n = detail::sys().writev(out, parts.data() + first, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    const off_t after = ::lseek(out, 0, SEEK_CUR);
    if (landed < 0) landed = after - n;
    else if (after - n != landed + written) return false;
    written += n;
    if (written < total && n < kLongestWrite) return false;
    for (size_t left = size_t(n); left > 0;) {  // skips what was written
      const size_t part = std::min(left, parts[first].iov_len);
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + part;
      parts[first].iov_len -= part;
      left -= part;
      if (parts[first].iov_len == 0) ++first;
    }
  }
  return true;
}

// Appends the pending items. The file is opened for appending, and the items go in one write where
// the system allows, so that another program appending at the same time (without the lock) cannot
// have its bytes overwritten: it either came first, and then the items are taken back and the file
// is left as it left it, or after, and then the update was done before it.
int append(const std::string& path, Survey& s, const detail::filelock& lock) {
  int out = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (out < 0) {
    detail::updatemessage("could not open '%s'\n", path);
    orvdropchannels();
    return 0;
  }
  // The items go where the survey found the last one ending, which must still be the file's end.
  if (!lock.holds(out) || !lock.unchanged()) {
    ::close(out);
    detail::updatemessage(detail::kChangedMessage, path);
    orvdropchannels();
    return 0;
  }
  const char* message = "write failed on '%s'\n";
  bool ok = !s.unfinished || ::ftruncate(out, s.end) == 0;
  AppendedItems items;
  ok = ok && items.gather(s.highest, message);
  int64_t landed = -1, written = 0;
  if (ok) {
    message = "write failed on '%s'\n";
    // Synced before the update says it is done, so that an I/O error still takes the items back.
    ok = appendParts(out, items.parts(), items.total(), landed, written) && detail::sys().fsync(out) == 0;
  }
  // Another program appended before the items landed, or the path now names another file.
  const bool changed = (landed >= 0 && landed != s.end) || !lock.named();
  if (!ok || changed) {
    // Nothing of a failed append may stay: a header without its data would swallow later items.
    // Only the items' own bytes go, and only while they are still last in the file.
    struct stat st;
    const int64_t from = landed >= 0 ? landed : s.end;
    if (::fstat(out, &st) == 0 && st.st_size == from + written && lock.holds(out)) {
      [[maybe_unused]] const int cut = ::ftruncate(out, from);
    }
    if (changed) message = detail::kChangedMessage;
    ok = false;
  }
  ::close(out);  // the items are on the disk already (synced), or taken back
  orvdropchannels();
  if (!ok) detail::updatemessage(message, path);
  return ok ? 1 : 0;
}

bool matchesPending(const item_header& h) {
  const std::string history = orvgettext(h.history);
  for (const Pending& p : orvnewitems)
    if (p.type == h.datatype && p.history == history) return true;
  return false;
}

// Copies the data file into `out` without the replaced items (blanked where cited); false on a
// short read or write, or when the items do not end where the survey found them ending.
bool copyRemaining(int in, int out, Survey& s, int64_t& at) {
  unsigned char raw[ORV_HEADER_SIZE];
  if (detail::readat(in, raw, sizeof raw, 0) != ORV_HEADER_SIZE ||
      detail::writeat(out, raw, sizeof raw, 0) != ORV_HEADER_SIZE)
    return false;
  s.highest.clear();
  at = ORV_HEADER_SIZE;
  item_header h;
  int64_t pos = ORV_HEADER_SIZE;
  size_t k = 0;
  HeaderRead r;
  for (; (!s.unfinished || pos < s.end) && (r = readHeader(in, pos, h, raw)) == HeaderRead::Item; ++k) {
    if (k >= s.citations.size()) return false;  // the file changed under us
    const int64_t type = absType(h.datatype);
    const bool matched = matchesPending(h);
    if (!matched || s.citations[k] > 0) {
      noteNumber(s.highest, type, h.subtype);
      if (matched) {  // blanked: the header stays so that citing histories still name it
        item_header blank = h;
        blank.datatype = static_cast<int32_t>(-type);
        blank.length = 0;
        blank.datapresent = 0;
        orvencodeitem(blank, raw);  // in the byte order it was stored in
        if (detail::writeat(out, raw, sizeof raw, at) != ORV_HEADER_SIZE) return false;
        at += ORV_HEADER_SIZE;
      } else {
        if (detail::writeat(out, raw, sizeof raw, at) != ORV_HEADER_SIZE) return false;
        if (!copyRange(in, pos + ORV_HEADER_SIZE, out, at + ORV_HEADER_SIZE, h.length)) return false;
        at += ORV_HEADER_SIZE + int64_t(h.length);
      }
    }
    pos += ORV_HEADER_SIZE + int64_t(h.length);
  }
  // Only the end the survey found ends the copy: a read that failed, or a file that is not the one
  // surveyed, would lose the items after it.
  // An unfinished item after the last whole one is left behind.
  return (s.unfinished || r == HeaderRead::End) && pos == s.end && k == s.citations.size();
}

// An OS file descriptor closed when it goes, also when a fatal error unwinds past it.
struct OsFile {
  int fd = -1;
  OsFile() = default;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  ~OsFile() { close(); }
  int close() {
    const int result = fd >= 0 ? ::close(fd) : 0;
    fd = -1;
    return result;
  }
};

int rewrite(const std::string& path, Survey& s, const detail::filelock& lock) {
  OsFile in;
  in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The rewritten file lies beside the file that is finally replaced (the one a symbolic link
  // names), so that the rename puts it in place at once.
  const std::string target = orvlinktarget(path);
  int rw = in.fd >= 0 ? orvnewchannel(target, orvrecord(orvnewitems.front().fd)->item) : -1;
  // The rewritten file is a channel only so that a fatal error removes it; it is never merged.
  std::unique_ptr<orvdata> rwrec;
  // Every failure says what failed; the data file stays as it was.
  auto fail = [&](const char* message) {
    in.close();
    if (rwrec) {
      if (rwrec->osfd >= 0) ::close(rwrec->osfd);
      ::unlink(rwrec->ofilename.c_str());
    }
    orvdropchannels();
    detail::updatemessage(message, path);
    return 0;
  };
  if (rw < 0) return fail("could not open '%s'\n");
  try {
    orvdata* rwdata = orvrecord(rw);
    int64_t at = 0;
    const char* message = "copy failed on '%s'\n";
    if (!copyRemaining(in.fd, rwdata->osfd, s, at) || !writePending(rwdata->osfd, at, s.highest, message) ||
        (message = "write failed on '%s'\n", detail::sys().fsync(rwdata->osfd) != 0)) {
      rwrec = detail::releaseslot(rw);
      return fail(message);
    }
    in.close();
    rwrec = detail::releaseslot(rw);
    int closed = ::close(rwrec->osfd);
    rwrec->osfd = -1;
    if (closed != 0) return fail("write failed on '%s'\n");
    int result = detail::replacefile(rwrec->ofilename, target, [&] { return lock.unchanged(); });
    orvdropchannels();
    return result;
  } catch (...) {  // out of memory: nothing of the rewrite stays
    if (!rwrec) rwrec = detail::releaseslot(rw);
    fail("write failed on '%s'\n");
    throw;
  }
}

}  // namespace

namespace {
int updatefile(const std::string& path);
}  // namespace

namespace detail {
void updatemessage(const char* format, const std::string& path) {
  if (orvgetconfig().quietupdate) return;
  std::printf(format, path.c_str());
  std::fflush(stdout);
}
}  // namespace detail

int orvupdate(const std::string& path) {
  try {
    return updatefile(path);
  } catch (...) {  // out of memory, or a fatal error unwinding: the channels go all the same
    orvdropchannels();
    throw;
  }
}

namespace {

int updatefile(const std::string& path) {
  orvnewitems.clear();
  for (int fd = 0; fd < detail::slotlimit(); ++fd) {
    orvdata* rec = orvrecord(fd);
    if (!rec || rec->mode != ORV_MODE_CHANNEL || rec->filename != path) continue;
    Pending p{fd, rec->item.datatype, orvgettext(rec->item.history), {}};
    for (std::string& text : orvcitedtexts(p.history)) p.cites.insert(std::move(text));
    orvnewitems.push_back(std::move(p));
  }
  if (orvnewitems.empty()) return 1;
  // Held until the file is updated: another update of it waits, and one that waited too long fails.
  detail::filelock lock;
  bool busy = false;
  if (!lock.acquire(path, orvgetconfig().updatelockwait, busy)) {
    detail::updatemessage(busy ? "'%s' is being updated by another program: not updated\n" : "Could not open '%s'\n",
                          path);
    orvdropchannels();
    return 0;
  }
  // What a killed save of this file left behind goes, now that no other update of it runs.
  const std::string target = orvlinktarget(path);
  for (const std::string& name : {path, target, orvbackupname(target)}) detail::removestale(name);
  Survey s;
  if (!survey(path, s)) {
    detail::updatemessage("Could not open '%s'\n", path);
    orvdropchannels();
    return 0;
  }
  if (!s.whole) {
    detail::updatemessage("'%s' does not end where its last item ends: not updated\n", path);
    orvdropchannels();
    return 0;
  }
  if (s.unfinished)
    detail::updatemessage("'%s' ended inside an item that was never finished: it goes, the update goes on\n", path);
  return s.replacements == 0 ? append(path, s, lock) : rewrite(path, s, lock);
}

}  // namespace

void orvdropchannels() {
  for (const Pending& p : orvnewitems) {
    std::unique_ptr<orvdata> rec = detail::releaseslot(p.fd);
    if (!rec) continue;
    if (rec->osfd >= 0) ::close(rec->osfd);
    ::unlink(rec->ofilename.c_str());
  }
  orvnewitems.clear();
}

int orvcopybytes(int64_t n, int from, int to) {
  char block[kCopyBlock];
  while (n > 0) {
    ssize_t got = detail::sys().read(from, block, static_cast<size_t>(std::min<int64_t>(n, sizeof block)));
    if (got <= 0) return 0;
    if (!detail::writeall(to, block, static_cast<size_t>(got))) return 0;
    n -= got;
  }
  return 1;
}

}  // namespace orv
