#include "indexfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orvlib/fatalguard.h"
#include "orvlib/orv.h"
#include "platform/plainfile.h"
#include "savefile/newfile.h"
#include "savefile/replace.h"
#include "savefile/syscalls.h"
#include "platform/textlines.h"
#include "orvrecording.h"
#include "timetext.h"

namespace cuevane {

namespace {

constexpr int kAnnotation = 5;

std::int32_t unitsOf(double t) {
  const double units = t / kIndexFrameDuration;
  if (!(units > std::numeric_limits<std::int32_t>::min()) || !(units < std::numeric_limits<std::int32_t>::max()))
    return units > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(units);  // toward zero
}

std::int32_t saturated(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The lines of a text index. Lines end in CR LF, as peers and existing index files have them.
std::string indexText(const MarkList& rows) {
  std::string text;
  for (const MarkRow& row : rows.rows()) {
    std::string label = row.label;  // a tab or line end inside a label would break the line format
    for (char& c : label)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    text += row.time + '\t' + label + "\r\n";
  }
  return text;
}

// Writes all of `size` bytes at `offset`; false on any failure (a full disk, a file-size limit).
bool writeAll(int fd, const char* data, std::size_t size, off_t offset = 0) {
  std::size_t done = 0;
  while (done < size) {
    if (!savefile::countedCall("write")) return false;
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole content of an open file; false when it cannot be read.
bool readAll(int fd, std::string& content) {
  content.clear();
  char block[16384];
  for (;;) {
    const ssize_t n = ::pread(fd, block, sizeof block, static_cast<off_t>(content.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content.append(block, static_cast<std::size_t>(n));
  }
}

// Rewrites an index where it is: one with other names (hard links), which must all show the new
// marks, or one in a folder that takes no new file. The room for the new text is taken first, so
// that a full disk or a file-size limit fails before any old byte is touched; a write that fails
// later all the same puts the old bytes back. The new text goes in padded with line ends to the
// old length, so that every old byte is overwritten before the file is cut to the new length: a
// kill between the write and the cut leaves the new marks followed by empty lines, which a reader
// skips. (A kill inside the write of a text longer than the system writes in one piece, a page,
// or a crash of the machine, can still leave new lines followed by old ones.)
bool lockForRewrite(int fd) {
  for (int attempt = 0; attempt < 500; ++attempt) {  // 10 s at most
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // a file system without locks
    ::usleep(20000);
  }
  return false;
}

SaveStatus rewriteInPlace(const std::string& target, const std::string& text) {
  using savefile::countedCall;
  int fd = countedCall("open") ? ::open(target.c_str(), O_RDWR | O_CLOEXEC) : -1;
  const bool canRestore = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);  // a write-only index
  if (fd < 0) return SaveStatus::CannotOpenFile;
  // Two rewrites at once would cut each other's text: the second waits for the first (a while).
  if (!lockForRewrite(fd)) {
    ::close(fd);
    return SaveStatus::WriteFailed;
  }
  struct stat st {};
  std::string old;
  if (::fstat(fd, &st) != 0 || (canRestore && !readAll(fd, old))) {
    ::close(fd);
    return SaveStatus::WriteFailed;
  }
  const off_t oldSize = st.st_size;
  const off_t newSize = static_cast<off_t>(text.size());
  if (newSize > oldSize && !(countedCall("fallocate") && ::posix_fallocate(fd, 0, newSize) == 0)) {
    // A partly emulated reservation may have lengthened the file with zeros: they are cut off
    // (should that fail too, the old bytes are still there, followed by zeros).
    [[maybe_unused]] const int trimmed = ::ftruncate(fd, oldSize);
    ::close(fd);
    return SaveStatus::WriteFailed;
  }
  std::string padded = text;
  if (newSize < oldSize) padded.append(static_cast<std::size_t>(oldSize - newSize), '\n');
  bool ok = writeAll(fd, padded.data(), padded.size()) && countedCall("fsync") && ::fsync(fd) == 0 &&
            countedCall("ftruncate") && ::ftruncate(fd, newSize) == 0 && countedCall("fsync") && ::fsync(fd) == 0;
  if (!ok && canRestore && writeAll(fd, old.data(), old.size()) && ::ftruncate(fd, oldSize) == 0) ::fsync(fd);
  // The new text is on the disk before the close: a close that fails then changes nothing.
  [[maybe_unused]] const bool counted = countedCall("close");
  ::close(fd);
  return ok ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

}  // namespace

bool isOrvIndexPath(const std::string& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".orv") == 0;
}

std::string textIndexPathFor(const std::string& audioPath) {
  const std::size_t slash = audioPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = audioPath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return audioPath + ".txt";
  return audioPath.substr(0, dot) + ".txt";
}

std::string saveMessage(SaveStatus status, const std::string& path) {
  switch (status) {
    case SaveStatus::Saved: return {};
    case SaveStatus::CannotOpenOrv: return "Could not open ORV file '" + path + "'";
    case SaveStatus::CannotOpenFile: return "Could not open file '" + path + "'";
    case SaveStatus::WriteFailed: return "Could not save index '" + path + "'";
  }
  return {};
}

std::vector<IndexRecord> indexRecords(const MarkList& rows) {
  std::vector<IndexRecord> records;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double t = rows.timeOf(i);
    const double next = i + 1 < rows.size() ? rows.timeOf(i + 1) : t;
    IndexRecord r;
    r.position = unitsOf(t);
    r.size = saturated(static_cast<std::int64_t>(unitsOf(next)) - r.position);
    r.label = rows.row(i).label.substr(0, kIndexLabelLimit);
    records.push_back(std::move(r));
  }
  return records;
}

namespace {

SaveStatus saveOrvUnguarded(const std::string& orvPath, const std::string& audioPath, const MarkList& rows,
                            savefile::CreatedFile& created) {
  const int fd = orv::orvopenfile(orvPath, "w", nullptr);
  if (fd >= 0) {
    orv::orvclosefile(fd);
  } else {
    const bool existed = fileExists(orvPath);
    if (orv::orvopenfile(orvPath, "c", nullptr) < 0) return SaveStatus::CannotOpenOrv;
    if (!existed) created.note(orvPath);
  }

  orv::item_header item{};
  orv::orvnewheader(item, kAnnotation, -1, 1, -1, kIndexFrameDuration, 0.0, 0, 0, 1);
  orv::orvsettext(item.history, indexHistory(audioPath));

  const int channel = orv::orvnewchannel(orvPath, item);
  if (channel < 0) return SaveStatus::WriteFailed;
  for (IndexRecord& r : indexRecords(rows)) {
    orv::an_rec record{r.position, r.size, r.label.data()};
    if (orv::orvwriteframes(channel, 1, &record) != 1) {
      orv::orvclosefile(channel);
      return SaveStatus::WriteFailed;
    }
  }
  return orv::orvupdate(orvPath) == 1 ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

}  // namespace

SaveStatus saveOrvIndex(const std::string& orvPath, const std::string& audioPath, const MarkList& rows) {
  savefile::CreatedFile created;
  SaveStatus status = SaveStatus::WriteFailed;
  // A damaged file (an item of negative length) or one of more items than an update handles must
  // not end the program with the marks unsaved: the library's fatal errors abandon the save, which
  // then fails like any other, the file as it was.
  if (!orv::orvguarded([&] { status = saveOrvUnguarded(orvPath, audioPath, rows, created); }))
    status = SaveStatus::WriteFailed;
  // A data file made for this save goes again when the save fails, unless another program saved
  // into it meanwhile.
  if (status != SaveStatus::Saved) created.removeIfUntouched();
  return status;
}

SaveStatus saveTextIndex(const std::string& path, const MarkList& rows) {
  const std::string text = indexText(rows);
  // A symbolic link keeps pointing at the index: the file it names is the one replaced.
  const std::string target = savefile::finalTarget(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // An index that cannot be looked at is not taken for a missing one (its other names would lose it).
  if (!exists && errno != ENOENT) return SaveStatus::WriteFailed;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? SaveStatus::WriteFailed : SaveStatus::CannotOpenFile;
  // An index with other names (hard links) is rewritten where it is, so that every name shows the
  // new marks: a rename would give this name a new file and leave the others the old one.
  if (exists && old.st_nlink > 1) return rewriteInPlace(target, text);
  // A fresh file beside the target, synced and renamed over the old index in one step.
  const savefile::Outcome out = savefile::replaceFileWith(target, text);
  if (out.saved()) return SaveStatus::Saved;
  // The folder takes no new file: an index that is itself writable is rewritten where it is.
  if (out.status == savefile::Status::CannotCreate) return exists ? rewriteInPlace(target, text) : SaveStatus::CannotOpenFile;
  return SaveStatus::WriteFailed;
}

bool loadTextIndex(const std::string& path, MarkList& rows) {
  // Only a plain file: a FIFO would hold the open until a writer came, a device might never end.
  const int fd = platform::openPlainFile(path);
  if (fd < 0) return false;
  std::FILE* in = ::fdopen(fd, "r");
  if (!in) {
    ::close(fd);
    return false;
  }
  MarkList loaded;
  std::string line;
  // A mark is read from a line's first 255 characters (3 more are kept for a byte-order mark; a
  // "\r" past them is no part of the mark either way).
  constexpr std::size_t kMarkChars = 255;
  for (bool first = true; platform::readTextLine(in, line, kMarkChars + 3); first = false) {
    // A UTF-8 byte-order mark, as some editors put at the start of a text file, is no part of the
    // first line.
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    double t = 0.0;
    std::string word;
    if (parseIndexLine(std::string_view(line).substr(0, kMarkChars), t, word)) loaded.append(t, word);
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return false;
  rows = std::move(loaded);
  return true;
}

}  // namespace cuevane
