// Label dictionaries.
#include "platform/plainfile.h"
#include "orvlib/files.h"
#include "orvlib/labels.h"
#include "orvlib/search.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr size_t kResultLimit = 999;  // characters of a result, before its NUL

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Index {
  long time = 0;
  long start = 0;
  long end = 0;
  long width = 0;
  long lines() const { return (end - start) / (width + 1); }
};

bool readIndexHeader(std::FILE* f, long filesize, Index& index) {
  char line[512];
  if (!std::fgets(line, sizeof line, f)) return false;
  int unused[3];
  int start, end, width;
  if (std::sscanf(line, "#vintek %ld %d %d %d %d %d %d", &index.time, &unused[0], &unused[1], &unused[2], &start,
                  &end, &width) != 7)
    return false;
  index.start = start;
  index.end = end;
  index.width = width;
  // The index must fit the column layout and lie inside the file; a part of a line at its end is
  // not read (the line count is rounded down).
  return width > 8 && width <= 255 && start >= 0 && start <= end && end <= filesize;
}

void badFile(const std::string& path) { std::fprintf(stderr, "lab_match: bad labels file '%s'\n", path.c_str()); }

}  // namespace

bool lab_readentry(std::FILE* file, long offset, std::string& key, long& dataoffset) {
  if (std::fseek(file, offset, SEEK_SET) != 0) return false;
  char line[257];
  if (!std::fgets(line, sizeof line, file)) return false;
  std::string text(line);
  if (text.empty() || text.back() != '\n') return false;
  text.pop_back();
  if (text.size() < 9) return false;
  size_t at = 1;
  while (at < 8 && text[at] == ' ') ++at;
  dataoffset = 0;
  bool digits = false;
  for (; at < 8 && text[at] >= '0' && text[at] <= '9'; ++at) {
    dataoffset = dataoffset * 10 + (text[at] - '0');
    digits = true;
  }
  if (!digits) return false;
  size_t end = text.find('#', 8);
  key = text.substr(8, end == std::string::npos ? std::string::npos : end - 8);
  return true;
}

std::optional<std::string> lab_match(const std::string& path, const std::string& label) {
  // A pipe, a device or a folder is no labels file, and a pipe must not hang the lookup.
  const int osfd = platform::openPlainFile(path);
  if (osfd == platform::kCannotOpen) return std::nullopt;
  if (osfd == platform::kNotPlain) {
    badFile(path);
    return std::nullopt;
  }
  File f(::fdopen(osfd, "r"));
  if (!f) {
    ::close(osfd);
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(osfd, &st) != 0) return std::nullopt;
  Index index;
  if (!readIndexHeader(f.get(), static_cast<long>(st.st_size), index)) {
    badFile(path);
    return std::nullopt;
  }
  // A header time within 5 s of the largest one is never out of date (and time + 5 would overflow).
  if (index.time <= LONG_MAX - 5 && static_cast<long>(st.st_mtime) > index.time + 5) {
    std::fprintf(stderr, "lab_match: out of date labels file '%s'\n", path.c_str());
    std::fprintf(stderr, "file=%ld time=%ld\n", static_cast<long>(st.st_mtime), index.time + 5);
    return std::nullopt;
  }
  const long n = index.lines();
  auto lineAt = [&](long i) { return index.start + i * (index.width + 1); };
  std::string key;
  long dataoffset = 0;
  long lo = 0, hi = n - 1, found = -1;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    if (!lab_readentry(f.get(), lineAt(mid), key, dataoffset)) {
      badFile(path);
      return std::nullopt;
    }
    int cmp = label.compare(key);
    if (cmp == 0) {
      found = mid;
      break;
    }
    if (cmp < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  if (found < 0) return std::nullopt;
  while (found > 0 && lab_readentry(f.get(), lineAt(found - 1), key, dataoffset) && key == label) --found;

  std::string result;
  for (long i = found; i < n; ++i) {
    if (!lab_readentry(f.get(), lineAt(i), key, dataoffset) || key != label) break;
    if (std::fseek(f.get(), dataoffset, SEEK_SET) != 0) break;
    for (int c; (c = std::fgetc(f.get())) != EOF && c != ':';)
      if (result.size() < kResultLimit) result.push_back(static_cast<char>(c));
    if (result.size() < kResultLimit) result.push_back(ORV_PATTERN_SEPARATOR);
  }
  return result;
}

std::optional<std::string> lab_lookup(const std::string& label) {
  const char* env = std::getenv("ORVLABEL");
  if (!env) return lab_match(orvbasedir() + "/data/labels", label);
  std::string list(env, strnlen(env, 255));
  std::string collected;
  size_t from = 0;
  while (from <= list.size()) {
    size_t sep = list.find(';', from);
    if (sep == std::string::npos) sep = list.size();
    std::string path = list.substr(from, sep - from);
    if (!path.empty()) {
      std::optional<std::string> found = lab_match(path, label);
      if (found && !found->empty() && collected.size() + found->size() < 1000) collected += *found;
    }
    from = sep + 1;
  }
  if (collected.empty()) return std::nullopt;
  return collected;
}

}  // namespace orv
