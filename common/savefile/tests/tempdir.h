/*
 * Ties a folder's lifetime to an object: tests build paths under it, write and read files there,
 * and the destructor clears what they left.
 */
#pragma once
// A private folder per test, removed at the end, and small file helpers.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace savefile::test {

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/savefile-test-XXXXXX";
    path_ = ::mkdtemp(name) ? name : "/tmp";
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // An empty or unopenable file gives an empty string, so existence needs its own check.
  s << in.rdbuf();
  return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace savefile::test
