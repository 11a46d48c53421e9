#include "orvfixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace orvtest {

const std::string kNative("\x01\x01\x01\x01", 4);
const std::string kBigEndian("\x00\x00\x00\x01", 4);

ScratchDir::ScratchDir(const std::string& base) {
  std::filesystem::path where =
      !base.empty() && std::filesystem::is_directory(base) ? std::filesystem::path(base)
                                                           : std::filesystem::temp_directory_path();
  std::string templ = (where / "orvtest-XXXXXX").string();
  dir_ = ::mkdtemp(templ.data());
  setenv("ORVBASE", dir_.c_str(), 1);
  setenv("ORV_MACHINE_KEYS", keysFile().c_str(), 1);
  unsetenv("ORVLABEL");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

Bytes& Bytes::i32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(u >> (big ? 24 - 8 * i : 8 * i)));
  return *this;
}
Bytes& Bytes::i16(int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  for (int i = 0; i < 2; ++i) data.push_back(static_cast<char>(u >> (big ? 8 - 8 * i : 8 * i)));
  return *this;
}
Bytes& Bytes::f64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) data.push_back(static_cast<char>(u >> (big ? 56 - 8 * i : 8 * i)));
  return *this;
}
Bytes& Bytes::f32(float v) {
  int32_t u;
  std::memcpy(&u, &v, 4);
  return i32(u);
}
Bytes& Bytes::text(const std::string& s, size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, '\0');
  data += t;
  return *this;
}

std::string mainHeader(bool big, int32_t creatdate, const std::string& machine) {
  Bytes b{big, {}};
  b.text("QZ2", 4).i32(creatdate).text("user", 20).text("ABC", 4).i32(77);
  b.text("source", 20).text("dbase", 20).text("speaker", 20).text("session", 20).text("date", 20);
  b.text("token", 160).text("rep", 8).text("env", 8).text("archive", 20).text("comment", 80).text("", 96);
  b.raw(big && machine == kNative ? kBigEndian : machine);
  return b.data;
}

std::string itemHeader(const Item& it, bool big) {
  Bytes b{big, {}};
  int32_t length = it.length != -1 ? it.length : static_cast<int32_t>(it.data.size());
  b.text(it.history, 256).text("params", 128);
  b.i32(it.processdate).i32(it.type).i32(it.number).i32(it.floating).i32(it.datasize).i32(it.framesize);
  b.i32(it.numframes).i32(length).f64(it.frameduration).i32(it.datapresent).f64(it.offset);
  b.text("comment", 20).i32(256).i32(128).i32(0).i32(it.numframes).text("", 36);
  b.raw(!it.machine.empty() ? it.machine : (big ? kBigEndian : kNative));
  return b.data;
}

std::string itemBytes(const Item& item, bool big) { return itemHeader(item, big) + item.data; }

std::string orvFile(const std::vector<Item>& items, bool big) {
  std::string out = mainHeader(big);
  for (const Item& it : items) out += itemBytes(it, big);
  return out;
}

std::string samples16(const std::vector<int16_t>& values, bool big) {
  Bytes b{big, {}};
  for (int16_t v : values) b.i16(v);
  return b.data;
}

std::string annotation(int32_t posn, int32_t size, const std::string& label, bool big) {
  Bytes b{big, {}};
  b.data.push_back(static_cast<char>(8 + label.size() + 1));
  b.i32(posn).i32(size).raw(label).raw(std::string(1, '\0'));
  return b.data;
}

std::string linkHeader(const std::string& filename, int32_t filetype, int32_t datatype, int32_t subtype,
                       int32_t offset, int32_t multiplex, int32_t linkdate, int32_t swab, int32_t dcoffset,
                       int32_t shift) {
  Bytes b;
  b.text(filename, 128).text("", 128).i32(filetype).i32(datatype).i32(subtype).i32(offset).i32(multiplex);
  b.i32(linkdate).i32(swab).i32(dcoffset).i32(shift).text("", 216).raw(kNative);
  return b.data;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int32_t le32(const std::string& bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
  return static_cast<int32_t>(u);
}

double le64f(const std::string& bytes, size_t offset) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= uint64_t(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

}  // namespace orvtest
