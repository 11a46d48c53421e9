#pragma once
// Small fixtures written by the tests: a private folder, hand-made WAV images (so malformed headers
// can be written too) and ORV files made through the ORV library.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "orvlib/orv.h"
#include "wavgen/wavimage.h"

namespace cuevane::test {

// A folder of its own per test, removed at the end.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/cuevane-test-XXXXXX";
    path_ = ::mkdtemp(name) ? name : "/tmp";
    ::setenv("ORVBASE", path_.c_str(), 1);
    orv::orvsetconfig(orv::orvconfig::cuevane());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void putLe(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A WAV image in the shape these tests use, built by the suite's WAV fixture writer.
struct WavImage {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 11025;
  std::uint16_t bits = 16;
  std::uint32_t fmtSize = 16;
  std::vector<std::uint8_t> extraChunk;  // a "LIST" chunk before "fmt " when not empty
  std::vector<std::uint8_t> data;
  std::uint32_t dataSizeField = 0xFFFFFFFF;  // the stated data size; default: data.size()

  std::vector<std::uint8_t> bytes() const {
    wavgen::WavImage w;
    w.formatTag = tag;
    w.channels = channels;
    w.rate = rate;
    w.bits = bits;
    w.fmtSize = fmtSize;
    if (!extraChunk.empty()) w.beforeFmt.push_back({"LIST", extraChunk});
    w.data = data;
    if (dataSizeField != 0xFFFFFFFF) w.dataSizeField = dataSizeField;
    return w.bytes();
  }
};

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 16-bit samples 0, 1, 2, ... as little-endian bytes.
inline std::vector<std::uint8_t> rampBytes(std::size_t samples) {
  std::vector<std::uint8_t> b;
  for (std::size_t i = 0; i < samples; ++i) putLe(b, static_cast<std::uint32_t>(i * 7), 2);
  return b;
}

// Adds an item to an ORV file (created when missing) through the library.
inline bool addOrvItem(const std::string& path, orv::item_header item, const void* frames, int count) {
  if (!std::filesystem::exists(path) && orv::orvopenfile(path, "c", nullptr) < 0) return false;
  const int channel = orv::orvnewchannel(path, item);
  if (channel < 0) return false;
  if (count > 0 && orv::orvwriteframes(channel, count, frames) != count) return false;
  return orv::orvupdate(path) == 1;
}

inline bool addSpeech(const std::string& path, const std::vector<std::int16_t>& samples, double frameDuration,
                      int datasize = 2) {
  orv::item_header sp{};
  orv::orvnewheader(sp, 1, 0, datasize, 1, frameDuration, 0.0, 0, 0, 0);
  orv::orvsettext(sp.history, "test(speech)");
  if (datasize == 2) return addOrvItem(path, sp, samples.data(), static_cast<int>(samples.size()));
  std::vector<std::int32_t> wide(samples.begin(), samples.end());
  return addOrvItem(path, sp, wide.data(), static_cast<int>(wide.size()));
}

// Adds a speech item whose samples live in a raw file that does not exist (a link to a missing
// source), as an ORV file can hold after its raw recording was moved away.
inline bool addSpeechLinkToMissingFile(const std::string& path, int frames) {
  if (!std::filesystem::exists(path) && orv::orvopenfile(path, "c", nullptr) < 0) return false;
  orv::item_header sp{};
  orv::orvnewheader(sp, 1, 0, 2, 1, 0.0001, 0.0, 0, 0, 0);
  orv::orvsettext(sp.history, "test(linked)");
  sp.subtype = 1;
  sp.numframes = frames;
  sp.length = orv::ORV_HEADER_SIZE;
  sp.datapresent = 2;
  orv::link_header link{};
  orv::orvsettext(link.filename, "moved-away.raw");
  link.filetype = orv::ORV_LINK_RAW;
  link.datatype = 1;
  link.machine = orv::ORV_NATIVE;
  unsigned char bytes[2 * orv::ORV_HEADER_SIZE];
  orv::orvencodeitem(sp, bytes);
  orv::orvencodelink(link, bytes + orv::ORV_HEADER_SIZE);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  return static_cast<bool>(out);
}

// Appends to `target` (an ORV file) a copy of the last item of `source` whose header `damage`
// changes while its data stay as they are, as a damaged file can hold.
inline bool appendDamagedCopy(const std::string& target, const std::string& source,
                              const std::function<void(orv::item_header&)>& damage) {
  const int fd = orv::orvopenfile(source, "r", nullptr);
  if (fd < 0) return false;
  orv::item_header item{}, last{};
  orv::orvnextitem(fd, nullptr);
  while (orv::orvnextitem(fd, &item) == 1) last = item;
  orv::orvclosefile(fd);
  const std::string bytes = readText(source);
  const std::int32_t length = last.length;
  if (length <= 0 || static_cast<std::size_t>(length) > bytes.size()) return false;
  damage(last);
  unsigned char header[orv::ORV_HEADER_SIZE];
  orv::orvencodeitem(last, header);
  std::ofstream out(target, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(bytes.data() + bytes.size() - length, length);
  return static_cast<bool>(out);
}

struct TestMark {
  std::int32_t position;
  std::int32_t size;
  std::string label;
};

inline bool addAnnotation(const std::string& path, const std::string& history, const std::vector<TestMark>& marks) {
  orv::item_header an{};
  orv::orvnewheader(an, 5, -1, 1, -1, 0.0001, 0.0, 0, 0, 1);
  orv::orvsettext(an.history, history);
  std::vector<orv::an_rec> records;
  std::vector<std::string> labels;
  for (const TestMark& m : marks) labels.push_back(m.label);
  for (std::size_t i = 0; i < marks.size(); ++i) records.push_back({marks[i].position, marks[i].size, labels[i].data()});
  return addOrvItem(path, an, records.data(), static_cast<int>(records.size()));
}

// Appends an index item of fixed-size records (posn, size, four label bytes with no NUL), as
// another writer may store one.
inline bool appendFixedIndex(const std::string& path, const std::string& history, const std::vector<TestMark>& marks) {
  orv::item_header an{};
  orv::orvnewheader(an, 5, 0, 1, 12, 0.0001, 0.0, 0, 0, 1);
  orv::orvsettext(an.history, history);
  std::vector<std::uint8_t> data;
  for (const TestMark& m : marks) {
    putLe(data, static_cast<std::uint32_t>(m.position), 4);
    putLe(data, static_cast<std::uint32_t>(m.size), 4);
    for (std::size_t i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(i < m.label.size() ? m.label[i] : 0));
  }
  an.numframes = static_cast<std::int32_t>(marks.size());
  an.length = static_cast<std::int32_t>(data.size());
  an.datapresent = 1;
  unsigned char header[orv::ORV_HEADER_SIZE];
  orv::orvencodeitem(an, header);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// Items of one type in a file: their histories and frame counts.
struct ItemSummary {
  std::string history;
  int frames = 0;
  orv::item_header header{};
};
inline std::vector<ItemSummary> itemsOfType(const std::string& path, int type) {
  std::vector<ItemSummary> found;
  const int fd = orv::orvopenfile(path, "r", nullptr);
  if (fd < 0) return found;
  orv::item_header item{};
  orv::orvnextitem(fd, nullptr);
  while (orv::orvnextitem(fd, &item) == 1)
    if (item.datatype == type) found.push_back({orv::orvgettext(item.history), item.numframes, item});
  orv::orvclosefile(fd);
  return found;
}

}  // namespace cuevane::test
