#include "indexfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orvlib/orv.h"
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

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The permissions the saved index gets: those of the index it replaces, else what a newly
// created file would get.
mode_t newFileMode(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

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

// The file a path finally names, following symbolic links (also one that names no file yet).
std::string linkTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0) break;
    to.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    path = to.front() == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return path;
}

// Writes all of `text`; false on any failure (a full disk, a file-size limit).
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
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
    r.size = static_cast<std::int32_t>(static_cast<std::int64_t>(unitsOf(next)) - r.position);
    r.label = rows.row(i).label.substr(0, kIndexLabelLimit);
    records.push_back(std::move(r));
  }
  return records;
}

SaveStatus saveOrvIndex(const std::string& orvPath, const std::string& audioPath, const MarkList& rows) {
  bool created = false;
  const int fd = orv::orvopenfile(orvPath, "w", nullptr);
  if (fd >= 0) {
    orv::orvclosefile(fd);
  } else {
    const bool existed = fileExists(orvPath);
    if (orv::orvopenfile(orvPath, "c", nullptr) < 0) return SaveStatus::CannotOpenOrv;
    created = !existed;
  }

  orv::item_header item{};
  orv::orvnewheader(item, kAnnotation, -1, 1, -1, kIndexFrameDuration, 0.0, 0, 0, 1);
  orv::orvsettext(item.history, indexHistory(audioPath));

  auto fail = [&](int channel) {
    if (channel >= 0) orv::orvclosefile(channel);
    if (created) std::remove(orvPath.c_str());
    return SaveStatus::WriteFailed;
  };
  const int channel = orv::orvnewchannel(orvPath, item);
  if (channel < 0) return fail(-1);
  for (IndexRecord& r : indexRecords(rows)) {
    orv::an_rec record{r.position, r.size, r.label.data()};
    if (orv::orvwriteframes(channel, 1, &record) != 1) return fail(channel);
  }
  if (orv::orvupdate(orvPath) != 1) {
    if (created) std::remove(orvPath.c_str());
    return SaveStatus::WriteFailed;
  }
  return SaveStatus::Saved;
}

SaveStatus saveTextIndex(const std::string& path, const MarkList& rows) {
  const std::string text = indexText(rows);
  // A symbolic link keeps pointing at the index: the file it names is the one replaced.
  const std::string target = linkTarget(path);
  // A fresh file beside the target, so that the rename replaces the old index in one step.
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    // The folder takes no new file (no write permission, a name too long for a suffix): an
    // index that is itself writable is rewritten where it is.
    const int inPlace = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (inPlace < 0) return SaveStatus::CannotOpenFile;
    const bool ok = writeAll(inPlace, text) && ::ftruncate(inPlace, static_cast<off_t>(text.size())) == 0 &&
                    ::fsync(inPlace) == 0;
    return ::close(inPlace) == 0 && ok ? SaveStatus::Saved : SaveStatus::WriteFailed;
  }
  ::fchmod(fd, newFileMode(target));
  // Synced before the rename, so that a crash cannot leave an empty index in place of the old one.
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return SaveStatus::WriteFailed;
  }
  return SaveStatus::Saved;
}

bool loadTextIndex(const std::string& path, MarkList& rows) {
  std::ifstream in(path);
  if (!in) return false;
  MarkList loaded;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double t = 0.0;
    std::string word;
    if (parseIndexLine(std::string_view(line).substr(0, 255), t, word)) loaded.append(t, word);
  }
  rows = std::move(loaded);
  return true;
}

}  // namespace cuevane
