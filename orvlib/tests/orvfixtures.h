#pragma once
// Test fixtures: ORV files put together byte by byte, independently of the library's encoder, in
// either byte order; a scratch directory that also serves as the ORV base directory.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvtest {

// A scratch directory, removed at the end; ORVBASE points at it and the machine keys at a file in
// it that does not exist until a test writes it.
class ScratchDir {
 public:
  // In `base` (a directory that exists), else in the system's temporary directory.
  explicit ScratchDir(const std::string& base = "");
  ~ScratchDir();
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string keysFile() const { return path("machine.conf"); }

 private:
  std::filesystem::path dir_;
};

// Little- or big-endian byte writer.
struct Bytes {
  bool big = false;
  std::string data;
  Bytes& i32(int32_t v);
  Bytes& i16(int16_t v);
  Bytes& f64(double v);
  Bytes& f32(float v);
  Bytes& text(const std::string& s, size_t width);  // NUL-padded
  Bytes& raw(const std::string& s) {
    data += s;
    return *this;
  }
};

// Machine-word byte patterns as stored at offset 508.
extern const std::string kNative;     // 01 01 01 01
extern const std::string kBigEndian;  // 00 00 00 01

std::string mainHeader(bool big, int32_t creatdate = 1000, const std::string& machine = kNative);

struct Item {
  int32_t type = 1;
  int32_t number = 1;
  std::string history = "prog()";
  int32_t floating = 0;
  int32_t datasize = 2;
  int32_t framesize = 1;
  int32_t numframes = 0;
  int32_t datapresent = 1;
  double frameduration = 0.0001;
  double offset = 0;
  int32_t processdate = 500;
  std::string data;        // bytes as they are to be stored
  int32_t length = -1;     // -1: data.size()
  std::string machine;     // empty: native, or big-endian when the header is
};

std::string itemHeader(const Item& item, bool big);
std::string itemBytes(const Item& item, bool big);  // header and data

// A whole file: main header, then the items, all in one byte order.
std::string orvFile(const std::vector<Item>& items, bool big = false);

// 16-bit samples as stored bytes.
std::string samples16(const std::vector<int16_t>& values, bool big);
// One AN record as stored: length byte, posn, size, text and NUL.
std::string annotation(int32_t posn, int32_t size, const std::string& label, bool big = false);
// A 512-byte link header (always little-endian).
std::string linkHeader(const std::string& filename, int32_t filetype, int32_t datatype = 0, int32_t subtype = 0,
                       int32_t offset = 0, int32_t multiplex = 0, int32_t linkdate = 0, int32_t swab = 0,
                       int32_t dcoffset = 0, int32_t shift = 0);

// Names of the files in a directory, sorted.
std::vector<std::string> filesIn(const std::string& dir);

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
int32_t le32(const std::string& bytes, size_t offset);
double le64f(const std::string& bytes, size_t offset);

}  // namespace orvtest
